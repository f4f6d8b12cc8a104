// The T-EQ window on the real engine and the simulated hardware (manual clock): a 1 kHz sine at
// -20 dBFS on channel A played into Stream, the window opened by the mixer screen's T-EQ button
// for Stream and its output. What its knobs and switch do to the sound at the Stream endpoint,
// its meters fed by the mixer screen, and the shown window after live changes.
#include "app/uielements/mixer/MixerScreenTestSupport.h"
#include "common/Palette.h"
#include "engine/AudioOutputStages.h"
#include "support/LiveWindow.h"
#include "support/TestLabels.h"
#include "uielements/equalizer/EqBandConfig.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/equalizer/EqWindow.h"
#include "uielements/kit/ColorCircleSlider.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>

using namespace mixertest;

namespace {

const float ToneAmplitude = std::pow(10.0f, -20.0f / 20.0f);
constexpr int KiloHertzBand = 2; // the factory curve's 1000 Hz peak

class EqWindowEndToEndTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, ToneAmplitude);
        writeLayout(sixChannels());
        makeScreen().reloadFromSettings();
        ASSERT_TRUE(engine->isMixerRunning());
        Q_EMIT screen->teqButton->clicked();
        window = qobject_cast<EqWindow *>(screen->eqWindow.data());
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->eqScreen()->outputDevice(), streamOutput());
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The screen owns the window.
        if (window)
            window->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MixerScreenFixture::TearDown();
    }

    static const QString &streamOutput() { return mixEndpoint(Submix::Stream); }
    EqScreen &eq() const { return *window->eqScreen(); }

    // The Stream output's filter bank.
    const BandsFilterCore &streamEqualiser() const
    {
        AudioMixer *mixer = engine->mixer();
        auto *stage = dynamic_cast<AudioOutputEqualiser *>(
            mixer->output(mixer->outputIndex(streamOutput()))->stages().equaliser);
        return stage->core();
    }

    static void play(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            simulator().clock().advance(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(waitForMetersTick()); // before which the screen takes the levels
    }

    QPointer<EqWindow> window;
};

// The regions of the paint events a widget receives.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *watched) { watched->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }

    QList<QRegion> regions;
};

} // namespace

QUILLON_TEST_LABELS(EqWindowEndToEndTest, e2e);

TEST_F(EqWindowEndToEndTest, TheKiloHertzGainKnobMovesTheStreamLevelByItsDecibelsAndOffRestoresIt)
{
    const float flat = capturedLevelDb(Submix::Stream);
    ASSERT_GT(flat, -40.0f);
    ColorCircleSlider *gain = eq().bandPanel(KiloHertzBand)->gainKnob();
    for (const float db : {6.0f, -6.0f, 12.0f, -12.0f}) {
        SCOPED_TRACE(db);
        gain->setValue(db);
        EXPECT_NEAR(capturedLevelDb(Submix::Stream) - flat, db, 0.5f);
    }
    eq().enableSwitch()->setChecked(false);
    EXPECT_NEAR(capturedLevelDb(Submix::Stream), flat, 0.1f);
    eq().enableSwitch()->setChecked(true);
    EXPECT_NEAR(capturedLevelDb(Submix::Stream) - flat, -12.0f, 0.5f);
}

TEST_F(EqWindowEndToEndTest, ItsMetersFollowTheMixerScreensLevelUpdates)
{
    const auto shownAfterUpdate = [this] {
        capturedLevelDb(Submix::Stream);
        QCoreApplication::processEvents();
        screen->takeLevels();
        return eq().leftMeter()->value();
    };
    const float withTone = shownAfterUpdate();
    ColorCircleSlider *gain = eq().bandPanel(KiloHertzBand)->gainKnob();
    gain->setValue(-12.0f);
    const float cut = shownAfterUpdate();
    EXPECT_NEAR(withTone - cut, 12.0f, 1.0f) << "the meter shows the equalised output's level in dB";
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
    EXPECT_EQ(shownAfterUpdate(), 0.0f) << "silence shows the meter's floor";
}

TEST_F(EqWindowEndToEndTest, AWindowOpenedOverASteadyToneShowsItsLevelWithinAHundredMilliseconds)
{
    // The tone has played long enough for every level to have been reported; a window opened
    // now sees no change in it.
    window->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->eqWindow.isNull());
    play(500);
    ASSERT_GT(screen->leftMeter->value(), screen->leftMeter->props.min) << "the mixer screen shows the tone";

    Q_EMIT screen->teqButton->clicked();
    window = qobject_cast<EqWindow *>(screen->eqWindow.data());
    ASSERT_NE(window, nullptr);
    play(100);
    for (ColorVUMeter *meter : {eq().leftMeter(), eq().rightMeter()})
        meter->tick(); // what their timer does every 50 ms
    QCoreApplication::processEvents();

    const QImage shown
        = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    for (ColorVUMeter *meter : {eq().leftMeter(), eq().rightMeter()}) {
        EXPECT_NEAR(meter->value(), screen->leftMeter->value(), 1.0f) << "the output's level";
        const QRect area(meter->mapTo(window.data(), QPoint(0, 0)), meter->size());
        int lit = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                lit += shown.pixel(x, y) != QColor(Palette::Grey34).rgb() ? 1 : 0;
        EXPECT_GT(lit, area.height() / 4) << "lit pixels of a meter " << area.height() << " pixels high";
    }
}

TEST_F(EqWindowEndToEndTest, AMeterRepaintsWhenItsBarChangesAndOnlyThen)
{
    ColorVUMeter *meter = eq().leftMeter();
    const QRect area(meter->mapTo(window.data(), QPoint(0, 0)), meter->size());
    eq().setOutputLevels(-30.0f, -30.0f);
    meter->tick(); // the peak joins the level and stays with it
    QCoreApplication::processEvents();
    PaintRecorder paints(meter);

    // A level a hair away draws the same bar.
    const float same = -30.0f + 0.01f;
    ASSERT_EQ(meter->barLength(same + meter->props.max, meter->height()),
              meter->barLength(meter->value(), meter->height()));
    eq().setOutputLevels(same, same);
    QCoreApplication::processEvents();
    EXPECT_TRUE(paints.regions.isEmpty());

    // A level with another bar reaches the window without waiting for the meter's tick.
    eq().setOutputLevels(-10.0f, -10.0f);
    QCoreApplication::processEvents();
    EXPECT_FALSE(paints.regions.isEmpty());
    EXPECT_EQ(livewindow::stalePixels(*window, 0, area), 0);
}

TEST_F(EqWindowEndToEndTest, ANewSpectrumRepaintsTheGraphWhereItChangedAndATickBetweenSpectraNothing)
{
    EqGraphConfig *graph = eq().graph();
    QWidget *viewport = graph->viewport();
    play(200);
    graph->spectrum()->onTimerEvent();
    QCoreApplication::processEvents();
    PaintRecorder paints(viewport);

    // The tone moves: each new spectrum repaints the rectangle of the old and the new outline,
    // whether the layer's own timer or this test ticks first.
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(4000.0, ToneAmplitude);
    for (int frame = 0; frame < 3; ++frame) {
        play(90);
        graph->spectrum()->onTimerEvent();
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(paints.regions.isEmpty());
    for (const QRegion &region : paints.regions)
        EXPECT_NE(region.boundingRect(), viewport->rect()) << "the floor's margin is not repainted";
    const QRect graphArea(viewport->mapTo(window.data(), QPoint(0, 0)), viewport->size());
    EXPECT_EQ(livewindow::stalePixels(*window, 8, graphArea), 0);

    // No new samples: the spectrum on screen is the one there is.
    paints.regions.clear();
    for (int tick = 0; tick < 3; ++tick) {
        graph->spectrum()->onTimerEvent();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(paints.regions.isEmpty());
}

TEST_F(EqWindowEndToEndTest, ABandOfWidthOneHundredthIsStoredButNotSent)
{
    EqBand band = eq().currentPreset().bands[KiloHertzBand];
    band.gain = 9.0f;
    band.width = 0.01f;
    eq().bandChanged(band);
    EXPECT_FLOAT_EQ(
        SettingsStore::loadCurrentEq(streamOutput(), Submix::Stream, false).bands[KiloHertzBand].width,
        0.01f);
    EXPECT_FLOAT_EQ(streamEqualiser().band(KiloHertzBand).width, 1.0f);
    EXPECT_FLOAT_EQ(streamEqualiser().band(KiloHertzBand).gain, 1.0f);

    band.width = 0.02f;
    eq().bandChanged(band);
    EXPECT_FLOAT_EQ(streamEqualiser().band(KiloHertzBand).width, 0.02f);
}

TEST_F(EqWindowEndToEndTest, TheShownWindowEqualsAFreshPaintAfterLiveChanges)
{
    const auto settle = [this] {
        eq().graph()->spectrum()->onTimerEvent();
        eq().leftMeter()->tick();
        eq().rightMeter()->tick();
        QCoreApplication::processEvents();
    };
    for (int frame = 0; frame < 4; ++frame) {
        eq().setOutputLevels(-20.0f + float(frame), -24.0f - float(frame));
        play(90);
        settle();
    }
    eq().bandPanel(KiloHertzBand)->gainKnob()->setValue(5.0f);
    play(90);
    settle();
    eq().bandPanel(0)->widthKnob()->setValue(2.0f);
    settle();

    // The preset list opened with the entry menu of a preset, both closed again.
    EqPreset stored;
    stored.setFactoryDefault(QStringLiteral("Warm"));
    stored.save();
    eq().fillPresetCombo();
    EqComboBox *combo = eq().presetCombo();
    combo->showPopup();
    settle();
    QAbstractItemView *list = combo->view();
    const QModelIndex warm = list->model()->index(combo->findText(QStringLiteral("Warm")), 0);
    list->setCurrentIndex(warm);
    const QPoint at(list->viewport()->rect().right() - 5, list->visualRect(warm).center().y());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(eq().entryMenu()->isVisible());
    settle();
    eq().entryMenu()->hide();
    combo->hidePopup();
    settle();
    for (int frame = 0; frame < 3; ++frame) {
        eq().setOutputLevels(-6.0f, -60.0f);
        play(90);
        settle();
    }

    // The window's title bar and its screen; the margin around them is transparent, and what a
    // backing store keeps there is no picture.
    const QRect frame = window->frameRect(windowgeometry::TitleBarAndContent);
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage().copy(frame);
    const QImage fresh = window->grab().toImage().copy(frame);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(livewindow::differingPixels(shown, fresh, 8), 0);
}
