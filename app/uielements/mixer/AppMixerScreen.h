#pragma once

// The mixer screen: the header strip (mixer set-up, settings and menu buttons around the
// logo), the global strip (current-mix selector, T-EQ button, output fader with its meters,
// monitor button, destination selector) and the body: the scrolling channel strips, the
// Samples strip and the sample pads.
//
// Its widgets, the store and the engine are kept in step through the mixer bus: every widget
// action posts a message; the screen (the view node) and its logic node receive it in that
// order. The screen configures, starts and restarts the engine's mixer (reloadFromSettings,
// applyMixConfiguration) and feeds the meters from the engine's level maps.
//
// GUI thread only. The engine's signals reach the slots queued.
//
// Its definitions: AppMixerScreen.cpp (construction, layout, painting, widget actions),
// AppMixerScreenBus.cpp (the bus's two nodes and the level rules), AppMixerScreenConfig.cpp (the
// rebuild from the store and the mixer's configuration; its rules are MixConfiguration.h's),
// AppMixerScreenEvents.cpp (the engine's events and the meters' feed) and AppMixerScreenWindows.cpp
// (the channel windows: the output check, the voice-effect, plug-in and T-EQ windows).
//
// It holds the sample pads and serves them as their PadHost.

#include "common/AudioTypes.h"
#include "uielements/mixer/MixerBusCommands.h"
#include "uielements/mixer/MixerScreenMetrics.h"
#include "uielements/samplepads/PadHost.h"

#include <QList>
#include <QPointer>
#include <QRect>

class AppBlockingFrame;
class AppChannelHeader;
class AppChannelStripeContainer;
class AppChannelStripeContainerItem;
class AppChannelStripeElement;
class AppComboBox;
class AppCustomWindow;
class AppMessageBox;
class AppSampleChannel;
class AppSamplePad;
class AudioEngine;
class ColorButton;
class ColorDialog;
class ColorLightButton;
class ColorLightPushButton;
class ColorSliderFloat;
class ColorVUMeter;
struct MixerState;

#define QUILLON_MIXER_METRIC(name, Name)                                                                     \
    Q_PROPERTY(int name READ name WRITE set##Name)                                                           \
public:                                                                                                      \
    int name() const                                                                                         \
    {                                                                                                        \
        return metrics.name;                                                                                 \
    }                                                                                                        \
    void set##Name(int value)                                                                                \
    {                                                                                                        \
        metrics.name = value;                                                                                \
        metrics.recompute();                                                                                 \
        update();                                                                                            \
    }

class AppMixerScreen : public PadHost, public mBus::Node
{
    Q_OBJECT
    QUILLON_MIXER_METRIC(channelSettingsWh, ChannelSettingsWh)
    QUILLON_MIXER_METRIC(channelSettingsMinHt, ChannelSettingsMinHt)
    QUILLON_MIXER_METRIC(samplePaletteWh, SamplePaletteWh)
    QUILLON_MIXER_METRIC(samplePaletteMinHt, SamplePaletteMinHt)
    QUILLON_MIXER_METRIC(headerStripeBorderVl, HeaderStripeBorderVl)
    QUILLON_MIXER_METRIC(headerStripeBorderHl, HeaderStripeBorderHl)
    QUILLON_MIXER_METRIC(headerStripeContainmentHt, HeaderStripeContainmentHt)
    QUILLON_MIXER_METRIC(globalStripeBorderHl, GlobalStripeBorderHl)
    QUILLON_MIXER_METRIC(globalStripeBorderVl, GlobalStripeBorderVl)
    QUILLON_MIXER_METRIC(globalStripeLabelHt, GlobalStripeLabelHt)
    QUILLON_MIXER_METRIC(globalStripeLabelFontSize, GlobalStripeLabelFontSize)
    QUILLON_MIXER_METRIC(globalStripeLabelBorderVl, GlobalStripeLabelBorderVl)
    QUILLON_MIXER_METRIC(globalStripeCurrentMixMenuWh, GlobalStripeCurrentMixMenuWh)
    QUILLON_MIXER_METRIC(globalStripeMixEffectsMenuWh, GlobalStripeMixEffectsMenuWh)
    QUILLON_MIXER_METRIC(globalStripeVUMetersMinWh, GlobalStripeVUMetersMinWh)
    QUILLON_MIXER_METRIC(globalStripeVUMetersHt, GlobalStripeVUMetersHt)
    QUILLON_MIXER_METRIC(globalStripeVUMetersBorderVl, GlobalStripeVUMetersBorderVl)
    QUILLON_MIXER_METRIC(globalStripeSliderHt, GlobalStripeSliderHt)
    QUILLON_MIXER_METRIC(globalStripeMonitorDestionationMenuWh, GlobalStripeMonitorDestionationMenuWh)

public:
    // The logic node: the store writes and engine calls that follow the view's handling.
    class businessLogic : public mBus::Node
    {
    public:
        explicit businessLogic(AppMixerScreen *owner)
            : screen(owner)
        { }
        void receive(QDataStream &stream) override;

        AppMixerScreen *screen;
    };

    // The window title by which other screens find this one.
    static const QString WindowTitle; // "AppMixerScreen"
    // The ring capacity sent with every configuration.
    static constexpr int BufferedSamples = 14400;
    // What the monitor button says when monitoring cannot be switched on.
    static const QString MonitoringRefusedText;
    // Said when the desktop has no per-application volume tool.
    static const QString NoVolumeToolText;
    // Said when a channel window is asked for on a submix whose output is "No Output".
    static const QString NoOutputTitle;
    // Said when the engine could not show a channel's plug-in window.
    static const QString OlvaneFailedTitle;
    static const QString OlvaneFailedText;

    explicit AppMixerScreen(QWidget *parent = nullptr);
    ~AppMixerScreen() override;

    // The one mixer screen, or null before the main window made it.
    static AppMixerScreen *instance();
    // The mixer bus: this screen's view node, then its logic node.
    static mBus::Bus &mixerBus();

    // The fader law: 70 is 0 dB, 0 (and below) is silence (-100 dB).
    static float volumeToDb(float volume);
    void receive(QDataStream &stream) override;

    // Configuration and start.
    void reloadFromSettings();
    void recallSelectedSubmix();
    void applyMixConfiguration(QString destination);
    // Makes the destination current in its selector; an output that is away is listed, marked
    // offline, while it is the destination.
    void showDestination(const QString &destination, bool present);

    // Level rules.
    void applyChannelVolumes();
    void applyMuteSolo();
    void setStripSubmixMode(AppChannelStripeElement *strip, bool linked);

    // Engine events.
    void restartAudio();
    void clearLevelMaps();

    // Widget actions.
    void postChannelSettings(AppChannelHeader *header);
    void openOlvaneWindow(AppChannelStripeElement *strip);
    void openTFXWindow(AppChannelStripeElement *strip);
    void openSamplesOlvaneWindow();
    void openSamplesTFXWindow();
    // The output check of every channel window: false, after the refusal box, when the
    // selected submix plays to "No Output".
    bool selectedSubmixHasOutput();
    // The refusal box of a submix whose output is "No Output".
    static void prepareNoOutputBox(AppMessageBox &box, SubmixID submix);
    // The refusal box's picture for a submix's display text: ":/resources/no_output_" + stem.
    static QString noOutputPicture(const QString &mixText);
    void backToSetup();
    void openVolumeSettings();
    void showRightPopupMenu();

    // What the pads (PadHost) and the channel windows use of the screen.
    QString currentMixText() const override;
    QString monitorDestinationText() const override;
    ColorDialog *messageDialog() const override { return m_messageDialog; }
    AppBlockingFrame *blockingOverlay() const override { return overlay; }
    QRect padEditorArea() const override { return m_padEditorArea; }
    int currentSubmix() const { return m_currentSubmix; }
    // The T-EQ window's meters follow the level of the output it edits.
    void showOutputLevelsInEqWindow(const QString &device, const ChannelLevel &level);
    // The frameless window holding this screen, blocked while a channel window is open.
    AppCustomWindow *mainWindow() const;
    // Whether the engine's level signal reaches the meters.
    bool levelFeedConnected() const { return bool(m_levelConnection); }
    // Takes the level map of the submix on screen and moves the meters; on the engine's signal
    // this runs just before the meters' next tick.
    void takeLevels();

    // The children, in construction (stacking) order.
    AppBlockingFrame *const overlay;
    AppChannelStripeContainer *const stripContainer;
    AppSampleChannel *const sampleChannel;
    AppSamplePad *const samplePad;
    ColorVUMeter *const leftMeter;
    ColorVUMeter *const rightMeter;
    ColorSliderFloat *const outputFader;
    ColorLightButton *const monitorButton;
    QWidget *const panel1;
    QWidget *const panel2;
    AppComboBox *const currentMixSelector;
    AppComboBox *const destinationSelector;

private:
    ColorDialog *const m_messageDialog;
    businessLogic m_logic;
    int m_currentSubmix = Submix::Stream;
    bool m_levelsWaiting = false; // a taking waits for the meters' next tick

public:
    MixerScreenMetrics metrics;

    // The layout, in the order the resize computes it.
    struct Layout
    {
        QRect headerStripe, globalStripe, body, container, samples, pads;
        QRect mixerSetupButton, logo, settingsButton, menuButton;
        QRect currentMixLabel, outputLevelLabel, currentMixSelector, panel1, mixEffectsLabel, teqButton;
        QRect leftMeter, rightMeter, outputFader, monitorButton, destinationLabel, destinationSelector,
            panel2;
    };
    const Layout &layout() const { return m_rects; }

    ColorLightPushButton *const mixerSetupButton;
    ColorLightPushButton *const settingsButton;
    ColorLightPushButton *const menuButton;
    ColorButton *const teqButton;

    // The channel strips in creation order.
    const QList<AppChannelStripeContainerItem *> &strips() const { return m_strips; }
    AppChannelStripeElement *samplesStrip() const;
    // The open channel windows (null while closed).
    QPointer<QWidget> eqWindow;
    QPointer<QWidget> tfxWindow;

Q_SIGNALS:
    void screenClosed();

public Q_SLOTS:
    void onAudioDeviceLevelUpdated();
    void onSubmixEqClick();
    void onAudioDeviceOffline(QString deviceName, bool input);
    void onAudioDeviceOnline(QString deviceName, bool input);
    void onAudioOutputDeviceListChanged();
    void onAudioNotStarted(SubmixID submix, QString deviceName);
    void onStravonDeviceStatusChanged();
    void onAudioMixerRestartRequired();
    void onEqScreenClosed();
    void onTFXWindowClosed();
    void onVstWindowIsAboutToClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class businessLogic;

    // View handlers of the bus.
    void addChannel(const QString &name, const QString &device);
    void deleteAllChannels();
    void selectSubmix(const QString &text);
    void onVolume(const QString &name, float value);
    void onSamplesVolume(float value);
    void onLink(const QString &name, bool on);
    void onSamplesLink(bool on);
    void onMonitor(bool on);
    void setMeter(ColorVUMeter *left, ColorVUMeter *right, const QString &side, float db);

    AppChannelStripeContainerItem *stripByName(const QString &name) const;
    void showAndStoreMuteOrSolo(MixerCommand command, QDataStream &stream);
    void showAndStoreSamplesMuteOrSolo(MixerCommand command, QDataStream &stream);
    AppChannelStripeContainerItem *stripByDevice(const QString &device) const;
    // Posts the four meter resets and the strips' resets of the configuration routine.
    void resetMeters(const QStringList &inputs);
    // Stores one fader step, then brings the engine in line.
    void storeFaderStep(AppChannelStripeElement *strip, bool samples, const QString &name, float value);
    void connectFaderRelease(QWidget *fader);

    // Whether the level signal is connected (applyMixConfiguration connects it once).
    QMetaObject::Connection m_levelConnection;
    Layout m_rects;
    QRect m_padEditorArea;
    QList<AppChannelStripeContainerItem *> m_strips;
};
