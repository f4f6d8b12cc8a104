#pragma once

// The mixer setup screen: the user decides here which devices feed the virtual mixer. It
// shows the title, the channel strip with the "Manage Presets" and "Reset Channel
// Names/Icons" links, the device strip with "Refresh", and "Start Mixing". The strips are
// AppMixSetupScreenTiles.h, the model behind them the Logic (AppMixerSetupScreenLogic.h), the
// overlay of "Manage Presets" the presets dialog. One screen per program run.
//
// Files: AppMixerSetupScreen.cpp (the screen), AppMixerSetupScreenLogic.cpp (the logic),
// AppMixSetupScreenTiles.cpp (tiles, items, strips, drag payload).

#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/mixer/AppMixSetupScreenTiles.h"
#include "uielements/mixer/AppMixerSetupScreenLogic.h"
#include "uielements/mixer/AppPresetsDialog.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>

class AppMixerSetupScreen : public QWidget
{
    Q_OBJECT

public:
    using Logic = AppMixerSetupScreenLogic;
    using DeviceRecord = AppMixerSetupScreenDeviceRecord;

    static const QString NoChannelText; // "At least one input device must be selected"

    explicit AppMixerSetupScreen(QWidget *parent = nullptr);
    ~AppMixerSetupScreen() override;

    // The screen of this run, or null.
    static AppMixerSetupScreen *instance();

    int outerMargin = 40;
    int titleHeight = 40;
    int textHeight = 15;
    int mixItemsHeight = 116;
    int devicesHeight = 96;
    int startButtonHeight = 40;
    int spacing = 10;
    QPixmap background;
    ColorButton startButton;
    ColorButton manageButton;
    ColorButton resetButton;
    ColorButton refreshButton;
    AppMixSetupScreenMixItemContainer mixItemContainer;
    AppMixSetupScreenDeviceContainer deviceContainer;
    Logic logic;
    AppPresetsDialog presetsDialog;
    ColorDialog messageDialog;

    QRect titleRect() const { return m_titleRect; }
    QRect channelLabelRect() const { return m_channelLabelRect; }
    QRect deviceLabelRect() const { return m_deviceLabelRect; }

    // "Start Mixing": with no stored channel the warning waits in the message dialog and the
    // screen stays; otherwise the screen closes and emits screenClosed.
    void startMixing();
    // Fills the warning without waiting (the screenshot program shows it so).
    void prepareNoChannelMessage();

Q_SIGNALS:
    void screenClosed();
    void mixerConfigurationUpdated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

public:
    // Runs an operation of the "Refresh" and "Reset Channel Names/Icons" links: the wait
    // cursor while it runs, the arrow cursor afterwards.
    static void runWithWaitCursor(const std::function<void()> &operation);

private:
    void showStoredLooksOnTiles();

    QRect m_titleRect;
    QRect m_channelLabelRect;
    QRect m_manageRect;
    QRect m_resetRect;
    QRect m_mixItemsRect;
    QRect m_deviceLabelRect;
    QRect m_devicesRect;
    QRect m_refreshRect;
    QRect m_startRect;
};
