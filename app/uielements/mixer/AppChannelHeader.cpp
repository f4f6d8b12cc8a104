/*
 * Lays out, paints and handles the tooltip and clicks of the channel header tile. resizeEvent
 * derives every drawing and hit rectangle from props and the widget size, and paintEvent,
 * updateToolTip and mouseReleaseEvent only read those rectangles, so a geometry prop changed later
 * shows at the next resize. Name, icon and colour are read from and written to the settings
 * popup's props, while the device name and state live in the header itself. Each setter schedules
 * a repaint.
 */
#include "uielements/mixer/AppChannelHeader.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/base/AppHints.h"
#include "uielements/kit/LayoutRecords.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

const QColor OfflineColor = Palette::Grey51;
const QColor OfflineDevnameColor = Palette::Red;
const QString EmptyText = QStringLiteral("--");
// Passed as the scale of the icon pixmap inside its rectangle.
constexpr float IconScale = 0.7f;

} // namespace

AppChannelHeader::AppChannelHeader(QWidget *parent)
    : kit::HoverWidget(parent)
    , m_settingsDialog(std::make_unique<ColorChannelSettingsDialog>())
{
    kit::registerColorSet();
    // The three pictures are loaded per header; defaultIcon is painted whenever the channel's own
    // icon is null.
    props.defaultIcon = QPixmap(QStringLiteral(":/resources/cube.png"));
    props.editIndicator = QPixmap(QStringLiteral(":/resources/pencil.png"));
    props.removeIndicator = QPixmap(QStringLiteral(":/resources/cross.png"));
    // Starts empty; the real text is set by updateToolTip each time Qt asks for a tooltip.
    setToolTip(QString());
}

AppChannelHeader::~AppChannelHeader() = default;

void AppChannelHeader::setColor(const QColor &value)
{
    m_settingsDialog->props.color = value;
    update();
}

void AppChannelHeader::setIcon(const QPixmap &value)
{
    m_settingsDialog->setIcon(value);
    update();
}

void AppChannelHeader::setName(const QString &value)
{
    m_settingsDialog->props.name = value;
    update();
}

void AppChannelHeader::setDevname(const QString &value)
{
    m_devname = value;
    update();
}

void AppChannelHeader::setState(AppChannelState value)
{
    m_state = value;
    update();
}

bool AppChannelHeader::event(QEvent *event)
{
    // The text is chosen from the pointer position at the moment of the request, before the base
    // class shows it.
    if (event->type() == QEvent::ToolTip)
        updateToolTip(static_cast<QHelpEvent *>(event)->pos());
    return kit::HoverWidget::event(event);
}

void AppChannelHeader::updateToolTip(const QPoint &position)
{
    // A mark's hint wins only when the mark is enabled and has a hint key; with editEnable false,
    // hovering the pencil's corner shows the device name instead.
    if (props.editEnable && !props.editHint.isEmpty() && m_editIndicatorRect.contains(position))
        setToolTip(AppHints::hint(props.editHint));
    else if (props.removeEnable && !props.removeHint.isEmpty() && m_removeIndicatorRect.contains(position))
        setToolTip(AppHints::hint(props.removeHint));
    else
        setToolTip(AppHints::hintIfEnabled(m_devname));
}

void AppChannelHeader::resizeEvent(QResizeEvent *)
{
    // With radius 5 and 20x20 marks on a 96-wide header, r / 2 is 2, so the pencil sits at (2,2)
    // and the cross at x = 96 - 2 - 20 = 74.
    const int r = props.radius;
    m_editIndicatorRect = QRect(QPoint(r / 2, r / 2), props.editIndicatorSize);
    m_removeIndicatorRect = QRect(QPoint(width() - r / 2 - props.removeIndicatorSize.width(), r / 2),
                                  props.removeIndicatorSize);

    const QRect inner = rect().adjusted(r, r, -r, -r);
    // With the default 86-pixel height the inner area is 76 high and the icon side 76 - 30 - 5 =
    // 41, leaving two 15-pixel text lines and the gap below the icon.
    const int side = inner.height() - 2 * props.fontSize - props.iconBorder;
    m_iconRect = QRect(0, 0, side, side);
    PaintPlacement icon(&m_iconRect);
    icon.area = inner;
    icon.vAlign = Qt::AlignTop;
    icon.hAlign = Qt::AlignCenter;
    icon.apply();

    m_nameRect = QRect(0, 0, inner.width(), props.fontSize);
    RectAnchor name;
    name.target = &m_nameRect;
    name.anchor = m_iconRect;
    name.vGap = props.iconBorder;
    name.alignment = Qt::AlignCenter;
    name.placeBelow();

    // The device name right under the name, centred on the icon like it.
    m_devnameRect = m_nameRect.translated(0, m_nameRect.height());
}

void AppChannelHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is filled without antialiasing, the rounded tile with it; an offline tile is
    // grey instead of the channel colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool online = m_state == ChannelState::Online;
    kit::fillRounded(painter, rect(), props.radius, online ? color() : OfflineColor);

    const float ratio = kit::devicePixelRatio(this);
    PaintPixmap picture(icon().isNull() ? props.defaultIcon : icon());
    picture.rect = m_iconRect;
    picture.scale = IconScale;
    picture.draw(painter, ratio, true);

    const QColor &contrast = props.lightContrastColors.regular;
    // Marks are drawn only while hovered, but mouseReleaseEvent tests their rectangles without
    // checking hover.
    if (isHovered() && props.editEnable)
        kit::drawPicture(painter, this, props.editIndicator, m_editIndicatorRect,
                         props.editIndicatorScaleFactor, contrast);
    if (isHovered() && props.removeEnable)
        kit::drawPicture(painter, this, props.removeIndicator, m_removeIndicatorRect,
                         props.removeIndicatorScaleFactor, contrast);

    const QString shownName = name();
    // An empty name or device name is drawn as "--".
    PaintText nameText(shownName.isEmpty() ? EmptyText : shownName);
    nameText.rect = m_nameRect;
    nameText.color = contrast;
    nameText.bold = true;
    nameText.fitPixelSize = true;
    // Names and devices that differ only at the end ("Virtual Input A" to "F") keep their end.
    nameText.elide = true;
    nameText.elideMiddle = true;
    nameText.draw(painter, true);

    PaintText devnameText(m_devname.isEmpty() ? EmptyText : m_devname);
    devnameText.rect = m_devnameRect;
    // Only the device name changes colour offline, to red; the name stays in the contrast colour.
    devnameText.color = online ? contrast : OfflineDevnameColor;
    devnameText.fitPixelSize = true;
    devnameText.elide = true;
    devnameText.elideMiddle = true;
    devnameText.draw(painter, true);
}

void AppChannelHeader::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint position = event->position().toPoint();
    // The popup's loop keeps delivering engine signals: a device change reloads the screen,
    // which deletes the strip with this header (and the popup) while the loop runs. The
    // receivers of edit may reload a screen as well. Past either, go on only while alive.
    const QPointer<AppChannelHeader> alive(this);
    // The popup receives the tile's global rectangle; after it returns, the header shows the
    // values it left in its props.
    if (props.editEnable && m_editIndicatorRect.contains(position)) {
        const QRect global(mapToGlobal(rect().topLeft()), mapToGlobal(rect().bottomRight()));
        m_settingsDialog->invoke(global);
        if (!alive)
            return;
        Q_EMIT edit(this);
        if (!alive)
            return;
        // Parent and header are both repainted after a completed edit.
        if (QWidget *parent = parentWidget())
            parent->update();
        update();
    }
    // Tested after the edit branch, not instead of it; with radius 5 and 20-wide marks the two
    // rectangles are disjoint for any header at least 44 wide, so one release hits at most one
    // mark.
    if (props.removeEnable && m_removeIndicatorRect.contains(position))
        Q_EMIT remove(this);
}
