/*
 * Implements a menu button that opens a frameless, always-on-top popup of entries, with submenus
 * hanging off some entries. The button holds its popup in m_popup: ensureMenu() creates it on
 * first use, and a release shows it under the button. The popup keeps its entries in a list, and
 * each entry points back to the button (owner) and to its popup (menu). Entries report picks
 * through clicked, checked and unchecked. The popup's busy counter marks a running handler, so
 * deleteMenu() defers deletion until control is back in the event loop. Leave handlers compare
 * QCursor::pos() with widget geometry to tell a move into a neighbouring popup from leaving the
 * menu.
 */
#include "uielements/kit/ColorMenu.h"

#include "uielements/PaintPrimitives.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Qt resource paths, loaded into the icon properties by the constructor.
const QString MenuOpenedPicture = QStringLiteral(":/resources/menu_opened.png");
const QString MenuClosedPicture = QStringLiteral(":/resources/menu_closed.png");
const QString CheckPicture = QStringLiteral(":/resources/check.png");
const QString SubmenuPicture = QStringLiteral(":/resources/submenu.png");

// The pointer's global position of a leave event (leave events carry none).
QPoint pointerNow()
{
    return QCursor::pos();
}

// Follows parentMenu links up to the root popup. An Action pick hides that root popup.
ColorMenu::Menu *topMenu(ColorMenu::Menu *menu)
{
    while (menu->parentMenu)
        menu = menu->parentMenu;
    return menu;
}

void drawCaption(QPainter &painter, const QString &caption, const QRect &rect, const QColor &color,
                 int pixelSize, bool elideMiddle = false)
{
    PaintText text(caption);
    text.rect = rect;
    text.color = color;
    text.pixelSize = pixelSize;
    text.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    text.elide = true;
    text.elideMiddle = elideMiddle;
    text.draw(painter, true);
}

} // namespace

// ColorMenu

ColorMenu::ColorMenu(QWidget *parent)
    : kit::HoverWidget(parent)
{
    kit::registerColorSet();
    props.buttonMenuOpenedIcon = QPixmap(MenuOpenedPicture);
    props.buttonMenuClosedIcon = QPixmap(MenuClosedPicture);
    props.itemCheckedIcon = QPixmap(CheckPicture);
    // The unchecked state reuses the check picture. The entry's paintEvent tells the two states
    // apart only by tint.
    props.itemUncheckedIcon = props.itemCheckedIcon;
    props.itemSubmenuIcon = QPixmap(SubmenuPicture);
}

ColorMenu::~ColorMenu()
{
    deleteMenu();
}

// The popup is a separate top-level window with no Qt parent, so this button deletes it itself in
// deleteMenu().
ColorMenu::Menu *ColorMenu::ensureMenu()
{
    if (!m_popup)
        m_popup = new Menu(this);
    return m_popup;
}

// m_popup is cleared first, so the button never reaches a popup that is being retired.
void ColorMenu::deleteMenu()
{
    if (!m_popup)
        return;
    Menu *menu = m_popup;
    m_popup = nullptr;
    if (menu->busy > 0) {
        // An entry's release handler is still running (a pick that rebuilds the popup): the
        // popup goes when control is back in the event loop.
        menu->hide();
        // With owner cleared, the retired popup's placeAt, resizeEvent and paintEvent, and its
        // entries' paintEvent, return early.
        menu->owner = nullptr;
        for (ColorMenuItem *entry : std::as_const(menu->entries))
            entry->owner = nullptr;
        menu->deleteLater();
        return;
    }
    // Deletes the entries before their popup. Clearing the list keeps the popup from reaching them
    // afterwards.
    qDeleteAll(menu->entries);
    menu->entries.clear();
    delete menu;
}

// Leaving through the bottom strip, within the button's width and radius of its last row, counts
// as moving into the popup below and keeps it open. For a 30-high button at global y 100 with
// radius 5, the bottom row is 129, so a pointer y of 124 or more counts. Any other exit hides the
// popup and its submenus.
void ColorMenu::leaveEvent(QEvent *event)
{
    kit::HoverWidget::leaveEvent(event);
    const QPoint pointer = pointerNow();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int bottom = topLeft.y() + height() - 1;
    const bool downwards = pointer.x() >= topLeft.x() && pointer.x() <= topLeft.x() + width() - 1
        && pointer.y() >= bottom - props.radius;
    if (!downwards && m_popup) {
        m_popup->hideSubmenus();
        m_popup->hide();
    }
}

// clicked may delete this button, so the QPointer guards the rest. A release toggles the popup: a
// visible popup is hidden with its submenus, and a hidden one is anchored menuBorder below the
// button's last row and shown. With no popup yet, only the signal fires.
void ColorMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<ColorMenu> self(this);
    Q_EMIT clicked();
    if (!self)
        return;
    if (m_popup) {
        if (m_popup->isVisible()) {
            m_popup->hideSubmenus();
            m_popup->hide();
        } else {
            m_popup->placeAt(mapToGlobal(QPoint(0, height() - 1 + props.menuBorder)));
            m_popup->show();
        }
    }
    update();
    event->accept();
}

// The arrow is drawn only when enabled and both pictures exist; it sits at the right edge and
// narrows the caption by its side plus menuBorder. An icon takes a square as tall as the button at
// the left.
void ColorMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillRounded(painter, rect(), props.radius, props.baseColors.pick(isHovered()));

    const QColor &textColor = props.textColors.pick(isHovered());
    QRect textRect(props.menuBorder, 0, width() - 2 * props.menuBorder, height());
    if (props.enableMenuOpenIcon && props.hasButtonMenuOpenedIcon && props.hasButtonMenuClosedIcon) {
        const bool open = m_popup && m_popup->isVisible();
        const int side = props.menuOpenIconSize;
        const QRect arrow(width() - props.menuBorder - side, (height() - side) / 2, side, side);
        kit::drawPicture(painter, this, open ? props.buttonMenuOpenedIcon : props.buttonMenuClosedIcon, arrow,
                         1.0f, textColor);
        textRect.setWidth(textRect.width() - props.menuBorder - side);
    }
    if (!icon.isNull()) {
        const int h = height();
        kit::drawPicture(painter, this, icon, QRect(0, 0, h, h), 0.8f, textColor);
        textRect.setLeft(textRect.left() + h);
        textRect.setWidth(textRect.width() - h);
    }
    drawCaption(painter, text, textRect, textColor, props.buttonFontSize);
}

// ColorMenu::Menu

ColorMenu::Menu::Menu(ColorMenu *menuOwner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , owner(menuOwner)
{
    // Translucent so that only the fills from paintEvent show. The geometry stays empty until
    // placeAt().
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(QRect());
}

ColorMenu::Menu::~Menu() = default;

ColorMenuItem *ColorMenu::Menu::addItem()
{
    auto *entry = new ColorMenuItem(owner, this);
    entries.append(entry);
    return entry;
}

// Only the root popup joins the button with a tab; a popup with a parentMenu stands free.
bool ColorMenu::Menu::isConnected() const
{
    return owner && owner->props.connectWithMenuButton && !parentMenu;
}

// The anchor is stored even without an owner, since an entry's leaveEvent reads its parent popup's
// anchor. An empty popup is one item high. When connected, the window starts menuBorder+radius
// above the anchor. With menuBorder 4, radius 5, item height 20 and 3 entries, the tab is 14, top
// is anchor.y-9 and the height is 74.
void ColorMenu::Menu::placeAt(const QPoint &globalPoint)
{
    anchor = globalPoint;
    if (!owner)
        return;
    const ColorMenuProperties &p = owner->props;
    const int n = int(entries.size());
    const int listHeight = n == 0 ? p.menuItemHeight : n * p.menuItemHeight;
    if (!isConnected()) {
        setGeometry(globalPoint.x(), globalPoint.y(), menuWidth, listHeight);
        return;
    }
    const int tab = p.menuBorder + 2 * p.radius;
    const int top = globalPoint.y() - p.menuBorder - p.radius;
    tabRect = QRect(globalPoint.x(), top, menuWidth, tab);
    setGeometry(globalPoint.x(), top, menuWidth, n == 0 ? p.menuItemHeight : tab + listHeight);
}

// Depth first: each submenu closes its own submenus before it hides.
void ColorMenu::Menu::hideSubmenus()
{
    for (ColorMenuItem *entry : std::as_const(entries)) {
        if (entry->submenu) {
            entry->submenu->hideSubmenus();
            entry->submenu->hide();
        }
    }
}

void ColorMenu::Menu::enterEvent(QEnterEvent *event)
{
    event->accept();
}

// The flags come from the last entry leaveEvent. If the pointer went into a visible submenu or
// back to the parent, nothing closes. Otherwise this popup, every ancestor and its submenus close,
// and the button repaints so its arrow shows closed.
void ColorMenu::Menu::leaveEvent(QEvent *event)
{
    if (pointerInSubmenu || pointerBackInParent)
        return;
    hideSubmenus();
    for (Menu *ancestor = parentMenu; ancestor; ancestor = ancestor->parentMenu)
        ancestor->hide();
    hide();
    if (owner)
        owner->update();
    event->accept();
}

// When connected, the list starts menuBorder+radius down, overlapping the tab's lower part, and
// stops radius above the bottom. Entries are stacked menuItemHeight apart from there: 4+5 gives a
// first entry at y 9.
void ColorMenu::Menu::resizeEvent(QResizeEvent *)
{
    if (!owner)
        return;
    const ColorMenuProperties &p = owner->props;
    int listTop = 0;
    if (!isConnected()) {
        listRect = rect();
    } else {
        listTop = p.menuBorder + 2 * p.radius - p.radius;
        listRect = QRect(QPoint(0, listTop), QPoint(width() - 1, height() - 1 - p.radius));
    }
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setGeometry(0, listTop + i * p.menuItemHeight, width(), p.menuItemHeight);
}

// The tab is filled square-cornered and the list rounded, both in the faded base colour, so they
// read as one shape.
void ColorMenu::Menu::paintEvent(QPaintEvent *)
{
    if (!owner)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor &fill = owner->props.baseColors.faded;
    if (isConnected())
        kit::fillRounded(painter, QRect(0, 0, tabRect.width(), tabRect.height()), 0, fill);
    kit::fillRounded(painter, listRect, owner->props.radius, fill);
}

// ColorMenuItem

ColorMenuItem::ColorMenuItem(ColorMenu *menuOwner, ColorMenu::Menu *popup)
    : QWidget(popup)
    , owner(menuOwner)
    , menu(popup)
{ }

void ColorMenuItem::setStatus(bool on)
{
    status = on;
    update();
}

// Entering an entry with a submenu closes the sibling submenus and clears every entry's hover,
// this one's included, hence hovered is set again before its own submenu shows.
void ColorMenuItem::enterEvent(QEnterEvent *event)
{
    hovered = true;
    if (submenu) {
        menu->hideSubmenus();
        for (ColorMenuItem *entry : std::as_const(menu->entries)) {
            entry->hovered = false;
            entry->update();
        }
        hovered = true;
        submenu->show();
    }
    update();
    event->accept();
}

void ColorMenuItem::leaveEvent(QEvent *event)
{
    // pointerBackInParent is set only for a submenu: the pointer is at or left of this entry's
    // left edge and within one entry height of the parent's anchor row. pointerInSubmenu means the
    // pointer is at or beyond this entry's right edge and within the height of some visible
    // submenu, measured from this entry's top.
    const QPoint pointer = pointerNow();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    menu->pointerBackInParent = false;
    if (menu->parentMenu) {
        const int top = menu->parentMenu->anchor.y();
        menu->pointerBackInParent
            = pointer.x() <= topLeft.x() && pointer.y() >= top && pointer.y() <= top + height();
    }
    menu->pointerInSubmenu = false;
    for (ColorMenuItem *entry : std::as_const(menu->entries)) {
        if (entry->submenu && entry->submenu->isVisible() && pointer.x() >= topLeft.x() + width() - 1
            && pointer.y() >= topLeft.y() && pointer.y() <= topLeft.y() + entry->submenu->height()) {
            menu->pointerInSubmenu = true;
            break;
        }
    }
    // keepSelected keeps the highlight while the pointer is inside this entry's submenu. Otherwise
    // that submenu closes below.
    const bool keep = owner && owner->props.keepSelected && submenu && menu->pointerInSubmenu;
    hovered = keep;
    if (submenu && !menu->pointerInSubmenu) {
        submenu->hideSubmenus();
        submenu->hide();
    }
    update();
    if (owner)
        owner->update();
    event->accept();
}

// Clears hover so that a reopened popup starts with nothing highlighted.
void ColorMenuItem::hideEvent(QHideEvent *event)
{
    hovered = false;
    event->accept();
}

void ColorMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    switch (kind) {
    case Action: {
        // The handler may rebuild or delete the popup; the owner then only retires it, and
        // it is deleted once this handler has returned.
        ++menu->busy;
        topMenu(menu)->hide();
        Q_EMIT clicked();
        --menu->busy;
        break;
    }
    case Checkable: {
        // The state flips before the signal, so handlers read the new value. busy guards the emit
        // as for Action.
        const bool wasChecked = checkedState;
        checkedState = !checkedState;
        ++menu->busy;
        if (wasChecked)
            Q_EMIT unchecked();
        else
            Q_EMIT checked();
        --menu->busy;
        update();
        break;
    }
    // Other kinds, such as Header and Separator, ignore the release.
    default:
        break;
    }
}

// Each resize re-places the submenu to the right of this entry, menuBorder apart and level with
// its top. The selection frame is inset by selectionFrameBorder.
void ColorMenuItem::resizeEvent(QResizeEvent *event)
{
    const int border = owner ? owner->props.selectionFrameBorder : 0;
    if (submenu && owner)
        submenu->placeAt(mapToGlobal(QPoint(width() + owner->props.menuBorder, 0)));
    selectionRect = rect().adjusted(border, border, -border, -border);
    event->accept();
}

// Each picture reserves step = h*iconScaleFactor + iconBorder; with h 20, scale 0.8 and border 4,
// step is 20. The check and the icon go from the left. rightIcon and the status picture go at the
// right end of what remains. The submenu arrow sits at the far right.
void ColorMenuItem::paintEvent(QPaintEvent *)
{
    if (!owner)
        return;
    const ColorMenuProperties &p = owner->props;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool clickable = kind == Action || kind == Checkable;
    kit::fillRounded(painter, selectionRect, p.selectionFrameRadius,
                     hovered && clickable ? p.lightColors.regular : p.baseColors.faded);

    const int w = width(), h = height();
    if (kind == Separator) {
        kit::fillRounded(painter, QRect(QPoint(p.menuBorder, h / 2 - 1), QPoint(w - 1 - p.menuBorder, h / 2)),
                         2, p.textColors.regular);
        return;
    }
    const QColor textColor = kind == Header
        ? p.textColors.inactive
        : (hovered ? p.lightContrastColors.regular : p.textColors.regular);
    const int pixelSize = kind == Header ? p.headerFontSize : p.menuFontSize;
    const int step = int(float(h) * p.iconScaleFactor) + p.iconBorder;
    int available = w;
    int left = 0;
    if (submenu && p.hasItemSubmenuIcon) {
        kit::drawPicture(painter, this, p.itemSubmenuIcon, QRect(w - h, 0, h, h), p.iconScaleFactor,
                         textColor);
        available -= step;
    }
    if (kind == Checkable && p.hasItemCheckedIcon && p.hasItemUncheckedIcon) {
        const QColor tint = hovered ? (checkedState ? p.lightContrastColors.regular : p.lightColors.regular)
                                    : (checkedState ? p.textColors.regular : p.textColors.inactive);
        kit::drawPicture(painter, this, checkedState ? p.itemCheckedIcon : p.itemUncheckedIcon,
                         QRect(0, 0, h, h), p.iconScaleFactor, tint);
        available -= step;
        left = step;
    }
    if (!icon.isNull()) {
        kit::drawPicture(painter, this, icon, QRect(left, 0, h, h), p.iconScaleFactor, textColor);
        available -= step;
        left += step;
    }
    if (!rightIcon.isNull()) {
        kit::drawPicture(painter, this, rightIcon, QRect(left + available - h, 0, h, h), p.iconScaleFactor,
                         textColor);
        available -= step;
    }
    if (!statusOnPicture.isNull() && !statusOffPicture.isNull()) {
        const QColor tint = hovered ? (status ? p.lightContrastColors.regular : p.lightColors.regular)
                                    : (status ? p.lightColors.regular : p.lightContrastColors.regular);
        kit::drawPicture(painter, this, status ? statusOnPicture : statusOffPicture,
                         QRect(left + available - h, 0, h, h), p.iconScaleFactor, tint);
        available -= step;
    }
    // The caption fills the width the pictures left, inset by menuBorder on both sides.
    drawCaption(painter, text, QRect(left + p.menuBorder, 0, available - 2 * p.menuBorder, h), textColor,
                pixelSize, elideMiddle);
}
