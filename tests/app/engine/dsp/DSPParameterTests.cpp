// The parameter tables of every DSP block and the rules they apply when a parameter is set
// or read; the dry/wet blend of DSPChannelBlock.

#include "engine/dsp/DCFilter.h"
#include "engine/dsp/DelayLines.h"
#include "engine/dsp/PitchShifter.h"
#include "engine/dsp/TFXEqBand.h"
#include "engine/dsp/Vocoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks each DSP block's parameter table against a golden copy, and the rules setParameter and
// getParameter apply. goldenTables builds a factory and the expected rows for each block type. The
// table test prepares a fresh block, then compares getParameterIDs in order, every
// getParameterInfo field, and the value getParameter reports, which can differ from the default
// (FeedbackDelay time, DCFilter src). The rule tests reuse the same tables for unknown
// identifiers; separate cases cover rounding and clamping by kind, equal and NaN values, prepare
// resetting values, and the DSPChannelBlock blend.
struct ExpectedRow
{
    std::string id;
    std::string name;
    std::string description;
    std::vector<std::string> choices;
    double min;
    double max;
    double defaultValue;
    int kind;
    double afterPrepare; // what getParameter reports right after prepare
};

// One block type: the name getName must return, a factory for a new unprepared instance, and its
// rows in the same order that getParameterIDs lists the identifiers, since the table test pairs
// them by position.
struct ExpectedBlock
{
    std::string typeName;
    std::function<std::unique_ptr<DSPBlock>()> create;
    std::vector<ExpectedRow> rows;
};

// Splits a choices list stored as strings that each end in a NUL, with an empty string closing the
// whole list: "A\0B\0\0" gives {"A", "B"}. Each step moves p past one string and its terminator,
// and the empty string stops the loop. A null pointer also gives an empty vector, so the table
// test checks for null separately.
std::vector<std::string> splitChoices(const char *choices)
{
    std::vector<std::string> names;
    if (choices == nullptr)
        return names;
    for (const char *p = choices; *p != '\0'; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

// Every block lists bypass first, so this one row is shared by all six tables.
const ExpectedRow bypassRow{"bypass", "Bypass", "Bypass processing", {}, 0, 1, 0, 5, 0};

// Returns a new vector on each call, so every test gets its own factories and rows. Where
// afterPrepare differs from defaultValue, the block reports something other than its default right
// after prepare; DCFilter's src reads -1 although its min is 0.
std::vector<ExpectedBlock> goldenTables()
{
    return {
        {"BasicPitchShifter",
         [] { return std::make_unique<BasicPitchShifter>(); },
         {bypassRow,
          {"shift", "Shift", "Shift in semitones", {}, -12, 12, 0, 1, 0},
          {"delay", "Delay", "Delay in samples", {}, 100, 2000, 1000, 6, 1000}}},
        {"Vocoder",
         [] { return std::make_unique<Vocoder>(); },
         {bypassRow,
          {"excitation",
           "Excitation",
           "Excitation",
           {"Noise", "Square", "Triangle", "Square x Noise"},
           0,
           3,
           0,
           7,
           0},
          {"excitationGain", "Excitation Gain", "Excitation Gain", {}, -40, 10, 0, 1, 0},
          {"excitationListen", "Excitation Listen", "Excitation Listen", {}, 0, 1, 0, 5, 0},
          {"freq", "Freq", "Frequency", {}, 10, 200, 20, 2, 20},
          {"dutyCycle", "Duty Cycle", "Duty Cycle", {}, 0.01, 0.99, 0.5, 1, 0.5},
          {"analysis", "Analysis", "Analysis", {}, 0, 5, 0, 6, 0},
          {"outputGain", "Output Gain", "Output Gain", {}, -40, 10, 0, 1, 0},
          {"flattenBands", "Flatten Bands", "Flatten bands", {}, 0, 1, 1, 5, 1}}},
        {"FeedbackDelay",
         [] { return std::make_unique<FeedbackDelay>(); },
         {bypassRow,
          // Stored as 0 by prepare but reported clamped to its range.
          {"time", "Time", "Time in milliseconds", {}, 1, 2000, 0, 1, 1},
          {"feedback", "Feedback", "Feedback value", {}, 0, 1, 0, 1, 0}}},
        {"Delay",
         [] { return std::make_unique<Delay>(); },
         {bypassRow, {"time", "Time", "Time in milliseconds", {}, 0, 2000, 0, 1, 0}}},
        {"DCFilter",
         [] { return std::make_unique<DCFilter>(); },
         {bypassRow, {"src", "Src", "", {}, 0, 1, 0, 9, -1}}},
        {"EqBand",
         [] { return std::make_unique<TFXEqBand>(); },
         {bypassRow,
          {"kind",
           "Kind",
           "Filter Type",
           {"Peak", "Low Shelf", "High Shelf", "Lowpass", "Highpass", "Notch", "Bandpass"},
           0,
           6,
           0,
           7,
           0},
          {"freq", "Freq", "Centre frequency", {}, 20, 20000, 1000, 2, 1000},
          {"q", "Q", "Q factor", {}, 0.01, 10, 1, 2, 1},
          {"gain", "Gain", "Gain", {}, -24, 24, 0, 1, 0}}},
    };
}

} // namespace

TEST(DSPParameterTables, EveryBlockMatchesItsGoldenTable)
{
    for (const ExpectedBlock &expected : goldenTables()) {
        SCOPED_TRACE(expected.typeName);
        // A fresh block per type. prepare runs before any read because the afterPrepare column is
        // what getParameter must report at that point.
        std::unique_ptr<DSPBlock> block = expected.create();
        block->prepare();
        EXPECT_EQ(block->getName(), expected.typeName);

        const std::vector<juce::Identifier> &ids = block->getParameterIDs();
        // ASSERT rather than EXPECT: the loop indexes rows by each identifier's position, so a
        // count mismatch must stop this block's checks.
        ASSERT_EQ(ids.size(), expected.rows.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const ExpectedRow &row = expected.rows[i];
            SCOPED_TRACE(row.id);
            EXPECT_EQ(ids[i].toString().toStdString(), row.id);

            // Info is fetched by identifier, so this also checks that the lookup finds the same
            // row as the list position.
            const DSPParameterInfo info = block->getParameterInfo(juce::Identifier(row.id));
            EXPECT_EQ(info.id.toString().toStdString(), row.id);
            EXPECT_EQ(info.name.toStdString(), row.name);
            EXPECT_EQ(info.description.toStdString(), row.description);
            EXPECT_EQ(splitChoices(info.choices), row.choices);
            // Needed beside the previous check, because splitChoices turns null and an empty list
            // alike into an empty vector.
            EXPECT_EQ(info.choices == nullptr, row.choices.empty());
            EXPECT_DOUBLE_EQ(info.min, row.min);
            EXPECT_DOUBLE_EQ(info.max, row.max);
            EXPECT_DOUBLE_EQ(info.defaultValue, row.defaultValue);
            EXPECT_EQ(info.kind, row.kind);
            EXPECT_DOUBLE_EQ(block->getParameter(juce::Identifier(row.id)), row.afterPrepare);
        }
        // The identifier list is one list per block type, kept for the process.
        EXPECT_EQ(&expected.create()->getParameterIDs(), &ids);
    }
}

TEST(DSPParameterRules, UnknownIdentifierIsRefusedAndChangesNothing)
{
    for (const ExpectedBlock &expected : goldenTables()) {
        SCOPED_TRACE(expected.typeName);
        std::unique_ptr<DSPBlock> block = expected.create();
        block->prepare();
        const juce::Identifier unknown("volume");
        // Refused with false and read back as 0; afterwards every listed parameter must still hold
        // its prepare value.
        EXPECT_FALSE(block->setParameter(unknown, 0.7));
        EXPECT_EQ(block->getParameter(unknown), 0.0);
        for (const ExpectedRow &row : expected.rows)
            EXPECT_DOUBLE_EQ(block->getParameter(juce::Identifier(row.id)), row.afterPrepare) << row.id;

        // The info for an unknown identifier is the default one: null id, empty texts, no choices,
        // range 0 to 1, default 0 and kind 0.
        const DSPParameterInfo info = block->getParameterInfo(unknown);
        EXPECT_TRUE(info.id.isNull());
        EXPECT_TRUE(info.name.isEmpty());
        EXPECT_TRUE(info.description.isEmpty());
        EXPECT_EQ(info.choices, nullptr);
        EXPECT_EQ(info.min, 0.0);
        EXPECT_EQ(info.max, 1.0);
        EXPECT_EQ(info.defaultValue, 0.0);
        EXPECT_EQ(info.kind, 0);
    }
}

TEST(DSPParameterRules, ValuesAreRoundedAndClampedByKind)
{
    struct Case
    {
        const char *label;
        std::function<std::unique_ptr<DSPBlock>()> create;
        const char *id;
        double value;
        double stored;
    };
    const auto vocoder = [] { return std::make_unique<Vocoder>(); };
    const auto shifter = [] { return std::make_unique<BasicPitchShifter>(); };
    const auto dcFilter = [] { return std::make_unique<DCFilter>(); };
    const auto feedbackDelay = [] { return std::make_unique<FeedbackDelay>(); };
    const auto eqBand = [] { return std::make_unique<TFXEqBand>(); };
    // Traces: 2.54 + 0.45 = 2.99 truncates to 2, 2.55 + 0.45 reaches 3, and -0.7 + 0.45 = -0.25
    // truncates to 0. For kind, 5.6 + 0.45 = 6.05 gives 6, the top of its range. For src, -0.3 +
    // 0.1 = -0.2 truncates to 0 rather than -1, and 7 stays 7 although the max is 1.
    const Case cases[] = {
        // Whole numbers and choices: value + 0.45 truncated, then clamped.
        {"whole 2.54", vocoder, "analysis", 2.54, 2},
        {"whole 2.55", vocoder, "analysis", 2.55, 3},
        {"whole -0.7", vocoder, "analysis", -0.7, 0},
        {"choice above range", vocoder, "excitation", 9, 3},
        {"delay 99.6", shifter, "delay", 99.6, 100},
        {"delay 2000.6", shifter, "delay", 2000.6, 2000},
        {"delay 1499.55", shifter, "delay", 1499.55, 1500},
        {"kind 5.6", eqBand, "kind", 5.6, 6},
        // The source index: value + 0.1 truncated, negatives as -1, no upper clamp.
        {"src -0.3", dcFilter, "src", -0.3, 0},
        {"src -5", dcFilter, "src", -5, -1},
        {"src 7", dcFilter, "src", 7, 7},
        // On/off from 0.5.
        {"on/off 0.49", vocoder, "flattenBands", 0.49, 0},
        {"on/off 0.5", shifter, "bypass", 0.5, 1},
        // Continuous values are clamped to the range.
        {"shift above", shifter, "shift", 20, 12},
        {"shift below", shifter, "shift", -13.5, -12},
        {"time below", feedbackDelay, "time", 0, 1},
        {"q below", eqBand, "q", 0, 0.01},
        {"freq above", eqBand, "freq", 1e9, 20000},
        {"duty cycle", vocoder, "dutyCycle", 1, 0.99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<DSPBlock> block = c.create();
        block->prepare();
        // Every case is accepted even when its value is rounded or clamped; only the stored value
        // shows the rule.
        EXPECT_TRUE(block->setParameter(juce::Identifier(c.id), c.value));
        EXPECT_DOUBLE_EQ(block->getParameter(juce::Identifier(c.id)), c.stored);
    }
}

TEST(DSPParameterRules, EqualValueChangesNothingButIsStillAccepted)
{
    FeedbackDelay line;
    line.prepare();
    ASSERT_TRUE(line.setParameter("time", 250.0));
    // The test reaches into the derived members: 250 ms becomes 12000 samples, that is 48 per
    // millisecond.
    ASSERT_EQ(line.targetDelay, 12000);

    // An equal value must not recompute the state derived from it.
    line.targetDelay = 7;
    line.refillLength = 8;
    // Still returns true although the value equals the stored one.
    EXPECT_TRUE(line.setParameter("time", 250.0));
    EXPECT_EQ(line.targetDelay, 7);
    EXPECT_EQ(line.refillLength, 8);

    // A new value does.
    EXPECT_TRUE(line.setParameter("time", 251.0));
    // 251 × 48 = 12048, which replaces the planted 7.
    EXPECT_EQ(line.targetDelay, 12048);
}

TEST(DSPParameterRules, NotANumberKeepsTheStoredValue)
{
    TFXEqBand band;
    band.prepare();
    // A NaN is accepted with true, yet the stored frequency stays at its prepare value of 1000.
    EXPECT_TRUE(band.setParameter("freq", std::nan("")));
    EXPECT_EQ(band.getParameter("freq"), 1000.0);
}

TEST(DSPParameterRules, PrepareReturnsEveryParameterToItsPrepareValue)
{
    Vocoder vocoder;
    vocoder.prepare();
    vocoder.setParameter("freq", 50);
    vocoder.setParameter("flattenBands", 0);
    vocoder.setParameter("excitation", 2);
    // The second prepare must undo all three changes, returning each to the afterPrepare value in
    // the golden table.
    vocoder.prepare();
    EXPECT_EQ(vocoder.getParameter("freq"), 20.0);
    EXPECT_EQ(vocoder.getParameter("flattenBands"), 1.0);
    EXPECT_EQ(vocoder.getParameter("excitation"), 0.0);
}

TEST(DSPChannelBlockBlend, MovesTowardsTheSourceByTheAmount)
{
    struct Case
    {
        float amount;
        std::vector<float> expected;
    };
    const std::vector<float> wet = {1.0f, -1.0f, 0.5f, 0.0f};
    const std::vector<float> dry = {0.0f, 1.0f, 0.5f, 2.0f};
    // The expected values fit target + amount × (source − target): at 0.25, 1 + 0.25 × (0 − 1) =
    // 0.75 and 0 + 0.25 × 2 = 0.5. Amounts of 0.00001 and 0.999995 must give the wet and dry
    // samples exactly, because the vectors are compared with exact equality.
    const Case cases[] = {
        {0.0f, wet}, {0.00001f, wet}, {0.999995f, dry}, {1.0f, dry}, {0.25f, {0.75f, -0.5f, 0.5f, 0.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        std::vector<float> target = wet;
        std::vector<float> source = dry;
        // block wraps the copy of wet and is written in place; from wraps the dry copy and is only
        // read.
        DSPChannelBlock block{static_cast<int>(target.size()), target.data()};
        const DSPChannelBlock from{static_cast<int>(source.size()), source.data()};
        block.blend(from, c.amount);
        EXPECT_EQ(target, c.expected);
    }
}
