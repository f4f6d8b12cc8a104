// The equaliser graph at the T-EQ window's graph size (956 x 255) over the window's dark
// ground: the factory curve with its handles, a +12 dB peak with its handle highlighted, the
// live spectrum of a 1 kHz tone from the engine on the simulated hardware (manual clock), the
// popups of bands 1 (with its shape selector) and 3 (without) and the readout of a handle.

#include "ScreenshotBackends.h"
#include "ScreenshotRegistry.h"

#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>

#include <chrono>

namespace {

// The size every graph state below is registered with; GraphPage's resizeEvent lays the graph over
// the page's whole rect, so this is also the graph's own size.
const QSize GraphSize(956, 255);

// A page that fills with the graph's ground colour and holds one EqGraphConfig child covering it;
// the registered steps reach the graph's handles through the public graph member.
class GraphPage : public QWidget
{
public:
    // Auto-fill with the Window role set to graphGround paints the page's ground before the graph;
    // the graph is a Qt child, so the page owns it unless a subclass deletes it first.
    explicit GraphPage(const EqPreset &preset = factoryPreset())
    {
        setAutoFillBackground(true);
        QPalette ground = palette();
        ground.setColor(QPalette::Window, EqGraphColours::graphGround());
        setPalette(ground);
        graph = new EqGraphConfig(this);
        graph->setFilter(preset);
    }

    // Static, so it can serve both as the constructor's default argument and as the base of
    // peakPreset.
    static EqPreset factoryPreset()
    {
        EqPreset preset;
        preset.setFactoryDefault(QStringLiteral("Default Preset"));
        return preset;
    }

    // Maps handle k's scene position into the graph view's coordinates; clickHandle and the
    // readout state both send their events to the viewport at this point.
    QPoint handleAt(int k) const { return graph->mapFromScene(graph->handle(k)->scenePos()); }

    // A press and a release at the same point, with no move between them, reach the viewport as
    // one click: the press reports LeftButton held, the release NoButton, as after the button goes
    // up.
    void clickHandle(int k)
    {
        QWidget *viewport = graph->viewport();
        const QPointF at = handleAt(k);
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }

    EqGraphConfig *graph;

protected:
    // Keeps the graph covering the page on every resize, including the first one to GraphSize.
    void resizeEvent(QResizeEvent *) override { graph->setGeometry(rect()); }
};

// The factory curve with band index 2 lifted to +12 dB at width 1; the highlighted, band-3 popup
// and readout states all build on it, so handle 2 is that peak.
EqPreset peakPreset()
{
    EqPreset preset = GraphPage::factoryPreset();
    preset.bands[2].gain = 12.0f;
    preset.bands[2].width = 1.0f;
    return preset;
}

// A 1 kHz tone at half scale on channel A, mixed into Stream by the running mixer, and the
// graph's spectrum taken from the Stream output.
class SpectrumPage : public GraphPage
{
public:
    // Order matters: backends first, then the factory mixer presets, then every current channel
    // removed so that only the virtual input added below feeds the mix. The setup screen exists
    // only inside the braces, the tone goes on channel endpoint 0, and the mixer screen reloads
    // settings to pick up that channel before the graph taps the Stream mix endpoint.
    SpectrumPage()
    {
        screenshots::ensureBackends();
        SettingsStore::writeFactoryMixerPresets();
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            SettingsStore::removeChannel(channel.name);
        {
            AppMixerSetupScreen setup;
            setup.logic.addChannel(StravonEndpoints::virtualInputName(0), false);
        }
        StravonSimulator::instance().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
        m_mixer = new AppMixerScreen;
        m_mixer->reloadFromSettings();
        graph->setSpectrumSource(Submix::Stream, StravonEndpoints::MixEndpoints[Submix::Stream]);
    }
    // The graph goes before the mixer, and the channel's source is set silent because the
    // simulator is a shared instance: the tone would otherwise reach states built later.
    ~SpectrumPage() override
    {
        delete graph;
        delete m_mixer;
        StravonSimulator::instance().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
    }

    // 300 ms of audio, then the spectrum's tick, which drains the graph's tap.
    static void play(QWidget &page)
    {
        // Thirty steps of 10 ms: the manual clock only moves when advanced, and processEvents
        // after each step lets the engine handle that slice before the next.
        for (int ms = 0; ms < 300; ms += 10) {
            StravonSimulator::instance().clock().advance(std::chrono::milliseconds(10));
            QApplication::processEvents();
        }
        // The timer handler is called directly rather than waiting for its timer; the cast holds
        // because this step is registered only with build<SpectrumPage>.
        static_cast<SpectrumPage &>(page).graph->spectrum()->onTimerEvent();
        QApplication::processEvents();
    }

private:
    // Has no Qt parent; the destructor deletes it.
    AppMixerScreen *m_mixer;
};

// A factory for a default-constructed Page, so build<GraphPage>() gives the factory curve.
template <typename Page> std::function<std::unique_ptr<QWidget>()> build()
{
    return [] { return std::make_unique<Page>(); };
}

// Each entry is area, name, size, a factory and an optional step run on the built page before it
// is grabbed.
const screenshots::Registrar eqGraphStates([] {
    const QString area = QStringLiteral("equalizer");
    screenshots::add({area, QStringLiteral("graph-factory"), GraphSize, build<GraphPage>()});
    screenshots::add(
        {area, QStringLiteral("graph-peak-highlighted"), GraphSize,
         [] { return std::make_unique<GraphPage>(peakPreset()); },
         [](QWidget &page) { static_cast<GraphPage &>(page).graph->handle(2)->setHighlighted(true); }});
    screenshots::add(
        {area, QStringLiteral("graph-live-spectrum"), GraphSize, build<SpectrumPage>(), SpectrumPage::play});
    screenshots::add({area, QStringLiteral("graph-popup-band1"), GraphSize, build<GraphPage>(),
                      [](QWidget &page) { static_cast<GraphPage &>(page).clickHandle(0); }});
    screenshots::add({area, QStringLiteral("graph-popup-band3"), GraphSize,
                      [] { return std::make_unique<GraphPage>(peakPreset()); },
                      [](QWidget &page) { static_cast<GraphPage &>(page).clickHandle(2); }});
    screenshots::add({area, QStringLiteral("graph-readout"), GraphSize,
                      [] { return std::make_unique<GraphPage>(peakPreset()); },
                      [](QWidget &page) {
                          auto &graphPage = static_cast<GraphPage &>(page);
                          QWidget *viewport = graphPage.graph->viewport();
                          const QPoint at = graphPage.handleAt(2);
                          // A ToolTip help event at handle 2's position, sent to the viewport,
                          // brings up the handle's readout without a real hover delay.
                          QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
                          QApplication::sendEvent(viewport, &help);
                      }});
});

} // namespace
