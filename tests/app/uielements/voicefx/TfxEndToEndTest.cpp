// The voice-effect window on the real engine, opened by the Game strip's T-FX button: a noise
// burst on the Game channel, the reverb and delay chosen and switched on screen, and what the
// Stream endpoint receives; after the window is closed and the mixer restarted, the stored
// setting brings the effect back by itself.
#include "app/uielements/mixer/MixerScreenTestSupport.h"

#include "support/TestLabels.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/voicefx/ApplyStoredTfxState.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

QUILLON_TEST_LABELS(TfxEndToEndTest, e2e);

using namespace mixertest;

namespace {

const QString GameDevice = QStringLiteral("Virtual input A");
constexpr int Rate = 48000;
constexpr int BurstFrames = Rate / 10; // 100 ms
constexpr int BlockFrames = 480;

class TfxEndToEndTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setPushed();
        writeLayout(sixChannels());
        makeScreen().reloadFromSettings();
        ASSERT_TRUE(engine->isMixerRunning());
    }

    // Plays a 100 ms noise burst into the Game channel, then silence, and returns the Stream
    // endpoint's left samples over the next second.
    static std::vector<float> captureBurst()
    {
        // Whatever an earlier burst left in the effects dies away first.
        SignalSink &sink = *simulator().sink(mixEndpoint(Submix::Stream));
        for (int t = 0; t < 30; ++t)
            simulator().clock().advance(std::chrono::milliseconds(100));
        std::vector<float> left(BurstFrames);
        QRandomGenerator noise(7);
        for (float &sample : left)
            sample = float(noise.generateDouble() * 1.0 - 0.5);
        simulator()
            .source(StravonEndpoints::ChannelEndpoints[0])
            ->push(left.data(), left.data(), BurstFrames);
        sink.clearCapture();
        sink.captureToMemory(Rate + BlockFrames);
        for (int t = 0; t < 10; ++t)
            simulator().clock().advance(std::chrono::milliseconds(100));
        std::vector<float> samples = sink.capturedLeft();
        sink.setMeterOnly();
        return samples;
    }

    // The first sample at or after from whose magnitude reaches threshold, or -1.
    static int onset(const std::vector<float> &samples, int from, float threshold)
    {
        for (size_t i = size_t(std::max(from, 0)); i < samples.size(); ++i)
            if (std::abs(samples[i]) >= threshold)
                return int(i);
        return -1;
    }

    // The RMS level in dBFS of samples [from, from + frames).
    static float levelDb(const std::vector<float> &samples, int from, int frames)
    {
        double sum = 0.0;
        int count = 0;
        for (int i = from; i < from + frames && i < int(samples.size()); ++i, ++count)
            sum += double(samples[size_t(i)]) * samples[size_t(i)];
        const double rms = count > 0 ? std::sqrt(sum / count) : 0.0;
        return rms > 1e-9 ? float(20.0 * std::log10(rms)) : -200.0f;
    }

    // The lowest of the 50 ms levels from 200 to 600 ms after the burst's end, and the highest.
    static std::pair<float, float> tailLevels(const std::vector<float> &samples)
    {
        const int start = onset(samples, 0, 0.05f);
        EXPECT_GE(start, 0) << "the burst itself reaches the Stream endpoint";
        float lowest = 1000.0f;
        float highest = -1000.0f;
        for (int ms = 200; ms < 600; ms += 50) {
            const float level = levelDb(samples, start + BurstFrames + ms * Rate / 1000, Rate / 20);
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        return {lowest, highest};
    }

    static void releaseOnRow(AppTFXTopMenuList &list, int row)
    {
        const QPoint at = list.visibleRowRect(row).center();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), list.mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &release);
    }

    static void click(QWidget &control) { QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 10)); }
};

} // namespace

TEST_F(TfxEndToEndTest, ReverbAndDelayChosenOnScreenShapeTheStreamAndComeBackAfterARestart)
{
    Q_EMIT strip(QStringLiteral("Game"))->tfxButton->clicked();
    QPointer<AppTFXWindow> window = qobject_cast<AppTFXWindow *>(screen->tfxWindow.data());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->widget()->channelKey(), GameDevice);
    AppTFXWidget &fx = *window->widget();

    // "Hall" from the reverb menu (its second factory row), then the reverb switched on.
    click(fx.reverbButton);
    ASSERT_TRUE(fx.reverbList.isVisible());
    releaseOnRow(fx.reverbList, 4);
    ASSERT_EQ(fx.reverbButton.text(), QStringLiteral("Hall"));
    click(fx.switches[AppTFXWidget::ReverbTab]);
    ASSERT_TRUE(fx.switches[AppTFXWidget::ReverbTab].isOn());
    const auto withReverb = tailLevels(captureBurst());
    EXPECT_GT(withReverb.first, -60.0f);

    click(fx.switches[AppTFXWidget::ReverbTab]);
    const auto dry = tailLevels(captureBurst());
    EXPECT_LT(dry.second, -90.0f);

    // "Long Decay" from the delay menu: the first echo 500 ms after the burst.
    click(fx.tabs[AppTFXWidget::DelayTab]);
    click(fx.delayButton);
    releaseOnRow(fx.delayList, 3);
    ASSERT_EQ(fx.delayButton.text(), QStringLiteral("Long Decay"));
    click(fx.switches[AppTFXWidget::DelayTab]);
    const std::vector<float> echoed = captureBurst();
    const int burst = onset(echoed, 0, 0.05f);
    ASSERT_GE(burst, 0);
    const int echo = onset(echoed, burst + BurstFrames + Rate / 20, 0.01f);
    ASSERT_GE(echo, 0);
    EXPECT_NEAR(echo - burst, Rate / 2, BlockFrames);

    // Reverb on and delay off, then the window closed and the mixer restarted without it.
    click(fx.switches[AppTFXWidget::DelayTab]);
    click(fx.tabs[AppTFXWidget::ReverbTab]);
    click(fx.switches[AppTFXWidget::ReverbTab]);
    window->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isNull()) << "the screen deletes it in its queued slot";
    screen->restartAudio();
    ASSERT_TRUE(engine->isMixerRunning());
    EXPECT_GT(tailLevels(captureBurst()).first, -60.0f);

    // Stored values far out of the controls' ranges go to the engine as stored; it clamps them.
    TFXState extreme;
    SettingsStore::loadCurrentTFXState(Submix::Stream, GameDevice, extreme);
    extreme.reverbPredelay = 1e9f;
    extreme.voiceFxOn = true;
    extreme.voiceFxPitchShift = 20.0f;
    SettingsStore::saveCurrentTFXState(Submix::Stream, GameDevice, extreme);
    applyStoredTfxState(Submix::Stream, GameDevice);
    const std::vector<float> clamped = captureBurst();
    EXPECT_TRUE(
        std::all_of(clamped.begin(), clamped.end(), [](float sample) { return std::isfinite(sample); }));
    EXPECT_GE(onset(clamped, 0, 0.05f), 0) << "still sounding";
}

// The window keeps its setting to itself until it goes: a driver reset restarts the mixer under
// the open window, and a device change closes the window as it restarts the mixer. After each
// the engine carries what the window showed.
TEST_F(TfxEndToEndTest, TheReverbSetInTheOpenWindowOutlivesADriverResetAndADeviceChange)
{
    Q_EMIT strip(QStringLiteral("Game"))->tfxButton->clicked();
    QPointer<AppTFXWindow> window = qobject_cast<AppTFXWindow *>(screen->tfxWindow.data());
    ASSERT_NE(window, nullptr);
    AppTFXWidget &fx = *window->widget();
    click(fx.reverbButton);
    releaseOnRow(fx.reverbList, 4);
    ASSERT_EQ(fx.reverbButton.text(), QStringLiteral("Hall"));
    click(fx.switches[AppTFXWidget::ReverbTab]);
    ASSERT_GT(tailLevels(captureBurst()).first, -60.0f);

    screen->onAudioMixerRestartRequired();
    ASSERT_TRUE(engine->isMixerRunning());
    ASSERT_FALSE(window.isNull()) << "a driver reset leaves the window open";
    EXPECT_TRUE(fx.switches[AppTFXWidget::ReverbTab].isOn());
    EXPECT_GT(tailLevels(captureBurst()).first, -60.0f) << "after the driver reset";

    screen->onAudioDeviceOnline(QStringLiteral("Microphone (2- USB Audio)"), true);
    ASSERT_TRUE(engine->isMixerRunning());
    EXPECT_GT(tailLevels(captureBurst()).first, -60.0f) << "after the device change";
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull()) << "the device change closed the window";
    TFXState stored;
    ASSERT_TRUE(SettingsStore::loadCurrentTFXState(Submix::Stream, GameDevice, stored));
    EXPECT_TRUE(stored.reverbOn);
    EXPECT_EQ(stored.reverbPresetName, QStringLiteral("Hall"));
}
