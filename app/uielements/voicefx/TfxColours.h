#pragma once

// The colours of the voice-effect controls, each named once.

#include <QColor>

struct TfxColours
{
    static QColor black() { return QColor::fromRgb(0x000000); }
    static QColor white() { return QColor::fromRgb(0xFFFFFF); }
    // Menu button ground.
    static QColor menuButtonGround() { return QColor::fromRgb(0x181818); }
    // List and panel ground, name editor ground and its selected text.
    static QColor listGround() { return QColor::fromRgb(0x222222); }
    // Highlights, frames, ticks and grooves.
    static QColor darkGrey() { return QColor::fromRgb(0x333333); }
    // List texts, separators, the robot buttons' idle outline.
    static QColor dimGrey() { return QColor::fromRgb(0x696969); }
    // Bright texts, the selected tab and robot button, the knob's indicator.
    static QColor lightGrey() { return QColor::fromRgb(0xC3C3C3); }
    static QColor sliderHandle() { return QColor::fromRgb(0xD9D9D9); }
    static QColor powerOn() { return QColor::fromRgb(0x9CCC56); }
    static QColor nameEditorHighlight() { return QColor::fromRgb(0x0CCC56); }
    // The tabs' own colours; the voice-effect orange also fills the sliders and the mode captions.
    static QColor reverb() { return QColor::fromRgb(0xA276B3); }
    static QColor delay() { return QColor::fromRgb(0x64CBE5); }
    static QColor telephone() { return QColor::fromRgb(0x4EB96C); }
    static QColor voiceFx() { return QColor::fromRgb(0xF0582A); }
    // The dimming overlays: an inactive control, and an active one under the pointer.
    static QColor inactiveOverlay() { return withAlpha(0x000000, 64); }
    static QColor hoverOverlay() { return withAlpha(0xFFFFFF, 64); }

private:
    static QColor withAlpha(QRgb rgb, int alpha)
    {
        QColor colour = QColor::fromRgb(rgb);
        colour.setAlpha(alpha);
        return colour;
    }
};
