#pragma once

// The interface shared by the single-channel processing blocks behind the voice effects,
// the parameter description record and the parameter rules every block applies.
//
// Blocks always run at 48000 Hz and process one channel in place. Parameters are set by
// identifier on the thread that owns the block (under the output's audio-callback lock);
// stored values are exchanged atomically so a reader on another thread sees whole values.

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

// One channel's block of samples. Does not own the samples.
struct DSPChannelBlock
{
    int numSamples = 0;
    float *samples = nullptr;

    // Moves this block towards source by amount over this block's numSamples: at most 1e-5
    // leaves it unchanged, at least 0.99999 copies the source.
    void blend(const DSPChannelBlock &source, float amount);
};

// Value kind codes of DSPParameterInfo::kind.
namespace DSPParameterKind {
constexpr int None = 0; // the identifier is not one of the block's
constexpr int Continuous = 1;
constexpr int FrequencyOrQ = 2;
constexpr int OnOff = 5;
constexpr int WholeNumber = 6;
constexpr int Choice = 7;
constexpr int SourceIndex = 9; // integer index, -1 after prepare, no upper limit
} // namespace DSPParameterKind

// Description of one parameter, returned by value.
struct DSPParameterInfo
{
    juce::Identifier id;
    juce::String name;
    juce::String description;
    // Choice names, each ended by a NUL, the list ended by an empty name; null otherwise.
    const char *choices = nullptr;
    double min = 0.0;
    double max = 1.0;
    double defaultValue = 0.0;
    int kind = DSPParameterKind::None;
};

// One row of a block's parameter table.
struct DSPParameterSpec
{
    const char *id;
    const char *name;
    const char *description;
    const char *choices;
    double min;
    double max;
    double defaultValue;
    int kind;
    double prepareValue; // what prepareImpl stores
};

// The rate and the number of samples one kernel call of a block processes.
struct DSPKernelContext
{
    double sampleRate = 48000.0;
    int blockLength = 0;
};

// The "bypass" row that starts every block's table.
constexpr DSPParameterSpec DSPBypassSpec{"bypass", "Bypass", "Bypass processing",     nullptr, 0.0,
                                         1.0,      0.0,      DSPParameterKind::OnOff, 0.0};

namespace DSPParameterRules {
// The value a set request stores: on/off by >= 0.5, whole numbers and choices rounded by
// +0.45 and clamped, source indices by +0.1 with negatives as -1, continuous values clamped.
double normalise(const DSPParameterSpec &spec, double value);
// The value a read reports for a stored value.
double report(const DSPParameterSpec &spec, double stored);
// Description record of a table row.
DSPParameterInfo info(const DSPParameterSpec &spec);
} // namespace DSPParameterRules

class DSPBlock
{
public:
    static constexpr double SampleRate = 48000.0;

    virtual const char *getName() const = 0;
    virtual ~DSPBlock() = default;

    // prepareImpl, then reset.
    virtual void prepare();
    // Restores every parameter to its prepare value and applies it; ends with afterPrepare.
    virtual void prepareImpl() = 0;
    virtual DSPParameterInfo getParameterInfo(const juce::Identifier &id) const = 0;
    // False when the identifier is not one of the block's; nothing changes then.
    virtual bool setParameter(const juce::Identifier &id, double value) = 0;
    virtual double getParameter(const juce::Identifier &id) const = 0;
    // The block's identifiers in table order; one list per block type for the whole process.
    virtual const std::vector<juce::Identifier> &getParameterIDs() const = 0;
    virtual void afterPrepare() { }
    // Clears the processing history.
    virtual void reset() = 0;
    virtual void setActiveFlag() { activeFlag = true; }
    virtual void clearActiveFlag() { activeFlag = false; }
    virtual void process(DSPChannelBlock &block) = 0;

    bool isActive() const { return activeFlag; }

protected:
    DSPBlock() = default;
    DSPBlock(const DSPBlock &) = delete;
    DSPBlock &operator=(const DSPBlock &) = delete;

private:
    bool activeFlag = false; // not read by any processing step
};

// Parameter base of a block: its identifiers, description records, stored values and the
// set/get rules. Table provides `static constexpr std::array<DSPParameterSpec, N> specs`.
// On a change, setParameter calls Block::applyParameter(index, storedValue) so the block can
// update its processing state; prepareImpl does the same for every parameter.
template <typename Block, typename Table> class DSPParamBase : public DSPBlock
{
public:
    static constexpr std::size_t ParameterCount = Table::specs.size();

    DSPParameterInfo getParameterInfo(const juce::Identifier &id) const override
    {
        const int index = indexOf(id);
        if (index < 0)
            return {};
        return DSPParameterRules::info(Table::specs[index]);
    }

    bool setParameter(const juce::Identifier &id, double value) override
    {
        const int index = indexOf(id);
        if (index < 0)
            return false;
        // A NaN has no place in the range: keep the stored value rather than poison the state.
        if (std::isnan(value))
            return true;
        const double newValue = DSPParameterRules::normalise(Table::specs[index], value);
        const double oldValue = values[index].exchange(newValue);
        if (oldValue != newValue)
            static_cast<Block *>(this)->applyParameter(index, newValue);
        return true;
    }

    double getParameter(const juce::Identifier &id) const override
    {
        const int index = indexOf(id);
        if (index < 0)
            return 0.0;
        return DSPParameterRules::report(Table::specs[index], values[index].load());
    }

    const std::vector<juce::Identifier> &getParameterIDs() const override { return identifiers(); }

    void prepareImpl() override
    {
        for (std::size_t i = 0; i < ParameterCount; ++i) {
            const double value = Table::specs[i].prepareValue;
            values[i].store(value);
            static_cast<Block *>(this)->applyParameter(static_cast<int>(i), value);
        }
        afterPrepare();
    }

    static const std::vector<juce::Identifier> &identifiers()
    {
        // Built once, thread-safely, on first use.
        static const std::vector<juce::Identifier> ids = [] {
            std::vector<juce::Identifier> list;
            for (const auto &spec : Table::specs)
                list.emplace_back(spec.id);
            return list;
        }();
        return ids;
    }

protected:
    DSPParamBase()
    {
        for (std::size_t i = 0; i < ParameterCount; ++i)
            values[i].store(Table::specs[i].prepareValue);
    }

    // The stored value (already normalised) of parameter index.
    double stored(int index) const
    {
        return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }
    bool storedFlag(int index) const { return stored(index) >= 0.5; }

private:
    static int indexOf(const juce::Identifier &id)
    {
        const auto &ids = identifiers();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return static_cast<int>(i);
        return -1;
    }

    // Written by the owner's thread (setParameter, prepare); read by process and by readers
    // on any thread.
    std::array<std::atomic<double>, ParameterCount> values;
};
