// The level detector's block form against its per-sample form: both laws, one and two channels, levels
// written over the inputs, and coefficient changes between blocks.

#include "processor/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// block and single get the same law, times and rate, so any difference in levels comes from
// processBlock against processSample alone.
TEST (EnvelopeFollower, BlockGivesThePerSampleLevels)
{
    std::mt19937 generator (9);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    for (const auto law : { EnvelopeFollower::Law::peak, EnvelopeFollower::Law::rms })
    {
        for (int numChannels = 1; numChannels <= 2; ++numChannels)
        {
            EnvelopeFollower block, single;
            for (auto* follower : { &block, &single })
            {
                follower->setLaw (law);
                follower->setAttackTime (1.0f);
                follower->setReleaseTime (20.0f);
                follower->prepare (48000.0);
            }
            // Rounds alternate 480 and 37 samples, so block lengths that are not round numbers are
            // covered. From round 3 both followers have an attack time of 0, so a coefficient
            // change between blocks must reach both forms alike.
            for (int round = 0; round < 6; ++round)
            {
                if (round == 3)
                {
                    block.setAttackTime (0.0f);
                    single.setAttackTime (0.0f);
                }
                const int length = round % 2 == 0 ? 480 : 37;
                std::vector<float> left (length), right (length);
                for (int i = 0; i < length; ++i)
                {
                    // Loud and quiet stretches, so that both coefficients are used.
                    const auto scale = (i / 50) % 2 == 0 ? 1.0f : 0.01f;
                    left[(size_t)i] = scale * distribution (generator);
                    right[(size_t)i] = scale * distribution (generator);
                }
                std::vector<float> expectedLeft (length), expectedRight (length);
                for (int i = 0; i < length; ++i)
                {
                    expectedLeft[(size_t)i] = single.processSample (0, left[(size_t)i]);
                    // With one channel, single never runs channel 1, and only left is compared.
                    if (numChannels == 2)
                        expectedRight[(size_t)i] = single.processSample (1, right[(size_t)i]);
                }
                // In place: the levels replace the inputs.
                const float* inputs[2] = { left.data(), right.data() };
                // inputs and levels point at the same buffers, so the result only matches if
                // processBlock gives the per-sample values when writing over its own inputs.
                float* levels[2] = { left.data(), right.data() };
                block.processBlock (inputs, levels, numChannels, length);
                // Vector equality is exact: the block form must give the same floats, not just
                // close ones.
                EXPECT_EQ (left, expectedLeft);
                if (numChannels == 2)
                {
                    EXPECT_EQ (right, expectedRight);
                }
            }
        }
    }
}
