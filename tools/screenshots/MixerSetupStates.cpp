// The mixer setup screen (1040 x 640): the default layout with five channels, used and unused
// device tiles and one channel whose device is absent; the add list open; the warning of
// "Start Mixing" without a channel; the presets dialog over the screen. The screenshot program
// runs no engine, so the device tiles are placed as a refresh would place them.

#include "ScreenshotRegistry.h"

#include "common/AppTextTable.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixerSetupScreen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

const QSize ScreenSize(1040, 640);
const QString UsbMic = QStringLiteral("Microphone (2- USB Audio)");

void writeDefaultLayout()
{
    struct Channel
    {
        const char *name;
        QString device;
        int iconID;
        QColor color;
    };
    const Channel channels[] = {
        {"Game", QStringLiteral("Virtual input A"), ChannelIcon::Joystick, QColor(156, 204, 86)},
        {"Chat", QStringLiteral("Virtual input B"), ChannelIcon::Discord, QColor(90, 140, 220)},
        {"Voice", UsbMic, ChannelIcon::UsbMic, QColor(238, 53, 36)},
        {"Music", QStringLiteral("Virtual input C"), ChannelIcon::Spotify, QColor(78, 185, 108)},
        {"Headset", QStringLiteral("Headset (3- Other Maker)"), ChannelIcon::Phones, QColor(230, 160, 40)},
    };
    MixerState state;
    for (const Channel &spec : channels) {
        ChannelSettings channel;
        channel.name = QString::fromUtf8(spec.name);
        channel.inputAudioDeviceName = spec.device;
        channel.iconID = spec.iconID;
        channel.color = spec.color;
        state.channels.append(channel);
    }
    for (SubmixID j = 0; j < Submix::Count; ++j) {
        state.submixes[j].id = j;
        state.submixes[j].outputAudioDeviceName = AppTextTable::text(AppTextTable::NoOutputKey);
        state.submixes[j].selected = j == Submix::Stream;
    }
    state.saveAsCurrent();
}

// Owns the store for the screen's lifetime.
class SetupPage : public QWidget
{
public:
    SetupPage()
    {
        if (!SettingsStore::instance())
            SettingsStore::createInstance();
        for (const QString &name : SettingsStore::mixerPresetNames())
            SettingsStore::deleteMixerPreset(name);
        SettingsStore::writeFactoryMixerPresets();
        writeDefaultLayout();
        SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Streaming evening"));
        screen = new AppMixerSetupScreen(this);
        AppMixerSetupScreen::Logic &logic = screen->logic;
        for (const QString &devname :
             {UsbMic, QStringLiteral("Line In (Realtek Audio)"), QStringLiteral("Capture Card HDMI")}) {
            AppMixerSetupScreen::DeviceRecord record;
            record.name = record.devname = devname;
            record.icon = QPixmap(AppMixerSetupScreen::Logic::iconFor(devname).resource);
            logic.addDeviceTile(record);
        }
        // The used device shows its channel's name and picture.
        if (AppMixSetupScreenDevice *tile = logic.findDeviceTile(UsbMic)) {
            tile->setName(QStringLiteral("Voice"));
            tile->setIcon(SettingsStore::channelIcon(ChannelIcon::UsbMic));
        }
        logic.markUsedDevices();
    }
    ~SetupPage() override
    {
        delete screen;
        SettingsStore::destroyInstance();
    }

    AppMixerSetupScreen *screen;

protected:
    void resizeEvent(QResizeEvent *) override { screen->setGeometry(rect()); }
};

AppMixerSetupScreen &screenOf(QWidget &widget)
{
    return *static_cast<SetupPage &>(widget).screen;
}

std::unique_ptr<QWidget> page()
{
    return std::make_unique<SetupPage>();
}

void click(QWidget *widget)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void addListOpen(QWidget &widget)
{
    AppMixerSetupScreen &screen = screenOf(widget);
    AppMixSetupScreenAddMenu &menu = screen.mixItemContainer.addButton->addMenu;
    click(&menu);
    ColorMenu::Menu *popup = menu.popup();
    if (!popup)
        return;
    // The list is a window of its own: its picture goes where it opens over the screen.
    auto *picture = new QLabel(&widget);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setPixmap(popup->grab());
    picture->setGeometry(QRect(widget.mapFromGlobal(popup->geometry().topLeft()), popup->size()));
    picture->show();
    popup->hide();
}

void noChannelWarning(QWidget &widget)
{
    screenOf(widget).prepareNoChannelMessage();
}

void presetsDialog(QWidget &widget)
{
    click(&screenOf(widget).manageButton);
}

const screenshots::Registrar mixerSetupStates([] {
    const QString area = QStringLiteral("mixer");
    screenshots::add({area, QStringLiteral("setup-default"), ScreenSize, page});
    screenshots::add({area, QStringLiteral("setup-add-list"), ScreenSize, page, addListOpen});
    screenshots::add({area, QStringLiteral("setup-no-channel-warning"), ScreenSize, page, noChannelWarning});
    screenshots::add({area, QStringLiteral("setup-presets"), ScreenSize, page, presetsDialog});
});

} // namespace
