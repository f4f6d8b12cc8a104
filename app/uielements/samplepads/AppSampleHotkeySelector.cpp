/*
 * Records a pad's hotkey chord from the keyboard. A click on the icon starts a capture: it clears
 * the chord and takes the focus. Presses then set one modifier or one key, and the first real key
 * release, Escape, Return or a loss of focus ends the capture. A chord with no key drops its
 * modifier, and the field paints in its capture colours while recording.
 */
#include "uielements/samplepads/AppSampleHotkeySelector.h"

#include "settings/SamplePadSettings.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>

namespace {

// The keys a chord may end in are the same Space, digits, letters and F1 to F12 that the hotkey
// poll reads, so any captured key can be matched later.
bool isChordKey(int key)
{
    return key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9)
        || (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
}

} // namespace

AppSampleHotkeySelector::AppSampleHotkeySelector(QWidget *parent)
    : kit::HoverWidget(parent)
{
    kit::registerColorSet();
    props.icon = QPixmap(QStringLiteral(":/resources/cross.png"));
    // The field takes the focus only from a click on its icon.
    setFocusPolicy(Qt::NoFocus);
}

QString AppSampleHotkeySelector::chordText() const
{
    const bool hasKey = props.hotkey != SamplePadSettings::NoHotkey;
    // With no key only the modifier is shown, and with no modifier only the key. When both are
    // empty the placeholder shows, as it does right after a capture starts.
    int combined = 0;
    if (hasKey && props.modifier != 0)
        combined = props.modifier | props.hotkey;
    else if (!hasKey)
        combined = props.modifier;
    else
        combined = props.hotkey;
    const QString text = combined ? QKeySequence(combined).toString(QKeySequence::PortableText) : QString();
    return text.isEmpty() ? QStringLiteral("Press key...") : text;
}

void AppSampleHotkeySelector::endCapture()
{
    m_capturing = false;
    clearFocus();
    update();
}

void AppSampleHotkeySelector::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (!m_capturing)
        return;
    // Keypad digits arrive with the digit codes and the keypad modifier: captured as digits.
    const int key = event->key();
    switch (key) {
    // Escape and Return end the capture with the chord as it stands; with the keypad modifier they
    // fall through and clear it.
    case Qt::Key_Escape:
    case Qt::Key_Return:
        if (!(event->modifiers() & Qt::KeypadModifier)) {
            endCapture();
            return;
        }
        break;
    // Each modifier press replaces the one before, so Control then Shift keeps only Shift. The key
    // already chosen stays.
    case Qt::Key_Control:
        props.modifier = AppSampleHotkeys::ControlBit;
        update();
        return;
    case Qt::Key_Alt:
        props.modifier = AppSampleHotkeys::AltBit;
        update();
        return;
    case Qt::Key_Shift:
        props.modifier = AppSampleHotkeys::ShiftBit;
        update();
        return;
    default:
        if (isChordKey(key)) {
            // A later chord key replaces this one, since the capture stays open until a release.
            props.hotkey = key;
            update();
            return;
        }
    }
    // Any other key, the keypad's Enter included, clears the chord.
    props.modifier = 0;
    props.hotkey = SamplePadSettings::NoHotkey;
    endCapture();
}

void AppSampleHotkeySelector::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // Auto-repeat releases arrive while the key is still held, so they must not end the capture.
    // For example, Control down, A down, A up gives Control plus A, while Control down, Control up
    // leaves no chord.
    if (!m_capturing || event->isAutoRepeat())
        return;
    if (props.hotkey == SamplePadSettings::NoHotkey)
        props.modifier = 0;
    endCapture();
}

void AppSampleHotkeySelector::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus ends a capture as a release does: a modifier alone would otherwise fire
    // on every press of that modifier in any program.
    if (m_capturing) {
        if (props.hotkey == SamplePadSettings::NoHotkey)
            props.modifier = 0;
        m_capturing = false;
        update();
    }
    QWidget::focusOutEvent(event);
}

void AppSampleHotkeySelector::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    // The hit test includes the icon's right and bottom edges; a click elsewhere on the field does
    // nothing.
    if (!(at.x() >= m_iconRect.left() && at.x() <= m_iconRect.right() && at.y() >= m_iconRect.top()
          && at.y() <= m_iconRect.bottom()))
        return;
    // The widget can be deleted while tellUserOnce runs, and the guard keeps the capture from
    // touching it afterwards.
    const QPointer<AppSampleHotkeySelector> alive(this);
    // Where the desktop gives no global keyboard, the user learns it once, here.
    AppSampleHotkeys::instance()->tellUserOnce();
    if (!alive)
        return;
    m_capturing = true;
    setFocus(Qt::MouseFocusReason);
    props.hotkey = SamplePadSettings::NoHotkey;
    props.modifier = 0;
    update();
}

void AppSampleHotkeySelector::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    // With a width of 200, spacing 5 and font size 15, the text spans x 5 to 174 and the icon 180
    // to 194, leaving a 5 pixel margin on the right.
    m_textRect = QRect(props.spacing, (height() - props.fontSize) / 2, w - 3 * props.spacing - props.fontSize,
                       props.fontSize);
    m_iconRect
        = QRect(m_textRect.right() + props.spacing + 1, m_textRect.top(), props.fontSize, props.fontSize);
    QWidget::resizeEvent(event);
}

void AppSampleHotkeySelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is filled with antialiasing off; it is turned on only for the text and icon.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), m_capturing ? props.lightColors.regular : props.baseColors.faded);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const QColor ink = m_capturing ? props.lightContrastColors.regular
                                   : (isHovered() ? props.textColors.regular : props.textColors.faded);
    PaintText text(chordText());
    text.rect = m_textRect;
    text.color = ink;
    text.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    text.fitPixelSize = true;
    text.draw(painter, true);
    kit::drawPicture(painter, this, props.icon, m_iconRect, 0.7f, ink);
}

bool AppSampleHotkeySelector::event(QEvent *event)
{
    // On a tooltip request the field's hint is applied first, then normal handling shows it.
    if (event->type() == QEvent::ToolTip)
        kit::applyHintTooltip(this, QStringLiteral("mixerScreen/sample/hotkeySelector"));
    return QWidget::event(event);
}
