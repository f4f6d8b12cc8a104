#pragma once

// The first-run screen: asks the user to connect the audio devices and leads on to the mixer
// set-up with Next. Building it stores the first-run defaults (the factory mixer presets with
// the default channel layout, the factory sample pads, the application settings) and creates
// the application folder.

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class ColorButton;

class AppStartupScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AppStartupScreen(QWidget *parent = nullptr);
    ~AppStartupScreen() override;

    static const QString PoweredByKey; // "AppStartupScreen::PoweredBy::Text"
    static const QString ConnectDevicesKey; // "AppStartupScreen::ConnectDevices::Text"
    static const QString NextButtonKey; // "AppStartupScreen::NextBtn::Text"

    // The application folder of a first run: the Documents folder and "/Tovalo Quillon".
    static QString defaultAppFolder();
    // Writes the first-run defaults into a store that has no current mixer layout, and makes
    // sure the stored application folder exists (with its parents). A store that already
    // holds a layout (a second start-up screen, or migrated settings) keeps its data. The
    // defaults are written in one batch: one write of the settings file.
    static void writeFirstRunDefaults();

    ColorButton *nextButton() const { return m_nextButton; }
    QRect emblemRect() const { return m_emblemRect; }
    QRect logoRect() const { return m_logoRect; }
    QRect textRect() const { return m_textRect; }
    QRect buttonRect() const { return m_buttonRect; }

Q_SIGNALS:
    void screenClosed();

public Q_SLOTS:
    // Next: the start-up screen is done (currentScreen 1); the screen closes and says so.
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    QRect m_emblemRect;
    QRect m_logoRect;
    QRect m_textRect;
    QRect m_buttonRect;
    ColorButton *m_nextButton = nullptr;
};
