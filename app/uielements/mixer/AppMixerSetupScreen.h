#pragma once

// PLACEHOLDER until the mixer setup screen is built: the least widget that takes the setup
// screen's place in the main window, with the interface the main window uses (its logic's
// refreshDevices and loadFromSettings, the screenClosed and mixerConfigurationUpdated
// signals). The setup screen's own issue replaces this file.

#include <QWidget>

class ColorButton;

class AppMixerSetupScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AppMixerSetupScreen(QWidget *parent = nullptr);

    // The screen's model (here: counts the calls).
    class Logic
    {
    public:
        explicit Logic(AppMixerSetupScreen *screen)
            : m_screen(screen)
        { }
        // Refreshes the device tiles from the system's devices.
        void refreshDevices();
        // Rebuilds the channel items from the stored mixer layout.
        void loadFromSettings();

        int refreshCount() const { return m_refreshes; }
        int loadCount() const { return m_loads; }

    private:
        AppMixerSetupScreen *m_screen;
        int m_refreshes = 0;
        int m_loads = 0;
    };

    Logic &logic() { return m_logic; }
    // "Start Mixing": with at least one channel stored the screen closes and says so.
    void startMixing();

Q_SIGNALS:
    void screenClosed();
    void mixerConfigurationUpdated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Logic m_logic;
    ColorButton *m_startButton = nullptr;
};
