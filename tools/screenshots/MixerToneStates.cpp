// The setup and mixer screens with the six default devices (1040 x 640): channels on the
// virtual inputs A to F as a new user adds them from the add list, named by their devices; and
// the mixer screen with a steady tone playing into two of them, its meters fed by the engine as
// a running mix feeds them. Both run on the real engine over the simulated hardware with a
// manual clock, which the tone state advances.

#include "ScreenshotBackends.h"
#include "ScreenshotRegistry.h"

#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"

#include <QApplication>

#include <chrono>

namespace {

const QSize ScreenSize(1040, 640);

QStringList sixVirtualInputs()
{
    QStringList devices;
    for (int i = 0; i < 6; ++i)
        devices.append(StravonEndpoints::virtualInputName(i));
    return devices;
}

// The first start's layout (its submixes on the mix endpoints, the Samples channel) without its
// channels, as the setup screen shows it once the user removed them.
void emptyLayout()
{
    SettingsStore::writeFactoryMixerPresets();
    for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
        SettingsStore::removeChannel(channel.name);
}

// The six default devices added from the setup screen's add list, in order.
void addSixChannels(AppMixerSetupScreen &setup)
{
    for (const QString &device : sixVirtualInputs())
        setup.logic.addChannel(device, false);
}

template <typename Screen> class Page : public QWidget
{
public:
    Screen *screen = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (screen)
            screen->setGeometry(rect());
    }
};

class SetupPage : public Page<AppMixerSetupScreen>
{
public:
    SetupPage()
    {
        screenshots::ensureBackends();
        emptyLayout();
        screen = new AppMixerSetupScreen(this);
        addSixChannels(*screen);
    }
};

class MixerPage : public Page<AppMixerScreen>
{
public:
    explicit MixerPage(bool tone)
        : m_tone(tone)
    {
        screenshots::ensureBackends();
        emptyLayout();
        {
            // The layout the setup screen stores for the six devices.
            AppMixerSetupScreen setup;
            addSixChannels(setup);
        }
        if (m_tone) {
            // A 1 kHz sine at -20 dBFS on A (-23 dB on the meters), 440 Hz at -30 dBFS on C.
            StravonSimulator::instance().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.1f);
            StravonSimulator::instance()
                .source(StravonEndpoints::ChannelEndpoints[2])
                ->setSine(440.0, 0.0316f);
        }
        screen = new AppMixerScreen(this);
        screen->reloadFromSettings();
    }
    ~MixerPage() override
    {
        delete screen;
        if (m_tone) {
            StravonSimulator::instance().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
            StravonSimulator::instance().source(StravonEndpoints::ChannelEndpoints[2])->setSilence();
        }
    }

    // 200 ms of audio on the manual clock, then the levels taken as at the meters' tick.
    static void play(QWidget &page)
    {
        for (int ms = 0; ms < 200; ms += 10) {
            StravonSimulator::instance().clock().advance(std::chrono::milliseconds(10));
            QApplication::processEvents();
        }
        static_cast<MixerPage &>(page).screen->takeLevels();
        QApplication::processEvents();
    }

private:
    bool m_tone;
};

const screenshots::Registrar mixerToneStates([] {
    const QString area = QStringLiteral("mixer");
    screenshots::add({area, QStringLiteral("setup-six-default-devices"), ScreenSize,
                      [] { return std::make_unique<SetupPage>(); }});
    screenshots::add({area, QStringLiteral("six-default-devices"), ScreenSize,
                      [] { return std::make_unique<MixerPage>(false); }});
    screenshots::add({area, QStringLiteral("six-default-devices-steady-tone"), ScreenSize,
                      [] { return std::make_unique<MixerPage>(true); }, MixerPage::play});
});

} // namespace
