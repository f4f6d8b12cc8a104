/*
 * Provides the mix setup screen's tiles, the two scrolling containers that hold them and the drag
 * payload between them. The device container only starts drags: it writes a device tile's name,
 * device name, icon, colour and state into a MixSetupDragData. The mix item container accepts such
 * a drop as a new channel through its logic object, and a drag of one of its own channels as a
 * swap, applied to its item list and to the stored channel order. It keeps the add tile last
 * before every layout. Channel tiles forward their header's edit and remove to that same logic.
 */
#include "uielements/mixer/AppMixSetupScreenTiles.h"

#include "common/AppTextTable.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/base/AppHints.h"
#include "uielements/mixer/AppMixerSetupScreen.h"

#include <QDataStream>
#include <QHelpEvent>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <cstring>

namespace {

const QColor AddTileInk = Palette::Grey105;
const QColor TileHeaderColor = Palette::withAlpha(Palette::Grey85, 160);

// The frame is inset on all sides, with twice the given corner radius and a two-pixel pen; channel
// and add tiles share it.
void drawItemFrame(QPainter &painter, const QRect &bounds, int inset, int radius, const QColor &color)
{
    PaintRoundedRect frame;
    frame.rect = bounds.adjusted(inset, inset, -inset, -inset);
    frame.radius = 2 * radius;
    frame.pen = QPen(color);
    frame.setPenWidth(2);
    painter.setRenderHint(QPainter::Antialiasing, true);
    frame.draw(painter);
}

} // namespace

// MixSetupDragData

const QString MixSetupDragData::MimeFormat = QStringLiteral("item");
// The kind string goes first in every payload and decides how the rest is read.
const QString MixSetupDragData::DeviceKind = QStringLiteral("device");
const QString MixSetupDragData::MixItemKind = QStringLiteral("mix item");
const QString MixSetupDragData::ButtonKind = QStringLiteral("button");

// A device payload carries every value a channel tile needs, so the drop side does not have to
// find the source tile.
MixSetupDragData MixSetupDragData::device(const QString &name, const QString &devname, const QPixmap &icon,
                                          const QColor &color, qint32 state)
{
    MixSetupDragData data;
    data.kind = DeviceKind;
    data.name = name;
    data.devname = devname;
    data.icon = icon;
    data.color = color;
    data.state = state;
    return data;
}

// An item payload holds only the widget's address as a 64-bit identity; it is only ever compared
// with addresses of current items, so an identity from another list or a deleted widget just fails
// to match.
MixSetupDragData MixSetupDragData::item(const QString &kind, const QWidget *widget)
{
    MixSetupDragData data;
    data.kind = kind;
    data.identity = static_cast<quint64>(reinterpret_cast<quintptr>(widget));
    return data;
}

// Device kind streams its fields through QDataStream; any other kind writes the identity's eight
// bytes raw, in host byte order.
QByteArray MixSetupDragData::toBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << kind;
    if (kind == DeviceKind) {
        stream << name << devname << icon << color << state;
    } else {
        char raw[sizeof identity];
        std::memcpy(raw, &identity, sizeof identity);
        stream.writeRawData(raw, sizeof raw);
    }
    return bytes;
}

void MixSetupDragData::writeTo(QMimeData *mime) const
{
    mime->setData(MimeFormat, toBytes());
}

// Gives nothing for a null MIME object, a missing format, a short identity or a stream error. An
// unknown kind comes back with only the kind set, and both mix container checks refuse it.
std::optional<MixSetupDragData> MixSetupDragData::read(const QMimeData *mime)
{
    if (mime == nullptr || !mime->hasFormat(MimeFormat))
        return std::nullopt;
    const QByteArray bytes = mime->data(MimeFormat);
    QDataStream stream(bytes);
    MixSetupDragData data;
    stream >> data.kind;
    if (data.kind == DeviceKind) {
        stream >> data.name >> data.devname >> data.icon >> data.color >> data.state;
    } else if (data.kind == MixItemKind || data.kind == ButtonKind) {
        char raw[sizeof data.identity];
        // readRawData returns the byte count read; fewer than eight means a truncated payload.
        if (stream.readRawData(raw, sizeof raw) != int(sizeof raw))
            return std::nullopt;
        std::memcpy(&data.identity, raw, sizeof raw);
    }
    // Also catches a failed read of the kind or of any device field.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return data;
}

// AppMixSetupScreenDevice

AppMixSetupScreenDevice::AppMixSetupScreenDevice()
    : header(this)
{
    setBaseSize(100, 80);
    // The header shows this translucent grey until setColor gives it the device's colour; the
    // faded base colour stays grey.
    header.setColor(TileHeaderColor);
    header.props.baseColors.faded = TileHeaderColor;
}

AppMixSetupScreenDevice::~AppMixSetupScreenDevice() = default;

void AppMixSetupScreenDevice::setBorder(int value)
{
    m_border = value;
    update();
}

void AppMixSetupScreenDevice::setIcon(const QPixmap &value)
{
    header.setIcon(value);
    update();
}

void AppMixSetupScreenDevice::setName(const QString &value)
{
    header.setName(value);
    update();
}

void AppMixSetupScreenDevice::setDevname(const QString &value)
{
    header.setDevname(value);
    update();
}

void AppMixSetupScreenDevice::setState(int value)
{
    header.setState(value);
    update();
}

void AppMixSetupScreenDevice::setColor(const QColor &value)
{
    header.setColor(value);
    update();
}

// The tile and its header both feed the container, so a press on either can start a drag.
void AppMixSetupScreenDevice::installEventFilters(QObject *container)
{
    installEventFilter(container);
    header.installEventFilter(container);
}

void AppMixSetupScreenDevice::resizeEvent(QResizeEvent *)
{
    // setBorder only repaints, so a new border reaches the header at the next resize.
    header.setGeometry(rect().adjusted(m_border, m_border, -m_border, -m_border));
}

// AppMixSetupScreenVirtualMixerItem

AppMixSetupScreenVirtualMixerItem::AppMixSetupScreenVirtualMixerItem()
    : header(this)
{
    kit::registerColorSet();
    // Channel and add tiles share the 120x80 base size.
    setBaseSize(120, 80);
}

AppMixSetupScreenVirtualMixerItem::~AppMixSetupScreenVirtualMixerItem() = default;

void AppMixSetupScreenVirtualMixerItem::setIcon(const QPixmap &value)
{
    header.setIcon(value);
    update();
}

void AppMixSetupScreenVirtualMixerItem::setName(const QString &value)
{
    header.setName(value);
    update();
}

void AppMixSetupScreenVirtualMixerItem::setDevname(const QString &value)
{
    header.setDevname(value);
    update();
}

void AppMixSetupScreenVirtualMixerItem::setColor(const QColor &value)
{
    header.setColor(value);
    update();
}

void AppMixSetupScreenVirtualMixerItem::setState(int value)
{
    header.setState(value);
    update();
}

void AppMixSetupScreenVirtualMixerItem::installEventFilters(QObject *container)
{
    installEventFilter(container);
    header.installEventFilter(container);
    // The popup gets the screen's message dialog only when a screen instance exists.
    if (auto *screen = AppMixerSetupScreen::instance())
        header.settingsDialog()->setDial(&screen->messageDialog);
    // UniqueConnection keeps a repeated call from connecting remove twice.
    connect(&header, &AppChannelHeader::remove, this, &AppMixSetupScreenVirtualMixerItem::remove,
            Qt::UniqueConnection);
    connect(&header, &AppChannelHeader::edit, this, [this](AppChannelHeader *that) {
        // The logic is found through the direct parent, so an edit reaches it only while the tile
        // sits in a mix item container with logic set.
        auto *strip = dynamic_cast<AppMixSetupScreenMixItemContainer *>(parentWidget());
        if (strip && strip->logic)
            strip->logic->onChannelEdited(that->devname());
    });
}

void AppMixSetupScreenVirtualMixerItem::remove(AppChannelHeader *that)
{
    auto *strip = dynamic_cast<AppMixSetupScreenMixItemContainer *>(parentWidget());
    // Removal goes by device name; a null sender, a missing container or no logic does nothing.
    if (strip && strip->logic && that)
        strip->logic->removeChannel(that->devname());
}

void AppMixSetupScreenVirtualMixerItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the frame; the header child paints the rest.
    drawItemFrame(painter, rect(), frameInset, frameRadius, props.baseColors.faded);
}

void AppMixSetupScreenVirtualMixerItem::resizeEvent(QResizeEvent *)
{
    const int inset = frameInset + contentMargin;
    header.setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    // The marks are enabled at each resize; before the first one the header shows neither.
    header.props.editEnable = true;
    header.props.removeEnable = true;
    header.update();
}

// AppMixSetupScreenAddMenu

const QString AppMixSetupScreenAddMenu::LabelKey = QStringLiteral("AppMixSetupScreenAddMenu::label");

AppMixSetupScreenAddMenu::AppMixSetupScreenAddMenu(QWidget *parent)
    : ColorMenu(parent)
{
    // Registers with the text table and adds the label text under LabelKey; the destructor
    // unregisters.
    AppTextTable::registerWidget(this);
    AppTextTable::add(LabelKey, QStringLiteral("Add Device"));
    // The menu does not open from a menu button of its own; the add button fills it on click.
    props.connectWithMenuButton = false;
}

AppMixSetupScreenAddMenu::~AppMixSetupScreenAddMenu()
{
    AppTextTable::unregisterWidget(this);
}

void AppMixSetupScreenAddMenu::paintEvent(QPaintEvent *)
{
    // With hidden set, nothing at all is drawn.
    if (hidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintPixmap plus(QPixmap(QStringLiteral(":/resources/plus.png")));
    plus.rect = plusRect;
    plus.tint = true;
    plus.color = AddTileInk;
    // The plus picture is tinted in the grey ink and scaled by the widget's device pixel ratio.
    plus.draw(painter, float(devicePixelRatioF()), true);

    PaintText label(AppTextTable::text(LabelKey));
    label.rect = labelRect;
    // The label's pixel size equals its row height.
    label.pixelSize = labelHeight;
    label.alignment = Qt::AlignCenter;
    label.color = AddTileInk;
    label.draw(painter, true);
}

void AppMixSetupScreenAddMenu::resizeEvent(QResizeEvent *)
{
    // The label row spans the width at the bottom, lifted by labelMargin; the plus square is
    // centred at the top, lowered by plusMargin.
    labelRect = QRect(0, 0, width(), labelHeight);
    PaintPlacement labelPlacement(&labelRect);
    labelPlacement.area = rect();
    labelPlacement.vAlign = Qt::AlignBottom;
    labelPlacement.hAlign = Qt::AlignLeft;
    labelPlacement.marginV = labelMargin;
    labelPlacement.apply();

    plusRect = QRect(0, 0, plusSize, plusSize);
    PaintPlacement plusPlacement(&plusRect);
    plusPlacement.area = rect();
    plusPlacement.vAlign = Qt::AlignTop;
    plusPlacement.hAlign = Qt::AlignCenter;
    plusPlacement.marginV = plusMargin;
    plusPlacement.apply();
}

// AppMixSetupScreenVirtualMixerAddButton

AppMixSetupScreenVirtualMixerAddButton::AppMixSetupScreenVirtualMixerAddButton()
    : addMenu(this)
{
    kit::registerColorSet();
    setToolTip(QString());
    setBaseSize(120, 80);
    // The menu is rebuilt on each click, so it lists devices as they are at that moment.
    connect(&addMenu, &ColorMenu::clicked, this, &AppMixSetupScreenVirtualMixerAddButton::fillAddMenu);
}

AppMixSetupScreenVirtualMixerAddButton::~AppMixSetupScreenVirtualMixerAddButton() = default;

void AppMixSetupScreenVirtualMixerAddButton::installEventFilters(QObject *container)
{
    installEventFilter(container);
}

void AppMixSetupScreenVirtualMixerAddButton::fillAddMenu()
{
    // The old menu goes first, so no logic or nothing to offer leaves no menu at all.
    addMenu.deleteMenu();
    if (logic == nullptr)
        return;
    QStringList offered;
    for (const AppMixSetupScreenDevice *tile : logic->deviceTiles())
        if (!logic->findMixItem(tile->devname()))
            offered.append(tile->devname());
    for (const AppMixerSetupScreenDeviceRecord &input : std::as_const(logic->virtualInputs))
        if (!logic->findMixItem(input.devname) && !offered.contains(input.devname))
            offered.append(input.devname);
    if (offered.isEmpty())
        return;
    ColorMenu::Menu *popup = addMenu.ensureMenu();
    popup->menuWidth = AppMixSetupScreenAddMenu::PopupWidth;
    // Each entry captures the logic pointer of fill time, not the button's later one.
    AppMixerSetupScreenLogic *target = logic;
    for (const QString &devname : std::as_const(offered)) {
        ColorMenuItem *entry = popup->addItem();
        entry->text = devname;
        entry->elideMiddle = true;
        connect(entry, &ColorMenuItem::clicked, this,
                [target, devname] { target->addChannel(devname, true); });
    }
}

bool AppMixSetupScreenVirtualMixerAddButton::event(QEvent *event)
{
    // The hint is looked up at each request; with an empty hintPath the tooltip stays as set.
    if (event->type() == QEvent::ToolTip && !hintPath.isEmpty())
        setToolTip(AppHints::hint(hintPath));
    return QWidget::event(event);
}

void AppMixSetupScreenVirtualMixerAddButton::paintEvent(QPaintEvent *)
{
    // With allDevicesUsed the frame is skipped; the menu child still paints itself.
    if (allDevicesUsed)
        return;
    QPainter painter(this);
    drawItemFrame(painter, rect(), frameInset, frameRadius, props.baseColors.faded);
}

void AppMixSetupScreenVirtualMixerAddButton::resizeEvent(QResizeEvent *)
{
    // The menu uses contentMargin, the frame frameInset, so the two are inset separately.
    addMenu.setGeometry(rect().adjusted(contentMargin, contentMargin, -contentMargin, -contentMargin));
}

// AppMixSetupScreenDeviceContainer

AppMixSetupScreenDeviceContainer::AppMixSetupScreenDeviceContainer(QWidget *parent)
    : ColorContainer(parent)
{
    setDragEnabled(true);
    setScrollEnabled(true);
    setWheelStep(100);
}

AppMixSetupScreenDeviceContainer::~AppMixSetupScreenDeviceContainer() = default;

QList<AppMixSetupScreenDevice *> AppMixSetupScreenDeviceContainer::tiles() const
{
    QList<AppMixSetupScreenDevice *> result;
    for (QWidget *item : items)
        if (auto *tile = qobject_cast<AppMixSetupScreenDevice *>(item))
            result.append(tile);
    return result;
}

// A non-device item leaves the MIME data untouched.
void AppMixSetupScreenDeviceContainer::fillMimeData(QWidget *item, QMimeData *mime)
{
    auto *tile = qobject_cast<AppMixSetupScreenDevice *>(item);
    if (!tile)
        return;
    MixSetupDragData::device(tile->name(), tile->devname(), tile->icon(), tile->color(), tile->state())
        .writeTo(mime);
}

// The device list never takes a drop, and its drag callbacks do nothing, so a device tile stays in
// place after being dropped on the mix list.
bool AppMixSetupScreenDeviceContainer::dropData(const QMimeData *, int)
{
    return false;
}

bool AppMixSetupScreenDeviceContainer::canAcceptData(const QMimeData *)
{
    return false;
}

void AppMixSetupScreenDeviceContainer::dragAccepted(QWidget *) { }

void AppMixSetupScreenDeviceContainer::dragCancelled(QWidget *) { }

void AppMixSetupScreenDeviceContainer::beforeLayout() { }

Qt::DropAction AppMixSetupScreenDeviceContainer::runDrag(QDrag *drag)
{
    // When dragRunner is set it replaces the base drag loop and its result is returned.
    if (dragRunner)
        return dragRunner(drag);
    return ColorContainer::runDrag(drag);
}

// AppMixSetupScreenMixItemContainer

AppMixSetupScreenMixItemContainer::AppMixSetupScreenMixItemContainer(QWidget *parent)
    : ColorContainer(parent)
{
    setDragEnabled(true);
    setScrollEnabled(true);
    setWheelStep(120);
    // The add tile is the first item; beforeLayout keeps it last as channels are added.
    addButton = insertItem(new AppMixSetupScreenVirtualMixerAddButton);
}

AppMixSetupScreenMixItemContainer::~AppMixSetupScreenMixItemContainer() = default;

QList<AppMixSetupScreenVirtualMixerItem *> AppMixSetupScreenMixItemContainer::mixItems() const
{
    QList<AppMixSetupScreenVirtualMixerItem *> result;
    for (QWidget *item : items)
        if (auto *mixItem = qobject_cast<AppMixSetupScreenVirtualMixerItem *>(item))
            result.append(mixItem);
    return result;
}

int AppMixSetupScreenMixItemContainer::indexOfItem(const QWidget *widget) const
{
    return int(items.indexOf(const_cast<QWidget *>(widget)));
}

bool AppMixSetupScreenMixItemContainer::hasChannelFor(const QString &devname) const
{
    for (const AppMixSetupScreenVirtualMixerItem *item : mixItems())
        if (item->devname() == devname)
            return true;
    return false;
}

// Returns the index only when the address belongs to a channel tile; the add tile's address or no
// match gives -1.
int AppMixSetupScreenMixItemContainer::channelItemIndex(quint64 identity) const
{
    for (int i = 0; i < items.size(); ++i) {
        if (static_cast<quint64>(reinterpret_cast<quintptr>(items[i])) == identity)
            return qobject_cast<AppMixSetupScreenVirtualMixerItem *>(items[i]) ? i : -1;
    }
    return -1;
}

void AppMixSetupScreenMixItemContainer::fillMimeData(QWidget *item, QMimeData *mime)
{
    const bool isAddButton = itemFor(item) == addButton;
    // The add tile travels as ButtonKind, which canAcceptData and dropData refuse, so it cannot be
    // moved.
    MixSetupDragData::item(isAddButton ? MixSetupDragData::ButtonKind : MixSetupDragData::MixItemKind, item)
        .writeTo(mime);
}

bool AppMixSetupScreenMixItemContainer::canAcceptData(const QMimeData *mime)
{
    const std::optional<MixSetupDragData> data = MixSetupDragData::read(mime);
    if (!data)
        return false;
    if (data->kind == MixSetupDragData::DeviceKind)
        return !hasChannelFor(data->devname);
    // Only a channel of this strip can be moved within it.
    if (data->kind == MixSetupDragData::MixItemKind)
        return channelItemIndex(data->identity) >= 0;
    return false;
}

bool AppMixSetupScreenMixItemContainer::dropData(const QMimeData *mime, int index)
{
    const std::optional<MixSetupDragData> data = MixSetupDragData::read(mime);
    if (!data)
        return false;
    if (data->kind == MixSetupDragData::DeviceKind) {
        // Refused when a channel for the device exists or no logic is attached.
        if (hasChannelFor(data->devname) || logic == nullptr)
            return false;
        // The add tile's own place appends too, so it stays last.
        const int position = (index >= 0 && index < items.size() && items[index] == addButton) ? -1 : index;
        // With items [A, B, add], a drop at 2 becomes -1 and appends, one at 1 inserts at 1; other
        // indexes pass through unchanged.
        logic->insertChannelAt(data->devname, position);
        return true;
    }
    if (data->kind != MixSetupDragData::MixItemKind)
        return false;
    const int from = channelItemIndex(data->identity);
    // A drop on its own place, an unmatched identity or an index outside the list moves nothing.
    if (from < 0 || index < 0 || index >= items.size() || index == from)
        return false;
    auto *target = qobject_cast<AppMixSetupScreenVirtualMixerItem *>(items[index]);
    auto *moved = qobject_cast<AppMixSetupScreenVirtualMixerItem *>(items[from]);
    // Dropping on the add tile refuses, since the target must be a channel too.
    if (!target || !moved)
        return false;
    // The store may hold channels the strip does not show: swap at the two channels' own
    // stored positions.
    QStringList storedNames;
    for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
        storedNames.append(channel.name);
    // Channels are matched in the store by display name; if either is missing there, only the
    // order on screen changes.
    const int storedTarget = int(storedNames.indexOf(target->name()));
    const int storedMoved = int(storedNames.indexOf(moved->name()));
    // A swap, not a move: dragging A onto C in [A, B, C] gives [C, B, A].
    items.swapItemsAt(index, from);
    if (storedTarget >= 0 && storedMoved >= 0)
        SettingsStore::swapChannelOrder(storedTarget, storedMoved);
    relayout();
    return true;
}

// The container paints nothing of its own.
void AppMixSetupScreenMixItemContainer::paintEvent(QPaintEvent *) { }

void AppMixSetupScreenMixItemContainer::dragAccepted(QWidget *) { }

void AppMixSetupScreenMixItemContainer::dragCancelled(QWidget *) { }

void AppMixSetupScreenMixItemContainer::beforeLayout()
{
    // Moves the add tile to the end when an item sits after it, so [add, A, B] becomes [A, B,
    // add]; a list without it is left as is.
    const int at = int(items.indexOf(addButton));
    if (at >= 0 && at != items.size() - 1) {
        items.removeAt(at);
        items.append(addButton);
    }
}
