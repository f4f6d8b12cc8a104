/*
 * A frameless, always-on-top tool window that hangs from a button: its top edge is the button's
 * top, and an upward triangle starts at the button's height above a rounded frame that holds the
 * name field and the three choosers. invoke() places and shows it, then blocks in a local event
 * loop until commit() exits that loop. commit runs on Return in the name field, on a press outside
 * the frame, or when the pointer leaves (except while the file dialog is open). commit hides the
 * popup, renames the channel when the field holds a new, valid and free name, and stores the
 * colour. Without a compositor, a mask cuts the window to the frame and the triangle; with one, a
 * shadow is drawn on a translucent background.
 */
#include "uielements/kit/ColorChannelSettingsDialog.h"

#include "common/AppTextTable.h"
#include "platform/DesktopCompositor.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/LocalLoop.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

// Keys into the text table for the three section labels; the constructor registers their default
// texts.
const QString NameLabelKey = QStringLiteral("ColorChannelSettingsDialog::Custom Name");
const QString ColorLabelKey = QStringLiteral("ColorChannelSettingsDialog::Channel Color");
const QString IconLabelKey = QStringLiteral("ColorChannelSettingsDialog::Channel Icon");

// The colour set of the single button in the duplicate-name message.
const ColorSet OkButtonColors = ColorStyle::light();

} // namespace

const QString ColorChannelSettingsDialog::DuplicateNameMessage
    = QStringLiteral("Sorry, the name you've chosen already exists.\nPlease, chose a different name.");

ColorChannelSettingsDialog::ColorChannelSettingsDialog()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , nameInput(new ColorNameInput(this))
    , colorChoser(new ColorChoser)
    , iconChoser(new ColorIconChoser)
    , iconFileChoser(new ColorIconFileChoser)
{
    kit::registerColorSet();
    // There is no valid row until findCurrent or a click selects a cell.
    iconChoser->selectedRow = -1;
    setWindowTitle(QStringLiteral("channel settings dialog"));
    setAttribute(Qt::WA_TranslucentBackground);

    nameInput->props.textColors.regular = Palette::White;
    nameInput->applyPalette();
    nameInput->show();
    connect(nameInput, &QLineEdit::returnPressed, this, &ColorChannelSettingsDialog::commit);

    // The choosers need the popup as their parent, because popupOf looks them up that way.
    for (QWidget *chooser : {static_cast<QWidget *>(colorChoser), static_cast<QWidget *>(iconChoser)})
        chooser->setParent(this);
    colorChoser->setTransparency(false);
    // The choosers paint in the frame's face colour, so they blend into the popup.
    colorChoser->props.backgroundColor = props.baseColors.faded;
    // White is used for the colour grid's check mark and for the picture grid's tint and selection
    // frame.
    colorChoser->props.lightColors.regular = Palette::White;
    iconChoser->setTransparency(false);
    iconChoser->props.backgroundColor = props.baseColors.faded;
    iconChoser->props.lightColors.regular = Palette::White;
    colorChoser->show();
    iconChoser->show();

    iconFileChoser->setParent(this);
    iconFileChoser->setTransparency(false);
    iconFileChoser->props.backgroundColor = props.baseColors.faded;
    iconFileChoser->show();

    // The colour stays the default grey until an owner assigns one.
    props.color = colorChoser->props.defaultColor;
    AppTextTable::add(NameLabelKey, QStringLiteral("Custom Name"));
    AppTextTable::add(ColorLabelKey, QStringLiteral("Channel Color"));
    AppTextTable::add(IconLabelKey, QStringLiteral("Channel Icon"));
    // Hidden until invoke shows it.
    hide();
}

ColorChannelSettingsDialog::~ColorChannelSettingsDialog()
{
    // A running invoke ends with the popup (its loop also watches the destruction).
    if (m_loop)
        m_loop->exit(0);
}

void ColorChannelSettingsDialog::setIcon(const QPixmap &picture)
{
    // The picture grid then frames the matching cell, if any, and may clear the custom path.
    props.icon = picture;
    iconChoser->findCurrent();
    update();
}

void ColorChannelSettingsDialog::placeOver(const QRect &globalButtonCoordinates)
{
    m_buttonRect = globalButtonCoordinates;
    const int windowWidth = props.width + 2 * sideMargin;
    // Centred over the button. Example: a button centred at x 300 with a window width of 220 gives
    // left 190, and the window's top is the button's top.
    setGeometry(m_buttonRect.center().x() - windowWidth / 2, m_buttonRect.top(), windowWidth, windowHeight);
    // Editing starts from the stored name.
    nameInput->setText(props.name);
    // The owner may have written the picture directly.
    iconChoser->findCurrent();
}

int ColorChannelSettingsDialog::invoke(const QRect &globalButtonCoordinates)
{
    // While a loop is running, a second invoke returns 0 at once and the popup is not moved.
    if (m_loop)
        return 0;
    placeOver(globalButtonCoordinates);
    // The shape is chosen on each invoke, so a compositor that starts or stops between invokes is
    // taken into account.
    setTranslucent(platform::compositorRunning());
    show();
    // Every exit in this file uses 0, and 0 is also returned when the loop yields no value.
    return kit::runLocalLoop(this, &m_loop).value_or(0);
}

void ColorChannelSettingsDialog::commit()
{
    // Several triggers can fire for one close (a press, then a leave), and only the first one
    // acts.
    if (isHidden())
        return;
    hide();
    // The old name is captured before the loop ends, to rename from it and to check it against the
    // store.
    const QString oldName = props.name;
    if (m_loop)
        m_loop->exit(0);
    const QString newName = nameInput->text();
    // A field the validator does not accept in full (an empty one) never becomes a name.
    if (newName != oldName && nameInput->acceptsName(newName)) {
        // Names that differ only in letter case are one channel to the store, so another
        // channel's name in any case is refused; the channel's own name in other case is not.
        if (SettingsStore::channelNameTaken(newName, oldName)
            || !SettingsStore::renameChannel(oldName, newName)) {
            // The popup is already hidden and the loop has ended; the name and the colour stay
            // unstored.
            showDuplicateNameMessage();
            return;
        }
        props.name = newName;
    }
    // The colour is stored under the new name, or under the old one when the field was unchanged
    // or not accepted.
    SettingsStore::setChannelColor(props.name, props.color);
}

void ColorChannelSettingsDialog::setTranslucent(bool on)
{
    // Unchanged values skip the mask and the repaint.
    if (m_translucent == on)
        return;
    m_translucent = on;
    applyShape();
    update();
}

void ColorChannelSettingsDialog::applyShape()
{
    // A translucent window takes its shape from painting, so any old mask is removed.
    if (m_translucent) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(m_frameRect), props.radius, props.radius);
    QPolygon triangle;
    triangle << QPoint(m_triangleRect.left() + m_triangleRect.width() / 2, m_triangleRect.top())
             << m_triangleRect.bottomRight() << m_triangleRect.bottomLeft();
    // The mask joins a polygon approximation of the rounded frame with the triangle; anything
    // outside it neither shows nor takes the mouse.
    setMask(QRegion(shape.toFillPolygon().toPolygon()) + QRegion(triangle));
}

void ColorChannelSettingsDialog::commitIfPointerOutside()
{
    // Both the cursor position and the geometry of this top-level window are in global
    // coordinates.
    if (isVisible() && !geometry().contains(QCursor::pos()))
        commit();
}

void ColorChannelSettingsDialog::showDuplicateNameMessage()
{
    ColorDialog *dialog = props.dial;
    // Without a dialog set by the owner, the refused rename shows no message.
    if (!dialog)
        return;
    // The dialog is cleared before reuse, so it shows only this text and one button.
    dialog->clear();
    dialog->setText(DuplicateNameMessage);
    dialog->addButton(QStringLiteral("Ok"), OkButtonColors);
    dialog->exec();
}

void ColorChannelSettingsDialog::resizeEvent(QResizeEvent *)
{
    const int w = QWidget::width(), h = QWidget::height();
    // The button's height comes from placeOver, which sets it before setGeometry triggers this
    // resize.
    const int hb = m_buttonRect.height();
    const int s = props.shadowRadius, m = sideMargin, t = props.topTriangleHeight, r = props.radius,
              b = props.border;
    const int left = s + m + b;
    const int column = w - 2 * left;
    // The frame starts below the button's height and the triangle, inside the shadow and side
    // margins on both sides and at the bottom.
    m_frameRect = QRect(s + m, hb + t, w - 2 * (s + m), h - hb - t - s);
    m_innerRect = m_frameRect.adjusted(r, r, -r, -r);
    // The triangle is centred when the window width is props.width + 2 × sideMargin, as placeOver
    // sets it. It is 2 pixels taller than t, so it overlaps the frame's top edge and leaves no
    // seam.
    m_triangleRect = QRect((props.width + 2 * m) / 2 - t, hb, 2 * t, t + 2);

    int y = hb + t + b;
    // Stacks each rectangle at the current y across the full column, then moves y past the
    // rectangle and its gap. Example: hb 30, t 8 and b 5 start the name label at y 43.
    const auto next = [&](QRect &target, int height, int gapAfter) {
        target = QRect(left, y, column, height);
        y += height + gapAfter;
    };
    next(m_nameLabelRect, props.labelsHeight, props.labelsBorder);
    next(m_nameInputRect, props.nameInputHeight, b);
    next(m_colorLabelRect, props.labelsHeight, props.labelsBorder);
    next(m_colorChoserRect, props.colorChoserHeight, b);
    next(m_iconLabelRect, props.labelsHeight, props.labelsBorder);
    // The picture grid's height equals the column width, so the grid is square.
    next(m_iconChoserRect, column, b);
    next(m_iconFileChoserRect, props.iconFileChoserHeight, b);

    // The frame moved, so the mask is rebuilt from the new rectangles.
    applyShape();
    nameInput->setGeometry(m_nameInputRect);
    colorChoser->setGeometry(m_colorChoserRect);
    iconChoser->setGeometry(m_iconChoserRect);
    iconFileChoser->setGeometry(m_iconFileChoserRect);
}

void ColorChannelSettingsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_translucent) {
        // Nearly invisible, but every pixel of the translucent window then takes the mouse, so
        // presses outside the frame reach the popup.
        painter.fillRect(rect(), Palette::withAlpha(Palette::Black, 1));

        PaintShadow shadow;
        shadow.rect = m_innerRect;
        shadow.color = props.shadowColor;
        shadow.alpha = props.shadowIntensivity;
        // The shadow spreads over the shadow margin plus the corner radius around the inner
        // rectangle.
        shadow.width = props.shadowRadius + props.radius;
        shadow.draw(painter);
    } else {
        // Every pixel the window shape keeps is opaque, the antialiased edges of the frame's
        // corners too.
        painter.fillRect(rect(), props.baseColors.faded);
    }

    const QColor &face = props.baseColors.faded;
    PaintPolygon triangle;
    triangle.polygon << QPoint(m_triangleRect.left() + m_triangleRect.width() / 2, m_triangleRect.top())
                     << m_triangleRect.bottomRight() << m_triangleRect.bottomLeft();
    triangle.color = face;
    triangle.draw(painter);

    kit::fillRounded(painter, m_frameRect, props.radius, face);

    // Each label is drawn in its rectangle from resizeEvent, with its text looked up by key on
    // every paint.
    const std::pair<const QRect *, const QString *> labels[] = {{&m_nameLabelRect, &NameLabelKey},
                                                                {&m_colorLabelRect, &ColorLabelKey},
                                                                {&m_iconLabelRect, &IconLabelKey}};
    for (const auto &[rect, key] : labels) {
        PaintText label(AppTextTable::text(*key));
        label.rect = *rect;
        label.color = props.textColors.regular;
        label.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        label.pixelSize = props.labelsHeight;
        label.fitPixelSize = true;
        label.draw(painter, true);
    }
}

void ColorChannelSettingsDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The triangle and the margins count as outside; while masked, a press beyond the mask does
    // not reach the window at all.
    if (!m_frameRect.contains(event->position().toPoint()))
        commit();
}

void ColorChannelSettingsDialog::enterEvent(QEnterEvent *event)
{
    // Accepted with no other effect.
    event->accept();
}

void ColorChannelSettingsDialog::leaveEvent(QEvent *event)
{
    event->accept();
    // The custom icon's file dialog takes the pointer without closing the popup.
    if (iconFileChoser->isChoosing())
        return;
    // Otherwise, leaving closes the popup through commit.
    commit();
}
