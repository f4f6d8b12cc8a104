// The graph's live spectrum from the real engine on the simulated hardware: a 1 kHz sine on
// channel A played into Stream, the graph's source the Stream output, the manual clock stepped
// on this thread.
#include "app/uielements/mixer/MixerScreenTestSupport.h"
#include "support/LiveWindow.h"
#include "support/TestLabels.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/equalizer/EqGridTransform.h"

#include <QDragMoveEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include <cmath>

using namespace mixertest;

namespace {

constexpr float ToneAmplitude = 0.5f;
constexpr int ToneBin = 85; // 996.1 Hz, the bin nearest 1 kHz

class EqSpectrumEndToEndTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, ToneAmplitude);
        writeLayout(sixChannels());
        graph = std::make_unique<EqGraphConfig>();
        EqPreset preset;
        preset.setFactoryDefault(QStringLiteral("Factory"));
        graph->setFilter(preset);
        graph->resize(956, 255);
        graph->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        graph.reset();
        MixerScreenFixture::TearDown();
    }

    void startMixer()
    {
        makeScreen().reloadFromSettings();
        ASSERT_TRUE(engine->isMixerRunning());
    }

    static const QString &streamOutput() { return mixEndpoint(Submix::Stream); }

    // Audio on the manual clock in 10 ms steps, then the graph's tick, which drains the tap
    // (unless told to let the blocks wait, or the test's graph is gone).
    void play(int ms, bool tick = true)
    {
        for (int t = 0; t < ms; t += 10)
            simulator().clock().advance(std::chrono::milliseconds(10));
        if (tick && graph)
            graph->spectrum()->onTimerEvent();
    }

    int highestBin() const
    {
        const float *bins = graph->spectrum()->analyser().spectrum().getReadPointer(0);
        int peak = 0;
        for (int k = 1; k < FftTransform::BinCount; ++k)
            if (bins[k] > bins[peak])
                peak = k;
        return peak;
    }

    bool spectrumIsEmpty() const
    {
        const auto &spectrum = graph->spectrum()->analyser().spectrum();
        return spectrum.getMagnitude(0, 0, spectrum.getNumSamples()) == 0.0f;
    }

    // The highest point of the painted outline (smallest y).
    QPointF highestPoint()
    {
        const QPainterPath &path = graph->spectrum()->spectrumPath();
        QPointF top(0, 1e9);
        for (int i = 0; i < path.elementCount(); ++i)
            if (path.elementAt(i).y < top.y())
                top = QPointF(path.elementAt(i).x, path.elementAt(i).y);
        return top;
    }

    float floorY() const
    {
        return graph->gridTransform()->mapYInRange(EqGraphScale::SpectrumFloor, EqGraphScale::SpectrumTop,
                                                   EqGraphScale::SpectrumFloor);
    }

    std::unique_ptr<EqGraphConfig> graph;
};

} // namespace

QUILLON_TEST_LABELS(EqSpectrumEndToEndTest, e2e);

TEST_F(EqSpectrumEndToEndTest, ASineOnTheStreamOutputPeaksAtItsBinWhereThePathIsHighest)
{
    startMixer();
    graph->setSpectrumSource(Submix::Stream, streamOutput());
    play(300);
    ASSERT_FALSE(spectrumIsEmpty());
    EXPECT_EQ(highestBin(), ToneBin);
    const float toneX = graph->gridTransform()->mapX(float(ToneBin * 48000.0 / 4096.0));
    const QPointF top = highestPoint();
    EXPECT_NEAR(top.x(), toneX, 1.0);
    // The level |X| / 4096 * 0.5 on the -60 to 0 dB scale: about -19 dB for a half-scale sine.
    const float level = graph->spectrum()->analyser().spectrum().getSample(0, ToneBin) / 4096.0f * 0.5f;
    const float levelDb = 20.0f * std::log10(level);
    EXPECT_NEAR(levelDb, -19.0f, 1.5f);
    EXPECT_NEAR(top.y(), graph->gridTransform()->mapYInRange(-60.0f, 0.0f, levelDb), 1e-3);
}

TEST_F(EqSpectrumEndToEndTest, SilenceDrawsNothingAboveTheFloor)
{
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
    startMixer();
    graph->setSpectrumSource(Submix::Stream, streamOutput());
    play(300);
    EXPECT_GE(highestPoint().y(), double(floorY()) - 1e-3);
}

TEST_F(EqSpectrumEndToEndTest, BlocksAnnouncedForAnotherOutputChangeNothingAndTheSourcesTapIsDrained)
{
    startMixer();
    graph->setSpectrumSource(Submix::Stream, streamOutput());
    play(200, false); // the tap fills and waits
    EqSignalSpectrumCurveConfig *spectrum = graph->spectrum();
    spectrum->monoChannelSamplesReady(Submix::Monitor, streamOutput());
    spectrum->monoChannelSamplesReady(Submix::Stream, mixEndpoint(Submix::Monitor));
    spectrum->monoChannelSamplesReady(Submix::Stream, streamOutput().toUpper());
    EXPECT_TRUE(spectrumIsEmpty());
    EXPECT_EQ(spectrum->analyser().waitingSamples(), 0);

    // The graph's own timer, bounded: the waiting blocks are drained at its next tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !spectrumIsEmpty(); }, 5000));
    EXPECT_EQ(highestBin(), ToneBin);
    EXPECT_EQ(engine->readSpectrumTap(Submix::Stream, streamOutput()).getNumSamples(), 0);
}

TEST_F(EqSpectrumEndToEndTest, DestroyingTheGraphSwitchesTheTapOff)
{
    startMixer();
    graph->setSpectrumSource(Submix::Stream, streamOutput());
    play(50, false);
    EXPECT_GT(engine->readSpectrumTap(Submix::Stream, streamOutput()).getNumSamples(), 0);
    graph.reset();
    QCoreApplication::processEvents();
    play(50, false);
    EXPECT_EQ(engine->readSpectrumTap(Submix::Stream, streamOutput()).getNumSamples(), 0);
}

TEST_F(EqSpectrumEndToEndTest, AGraphPointedAtItsSourceWhileTheMixerWasStoppedStaysEmpty)
{
    graph->setSpectrumSource(Submix::Stream, streamOutput());
    startMixer();
    play(300);
    EXPECT_TRUE(spectrumIsEmpty());
    EXPECT_GE(highestPoint().y(), double(floorY()) - 1e-3);

    // Pointed at it again with the mixer running, it shows the tone.
    graph->setSpectrumSource(Submix::Stream, streamOutput());
    play(300);
    EXPECT_EQ(highestBin(), ToneBin);
}

namespace {

// The graph as a window shows it: over an opaque ground, so the window's pixels and a fresh
// paint of it compare without transparency.
class GraphWindow : public QWidget
{
public:
    GraphWindow()
    {
        setAutoFillBackground(true);
        QPalette ground = palette();
        ground.setColor(QPalette::Window, EqGraphColours::graphGround());
        setPalette(ground);
        graph = new EqGraphConfig(this);
        graph->setGeometry(0, 0, 956, 255);
        resize(956, 255);
    }

    EqGraphConfig *graph;
};

} // namespace

TEST_F(EqSpectrumEndToEndTest, TheShownWindowEqualsAFreshPaintAfterLiveChanges)
{
    graph.reset();
    startMixer();
    GraphWindow window;
    EqGraphConfig *view = window.graph;
    EqPreset preset;
    preset.setFactoryDefault(QStringLiteral("Factory"));
    view->setFilter(preset);
    view->setSpectrumSource(Submix::Stream, streamOutput());
    window.show();
    QCoreApplication::processEvents();
    QWidget *viewport = view->viewport();
    const auto settle = [view] {
        view->spectrum()->onTimerEvent(); // the repaint timer's tick
        QCoreApplication::processEvents();
    };
    const auto handleAt = [view](int k) { return view->mapFromScene(view->handle(k)->scenePos()); };
    const auto click = [viewport](QPoint at) {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    };

    for (int frame = 0; frame < 6; ++frame) {
        play(90);
        settle();
    }
    // A handle dragged through a few steps.
    QMimeData band2;
    band2.setData(EqBandDrag::Format, "2");
    QDragEnterEvent enter(handleAt(2), Qt::MoveAction, &band2, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    for (int step = 1; step <= 4; ++step) {
        QDragMoveEvent move(handleAt(2) + QPoint(25, -12), Qt::MoveAction, &band2, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        play(30);
        settle();
    }
    QDropEvent drop(QPointF(handleAt(2)) + QPointF(10, -5), Qt::MoveAction, &band2, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    settle();
    // A popup opened and closed, another left open; the readout shown and hidden.
    click(handleAt(4));
    settle();
    click(handleAt(4));
    settle();
    click(handleAt(0));
    settle();
    QHelpEvent help(QEvent::ToolTip, handleAt(3), viewport->mapToGlobal(handleAt(3)));
    QApplication::sendEvent(viewport, &help);
    ASSERT_TRUE(view->readout()->isVisible());
    settle();
    QMouseEvent away(QEvent::MouseMove, QPointF(400, 40), viewport->mapToGlobal(QPointF(400, 40)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &away);
    settle();
    ASSERT_FALSE(view->readout()->isVisible());
    // The last frames, of another tone, reach the window through the spectrum's own repaints
    // alone.
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(2500.0, ToneAmplitude);
    for (int frame = 0; frame < 3; ++frame) {
        play(90);
        settle();
    }
    ASSERT_TRUE(view->popup(0)->isVisible());
    ASSERT_FALSE(view->popup(4)->isVisible());

    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    const QImage fresh = window.grab().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(livewindow::differingPixels(shown, fresh, 8), 0);
}
