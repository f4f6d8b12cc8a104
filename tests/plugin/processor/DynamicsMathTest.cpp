#include "processor/DynamicsMath.h"

#include <gtest/gtest.h>

#include <cmath>

// The plug-in's one rule from decibels to gain (output volume, make-up gain, gate range,
// equaliser bands, reduction meters), and its inverse for levels.
TEST (DynamicsMath, GainFromDbFloorsAtSilence)
{
    struct GainCase
    {
        float db;
        float factor;
    };
    for (const auto& c : { GainCase { 0.0f, 1.0f }, GainCase { 6.0f, std::pow (10.0f, 0.3f) },
                           GainCase { -20.0f, 0.1f }, GainCase { -99.0f, std::pow (10.0f, -99.0f / 20.0f) },
                           GainCase { -100.0f, 0.0f }, GainCase { -140.0f, 0.0f } })
    {
        SCOPED_TRACE (c.db);
        EXPECT_FLOAT_EQ (DynamicsMath::gainFromDb (c.db), c.factor);
    }
    EXPECT_FLOAT_EQ (DynamicsMath::levelDb (0.1f), -20.0f);
    EXPECT_FLOAT_EQ (DynamicsMath::levelDb (0.0f), DynamicsMath::silenceDb);
    EXPECT_FLOAT_EQ (DynamicsMath::levelDb (1.0e-7f), DynamicsMath::silenceDb);
}
