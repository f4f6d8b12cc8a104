/*
 * Paints the voice-effect window's toggle buttons, the icon and the label on top of the tfxpaint
 * helpers. Each button reads the flag inherited from TfxToggleButton to choose its colours.
 * Setters store their value and call update() for a repaint; only AppTFXOnOffButton::setOn emits
 * changed. The overlays are painted after the frame and contents, so they lie over both.
 */
#include "uielements/voicefx/AppTFXButtons.h"

#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The frame of the framed buttons: the control less 3 pixels each way, centred.
QRect frameOf(const QWidget &widget)
{
    // For example, a 120x40 control gets a 117x37 frame.
    return tfxpaint::centred(widget.rect(), widget.width() - 3, widget.height() - 3);
}

} // namespace

// AppTFXOnOffButton

AppTFXOnOffButton::AppTFXOnOffButton(QWidget *parent)
    : TfxToggleButton(parent)
{ }

void AppTFXOnOffButton::setOn(bool on)
{
    // Compared before setFlag, because afterwards the flag equals `on`. Setting the same value
    // emits nothing, and a silent switch still stores the new state.
    const bool differs = on != flag();
    setFlag(on);
    if (differs && !m_silent)
        Q_EMIT changed();
}

void AppTFXOnOffButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This frame is only 1 pixel smaller than the control, not the 3 pixels of frameOf.
    const QRect frame = tfxpaint::centred(rect(), width() - 1, height() - 1);
    tfxpaint::roundedRect(painter, frame, 5, TfxColours::darkGrey(), TfxColours::black(), 1);
    tfxpaint::overlayRect(painter, *this, frame, 5);
    // The power picture's colour shows the state: powerOn when on, black when off.
    tfxpaint::picture(painter, *this, TfxPixmaps::get(TfxPixmaps::Power), rect(), 0.6f,
                      isOn() ? TfxColours::powerOn() : TfxColours::black());
}

// AppTFXTabButton

AppTFXTabButton::AppTFXTabButton(QWidget *parent)
    : TfxToggleButton(parent)
{ }

void AppTFXTabButton::setText(const QString &text)
{
    m_text = text;
    update();
}

void AppTFXTabButton::setColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

void AppTFXTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect frame = frameOf(*this);
    // Selected inverts the look: a light grey ground with dark grey text, instead of dark grey
    // with the tab's own colour.
    tfxpaint::roundedRect(painter, frame, 7, isSelected() ? TfxColours::lightGrey() : TfxColours::darkGrey(),
                          TfxColours::darkGrey(), 3);
    // A 117x37 frame gives a text band of 97x16, since 37/2.3 = 16.09 is truncated to 16.
    const QRect textRect = tfxpaint::centred(frame, frame.width() - 20, int(frame.height() / 2.3));
    tfxpaint::fittedText(painter, m_text, textRect, isSelected() ? TfxColours::darkGrey() : m_colour,
                         Qt::AlignLeft | Qt::AlignVCenter, true);
    tfxpaint::overlayRect(painter, *this, frame, 7);
}

// AppTFXVoiceFxButton

AppTFXVoiceFxButton::AppTFXVoiceFxButton(QWidget *parent)
    : TfxToggleButton(parent)
{ }

void AppTFXVoiceFxButton::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void AppTFXVoiceFxButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The overlay is an ellipse over the whole rect, so the control paints as a round button.
    tfxpaint::picture(painter, *this, m_pixmap, rect(), 1.0f,
                      isChecked() ? TfxColours::white() : TfxColours::black());
    tfxpaint::overlayEllipse(painter, *this, rect());
}

// AppTFXVoiceFxRobotButton

AppTFXVoiceFxRobotButton::AppTFXVoiceFxRobotButton(QWidget *parent)
    : TfxToggleButton(parent)
{ }

void AppTFXVoiceFxRobotButton::setText(const QString &text)
{
    m_text = text;
    update();
}

void AppTFXVoiceFxRobotButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect frame = frameOf(*this);
    // Selected fills and outlines the frame in light grey; unselected shows a black ground with a
    // dim grey outline and text.
    tfxpaint::roundedRect(painter, frame, 7, isSelected() ? TfxColours::lightGrey() : TfxColours::black(),
                          isSelected() ? TfxColours::lightGrey() : TfxColours::dimGrey(), 3);
    // A 117x37 frame gives a centred 97x14 text band, since 37/2.5 = 14.8 is truncated to 14.
    const QRect textRect = tfxpaint::centred(frame, frame.width() - 20, int(frame.height() / 2.5));
    tfxpaint::fittedText(painter, m_text, textRect,
                         isSelected() ? TfxColours::black() : TfxColours::dimGrey(), Qt::AlignCenter, true);
    tfxpaint::overlayRect(painter, *this, frame, 7);
}

// AppTFXIcon

AppTFXIcon::AppTFXIcon(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppTFXIcon::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void AppTFXIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tfxpaint::picture(painter, *this, m_pixmap, rect(), 1.0f);
}

// AppTFXLabel

AppTFXLabel::AppTFXLabel(QWidget *parent)
    : QWidget(parent)
    , m_colour(TfxColours::black())
{
    // Like the icon, the label lets clicks through to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppTFXLabel::setText(const QString &text)
{
    m_text = text;
    update();
}

void AppTFXLabel::setColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

void AppTFXLabel::setBold()
{
    m_bold = true;
    update();
}

void AppTFXLabel::setAlignLeft()
{
    // Only the horizontal alignment changes; the text stays vertically centred.
    m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    update();
}

void AppTFXLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    tfxpaint::fittedText(painter, m_text, rect(), m_colour, m_alignment, m_bold);
}
