#pragma once

// The pad editor's hotkey field: shows the pad's chord, and records a new one after a click on
// its clear icon. The first key release ends the capture and completes the chord; a modifier
// alone is never kept.

#include "uielements/kit/HoverWidget.h"
#include "uielements/samplepads/PadEditorStyle.h"

#include <QPixmap>
#include <QRect>

struct AppSampleHotkeySelectorProperties : ColorStyle
{
    AppSampleHotkeySelectorProperties()
    {
        baseColors.regular = PadEditorColours::field();
        baseColors.faded = PadEditorColours::field();
        // The capture's green, which the field fills itself with while it records.
        lightColors.regular = ColorStyle::green().regular;
    }
    int fontSize = 15; // the text line's height and the icon's side
    int spacing = 5;
    QPixmap icon;
    int modifier = 0;
    int hotkey = 0x01FFFFFF;
};

class AppSampleHotkeySelector : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, fontSize, FontSize)
    QUILLON_KIT_PROPERTY(QPixmap, icon, Icon)
    QUILLON_KIT_PROPERTY(int, modifier, Modifier)
    QUILLON_KIT_PROPERTY(int, hotkey, Hotkey)

public:
    explicit AppSampleHotkeySelector(QWidget *parent = nullptr);

    AppSampleHotkeySelectorProperties props;

    // True from the click on the clear icon until the capture ends.
    bool isCapturing() const { return m_capturing; }
    QRect textRect() const { return m_textRect; }
    QRect iconRect() const { return m_iconRect; }
    // The text the field shows for its chord.
    QString chordText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void endCapture();

    QRect m_textRect;
    QRect m_iconRect;
    bool m_capturing = false;
};
