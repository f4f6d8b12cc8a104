// The output callback's promise that it never allocates, held on the busiest blocks there are:
// one block of each output of the full-load mix, the Monitor output rendering the monitored
// Stream submix. Two exceptions are counted apart, so that they stay visible:
// - the reports to the callbacks may allocate where they land (the engine's level map gaining a
//   key, a queued signal carrying its arguments): here they run exempt;
// - each hosted Olvane instance allocates once per block inside JUCE 7.0.5's VST3 plug-in
//   wrapper (ClientBufferMapperData::setUpInputChannels copies a channel mapping), code of
//   JUCE's that the plug-in compiles in: at most one allocation per instance the block runs.
#include "SignalPathTestSupport.h"

#include "support/AllocationCounter.h"
#include "support/FullLoadMix.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

namespace {

// Hands every report on to `target`, its allocations exempt from the count.
class ExemptCallbacks : public AudioCallbacks
{
public:
    explicit ExemptCallbacks(AudioCallbacks &target)
        : m_target(target)
    { }

    void onLevelUpdate(int submix, const QString &name, float leftDb, float rightDb, bool isChannel) override
    {
        const ScopedAllocationExemption exempt;
        ++reports;
        m_target.onLevelUpdate(submix, name, leftDb, rightDb, isChannel);
    }
    void onMonoBufferReady(SubmixID submix, const QString &name) override
    {
        const ScopedAllocationExemption exempt;
        ++reports;
        m_target.onMonoBufferReady(submix, name);
    }
    void onSampleLoaded(const QString &id, bool ok) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onSampleLoaded(id, ok);
    }
    void onSamplePlaybackStopped(const QString &id, AudioSampleStatus status, SubmixID submix) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onSamplePlaybackStopped(id, status, submix);
    }
    void onSamplePlaybackProgress(const QString &id, SubmixID submix, AudioSampleStatus status) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onSamplePlaybackProgress(id, submix, status);
    }
    void onSampleRecordingProgress(SubmixID submix, int ms) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onSampleRecordingProgress(submix, ms);
    }
    void onSampleRecordingStopped(SubmixID submix, int ms) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onSampleRecordingStopped(submix, ms);
    }
    void onSamplePreviewPlaybackStopped(SubmixID submix) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onSamplePreviewPlaybackStopped(submix);
    }
    void onVstWindowClose() override
    {
        const ScopedAllocationExemption exempt;
        m_target.onVstWindowClose();
    }
    void onAudioNotStarted(SubmixID submix, const QString &name) override
    {
        const ScopedAllocationExemption exempt;
        m_target.onAudioNotStarted(submix, name);
    }

    int reports = 0;

private:
    AudioCallbacks &m_target;
};

QUILLON_TEST_LABELS(OutputAllocationTest, e2e);

TEST(OutputAllocationTest, AFullLoadBlockAllocatesOnlyInTheReportsAndThePluginWrapper)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "a sanitizer owns the allocator";
    RecordingCallbacks levels;
    ExemptCallbacks callbacks(levels);
    fullload::FullLoadMix load;
    ASSERT_TRUE(load.start(&callbacks));
    // A second to fill the rings and settle the effects and instances.
    fullload::FullLoadMix::advance(std::chrono::seconds(1));

    long exemptAllocations = 0;
    long wrapperAllocations = 0;
    int reports = 0;
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        AudioSubmixOutput *output = load.mixer.output(submix);
        ASSERT_NE(output, nullptr);
        DeviceBlock block(2, output->blockLength());
        const int reportsBefore = callbacks.reports;
        const juce::ScopedLock lock(output->callbackLock());
        // Each channel's instance, and at most two Samples channels' (the Monitor output runs its
        // own, unheard, beside the monitored one).
        const long hostedInstances = output->inputs().size() + 2;
        ScopedAllocationCount count;
        runOutput(*output, block);
        const long allocations = count.count();
        EXPECT_LE(allocations, hostedInstances) << "output " << submix;
        wrapperAllocations += allocations;
        exemptAllocations += count.exemptCount();
        reports += callbacks.reports - reportsBefore;
    }
    EXPECT_TRUE(load.mixer.output(Submix::Monitor)->isMonitoring());
    EXPECT_GT(reports, 0);
    RecordProperty("reports", reports);
    RecordProperty("exempt_allocations", static_cast<int>(exemptAllocations));
    RecordProperty("plugin_wrapper_allocations", static_cast<int>(wrapperAllocations));
    load.stop();
}

} // namespace
