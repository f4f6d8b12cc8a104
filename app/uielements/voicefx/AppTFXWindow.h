#pragma once

// The voice-effect window of one channel in one submix: a frameless child window whose only
// content is the channel's AppTFXWidget. The mixer screen creates it, shows its own blocking
// overlay meanwhile and deletes the window when it reports screenClosed.

#include "common/AudioTypes.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QPointer>

class AppTFXWindow : public AppCustomWindow
{
    Q_OBJECT

public:
    // The content's smallest and placement size; the frame adds its margins and title bar.
    static constexpr QSize ContentSize{609, 533};
    static constexpr float Ratio = 1.1450381f;

    // channelName is what the title shows, channelKey the name the engine and the store know
    // ("Samples" for both on the Samples strip).
    AppTFXWindow(SubmixID submix, const QString &channelName, const QString &channelKey,
                 QWidget *parent = nullptr);
    ~AppTFXWindow() override;

    // "Channel Name: " + name + " (" + the submix's display text + ")".
    static QString title(SubmixID submix, const QString &channelName);

    AppTFXWidget *widget() const { return m_widget; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<AppTFXWidget> m_widget;
    bool m_closed = false;
};
