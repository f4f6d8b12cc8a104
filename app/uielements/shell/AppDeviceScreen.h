#pragma once

// The screen that covers the main window while the Tovalo Stravon is absent: a swirl
// background, the request to connect the device and a turning spinner. When the device has not
// come back ten seconds after enable(), the text changes to the advice to re-plug the cable.

#include <QMovie>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class AppDeviceScreenSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit AppDeviceScreenSpinner(QWidget *parent = nullptr);

    static constexpr int Side = 56;

    QMovie &movie() { return m_movie; }

public Q_SLOTS:
    void onFrameChange(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie m_movie;
};

class AppDeviceScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AppDeviceScreen(QWidget *parent = nullptr);
    ~AppDeviceScreen() override;

    static const QString NoDeviceKey; // "AppDeviceScreen::NoDevice"
    static const QString RepeatKey; // "AppDeviceScreen::Repeat"
    static constexpr int AdviceDelayMs = 10000;

    QString text() const { return m_text; }
    QTimer &timer() { return m_timer; }
    AppDeviceScreenSpinner *spinner() const { return m_spinner; }
    // The background scaled for the current size and device pixel ratio (null before the
    // first paint), and the ratio it was made for.
    const QPixmap *cachedBackground() const { return m_cache.get(); }
    double cacheDevicePixelRatio() const { return m_cacheRatio; }

public Q_SLOTS:
    // Shows the connect text, starts the spinner and the ten seconds, raises and shows the screen.
    void enable();
    // Stops the timer and the spinner and hides the screen.
    void disable();
    // The ten seconds are over: the advice text.
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    std::unique_ptr<QPixmap> m_cache;
    double m_cacheRatio = 0.0;
    AppDeviceScreenSpinner *m_spinner = nullptr;
    QString m_text;
    QTimer m_timer;
};
