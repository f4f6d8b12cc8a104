#pragma once

#include "common/AudioTypes.h"

#include <QRecursiveMutex>
#include <QString>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AppVstScreen;

// The plug-in window's title-bar button: its picture drawn white on the title bar colour,
// red while the mouse is over it.
class AppVstScreenTitleButton : public juce::Button
{
public:
    AppVstScreenTitleButton(const juce::String &name, const QString &resource, float scale);

    void setScale(float scale);
    float scale() const { return m_scale; }
    const juce::Image &image() const { return m_image; }

protected:
    void paintButton(juce::Graphics &g, bool highlighted, bool down) override;

private:
    juce::Image m_image;
    float m_scale = 1.0f;
};

// The plug-in window's look: a dark title bar with the running-man icon, the title and a
// close button, all scaled by the monitor's DPI scale; no border.
class AppVstScreenLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int TitleBarHeight = 30; // × scale
    static constexpr int ButtonWidth = 30; // × scale

    explicit AppVstScreenLookAndFeel(AppVstScreen *window);

    // Stores the scale here and in every title-bar button that exists.
    void setScale(float scale);
    float scale() const { return m_scale; }
    void setButtonHover(bool hover) { m_buttonHover = hover; }
    bool buttonHover() const { return m_buttonHover; }

    juce::Button *createDocumentWindowButton(int buttonType) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow &window, juce::Graphics &g, int w, int h,
                                    int titleSpaceX, int titleSpaceW, const juce::Image *icon,
                                    bool drawTitleTextOnLeft) override;
    void positionDocumentWindowButtons(juce::DocumentWindow &window, int titleBarX, int titleBarY,
                                       int titleBarW, int titleBarH, juce::Button *minimiseButton,
                                       juce::Button *maximiseButton, juce::Button *closeButton,
                                       bool positionTitleBarButtonsOnLeft) override;
    void drawResizableWindowBorder(juce::Graphics &, int, int, const juce::BorderSize<int> &,
                                   juce::ResizableWindow &) override
    { }

    // The title text as the title bar draws it: (w − 36 s) by 15 s pixels, white, elided.
    static juce::Image renderTitleText(const juce::String &title, int windowWidth, float scale);
    // The tinted icon on the title bar's colour, 30 s by 30 s pixels.
    static juce::Image renderIcon(float scale, juce::Colour background);

private:
    bool m_buttonHover = false;
    AppVstScreen *m_window = nullptr; // not owned
    float m_scale = 1.0f;
    // Created here, owned by the window.
    AppVstScreenTitleButton *m_closeButton = nullptr;
    AppVstScreenTitleButton *m_minimiseButton = nullptr;
    AppVstScreenTitleButton *m_maximiseButton = nullptr;
};

// The top-level window that shows a hosted plug-in instance's editor. It lives on the engine
// thread (JUCE's message thread while the mixer runs): every operation here runs there except
// setMoveRequest, which the GUI thread calls and a 333 ms timer applies. It follows the DPI of
// its monitor, keeps itself on screen, and saves the instance's state when it is deleted.
class AppVstScreen : public juce::DocumentWindow, private juce::Timer
{
public:
    static constexpr int TimerPeriodMs = 333;
    // A window with less of its area than this (percent) on its monitor's work area is moved
    // back.
    static constexpr int MinimumVisiblePercent = 20;

    // The instance must have an active editor; the window takes it as its owned content.
    AppVstScreen(const juce::String &title, VstWindowCallbacks *windowCallbacks,
                 juce::AudioProcessor *instance, int x, int y, const QString &deviceName, SubmixID submix);
    ~AppVstScreen() override;

    void updatePlacement(int x, int y, bool move, bool keepOnMonitor, bool repaintWindow, bool raise);
    // The monitor's DPI ÷ 96; 1.0 while the window has no native window.
    float getDpiScale() const;
    float scale() const { return m_scale; }

    // GUI thread (under the engine lock and the mixer's window lock): remembers a move for
    // the timer. A pending request that asks to move keeps asking; the last position wins.
    void setMoveRequest(int x, int y, bool moveToCoords);

    juce::AudioProcessor *instance() const { return m_instance; }
    const QString &deviceName() const { return m_deviceName; }
    SubmixID submix() const { return m_submix; }
    AppVstScreenLookAndFeel &lookAndFeel() { return *m_lookAndFeel; }

    // True when less than MinimumVisiblePercent of `window` lies on `workArea`. Both edge
    // pixels of each rectangle count (width = right − left + 1).
    static bool isMostlyOffMonitor(juce::Rectangle<int> workArea, juce::Rectangle<int> window);

    // Where the window's DPI comes from: by default the display JUCE puts the window on,
    // divided by the scale JUCE's peer already renders with (so the window never scales
    // twice). Tests simulate monitors through it; an empty function restores the default.
    using DpiSource = std::function<double(const AppVstScreen &)>;
    static void setDpiSource(DpiSource source);

    void mouseMove(const juce::MouseEvent &event) override;
    void mouseEnter(const juce::MouseEvent &event) override;
    void mouseExit(const juce::MouseEvent &event) override;
    void mouseUp(const juce::MouseEvent &event) override;
    void mouseDown(const juce::MouseEvent &event) override;
    void focusGained(FocusChangeType cause) override;
    void moved() override;
    int getDesktopWindowStyleFlags() const override { return 0; }
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    void closeButtonPressed() override;

    virtual void updateButtonHover(const juce::MouseEvent &event);

private:
    void timerCallback() override;
    // Re-applies the DPI scale when it changed: title bar, buttons and the editor.
    void applyDpiScale();
    void applyScale(float scale);

    // Guards the pending move request and the timer (engine thread and GUI thread).
    QRecursiveMutex m_moveLock;
    std::unique_ptr<AppVstScreenLookAndFeel> m_lookAndFeel;
    VstWindowCallbacks *m_windowCallbacks = nullptr; // not owned
    juce::AudioProcessorEditor *m_editor = nullptr; // owned as the window's content
    juce::AudioProcessor *m_instance = nullptr; // owned by the device object, outlives the window
    QString m_deviceName;
    SubmixID m_submix = Submix::None;
    // Engine thread only.
    float m_scale = 1.0f;
    // Written by the GUI thread, read by the engine thread's timer, under m_moveLock.
    int m_pendingX = 0;
    int m_pendingY = 0;
    bool m_movePending = false;
    bool m_pendingMoveToCoords = false;
};
