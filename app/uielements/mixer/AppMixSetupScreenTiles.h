#pragma once

// The two strips of the mixer setup screen and what they hold: the device strip with one
// tile per detected capture device (a drag source only), and the channel strip with one item
// per channel of the virtual mixer and, always last, the add tile with its "Add Device" list.
// A drag out of either strip carries the "item" payload (MixSetupDragData); what a drop or a
// pick does to the channels is the setup logic's (AppMixerSetupScreen::Logic).

#include "uielements/kit/ColorContainer.h"
#include "uielements/kit/ColorMenu.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/mixer/AppChannelHeader.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppMixSetupScreenVirtualMixerItem;
class AppMixSetupScreenVirtualMixerAddButton;
class QMimeData;

class AppMixerSetupScreenLogic;

// The payload of a drag out of the two strips, under the one format "item": a Qt data stream
// of the kind ("device", "mix item" or "button") and its fields. The payload never leaves the
// running program: a channel item and the add button are named by their address, which a drop
// only compares with the strip's own items.
struct MixSetupDragData
{
    static const QString MimeFormat; // "item"
    static const QString DeviceKind; // "device"
    static const QString MixItemKind; // "mix item"
    static const QString ButtonKind; // "button"

    QString kind;
    // Device payloads.
    QString name;
    QString devname;
    QPixmap icon;
    QColor color;
    qint32 state = 0;
    // Item and button payloads: the dragged widget's address.
    quint64 identity = 0;

    static MixSetupDragData device(const QString &name, const QString &devname, const QPixmap &icon,
                                   const QColor &color, qint32 state);
    static MixSetupDragData item(const QString &kind, const QWidget *widget);

    QByteArray toBytes() const;
    void writeTo(QMimeData *mime) const;
    // Nothing without the "item" format or when the stream ends early; an unknown kind comes
    // back with only its kind read.
    static std::optional<MixSetupDragData> read(const QMimeData *mime);
};

// A device tile: the channel header showing the device, inset by border.
class AppMixSetupScreenDevice : public QWidget, public ColorContainerItem
{
    Q_OBJECT
    Q_PROPERTY(int border READ border WRITE setBorder)
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString devname READ devname WRITE setDevname)
    Q_PROPERTY(int state READ state WRITE setState)

public:
    AppMixSetupScreenDevice();
    ~AppMixSetupScreenDevice() override;

    AppChannelHeader header;

    int border() const { return m_border; }
    void setBorder(int value);
    QPixmap icon() const { return header.icon(); }
    void setIcon(const QPixmap &value);
    QString name() const { return header.name(); }
    void setName(const QString &value);
    QString devname() const { return header.devname(); }
    void setDevname(const QString &value);
    int state() const { return header.state(); }
    void setState(int value);
    QColor color() const { return header.color(); }
    void setColor(const QColor &value);

    void installEventFilters(QObject *container) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_border = 2;
};

// One channel of the virtual mixer: the channel header inside a rounded frame, with its edit
// and remove marks.
class AppMixSetupScreenVirtualMixerItem : public QWidget, public ColorContainerItem
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString devname READ devname WRITE setDevname)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int state READ state WRITE setState)

public:
    AppMixSetupScreenVirtualMixerItem();
    ~AppMixSetupScreenVirtualMixerItem() override;

    ColorStyle props;
    int frameInset = 4;
    int contentMargin = 7;
    int frameRadius = 5;
    AppChannelHeader header;

    QPixmap icon() const { return header.icon(); }
    void setIcon(const QPixmap &value);
    QString name() const { return header.name(); }
    void setName(const QString &value);
    QString devname() const { return header.devname(); }
    void setDevname(const QString &value);
    QColor color() const { return header.color(); }
    void setColor(const QColor &value);
    int state() const { return header.state(); }
    void setState(int value);

    void installEventFilters(QObject *container) override;

public Q_SLOTS:
    // The header's remove mark: the logic removes the channel (and deletes this item later).
    void remove(AppChannelHeader *that);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// The label and plus of the add tile; its click fills and shows the "Add Device" list.
class AppMixSetupScreenAddMenu : public ColorMenu
{
    Q_OBJECT
public:
    static const QString LabelKey; // "AppMixSetupScreenAddMenu::label"
    static constexpr int PopupWidth = 105;

    explicit AppMixSetupScreenAddMenu(QWidget *parent = nullptr);
    ~AppMixSetupScreenAddMenu() override;

    int plusSize = 40;
    int labelHeight = 10;
    int labelMargin = 10;
    int plusMargin = 10;
    QRect plusRect;
    QRect labelRect;
    bool hidden = false; // mirrors the add tile's allDevicesUsed

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// The add tile, always the channel strip's last item.
class AppMixSetupScreenVirtualMixerAddButton : public QWidget, public ColorContainerItem
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    AppMixSetupScreenVirtualMixerAddButton();
    ~AppMixSetupScreenVirtualMixerAddButton() override;

    ColorStyle props;
    int frameInset = 4;
    int contentMargin = 7;
    int frameRadius = 5;
    QString hintPath = QStringLiteral("mixerSetupScreen/addDeviceBox");
    AppMixSetupScreenAddMenu addMenu;
    AppMixerSetupScreenLogic *logic = nullptr;
    bool allDevicesUsed = false;

    void installEventFilters(QObject *container) override;
    // The add menu's click: rebuilds the list of devices that have no channel yet.
    void fillAddMenu();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// The lower strip: nothing can be dropped on it, a dragged tile stays in place.
class AppMixSetupScreenDeviceContainer : public ColorContainer
{
public:
    explicit AppMixSetupScreenDeviceContainer(QWidget *parent = nullptr);
    ~AppMixSetupScreenDeviceContainer() override;

    AppMixerSetupScreenLogic *logic = nullptr;
    // Runs a tile's drag in place of QDrag::exec when set (tests, which have no window
    // system to drag in).
    std::function<Qt::DropAction(QDrag *)> dragRunner;

    QList<AppMixSetupScreenDevice *> tiles() const;

    void fillMimeData(QWidget *item, QMimeData *mime) override;
    bool dropData(const QMimeData *mime, int index) override;
    bool canAcceptData(const QMimeData *mime) override;

protected:
    void dragAccepted(QWidget *item) override;
    void dragCancelled(QWidget *item) override;
    void beforeLayout() override;
    Qt::DropAction runDrag(QDrag *drag) override;
};

// The upper strip: the channel items, then the add tile.
class AppMixSetupScreenMixItemContainer : public ColorContainer
{
public:
    explicit AppMixSetupScreenMixItemContainer(QWidget *parent = nullptr);
    ~AppMixSetupScreenMixItemContainer() override;

    AppMixSetupScreenVirtualMixerAddButton *addButton = nullptr;
    AppMixerSetupScreenLogic *logic = nullptr;

    // The channel items in strip order (the add tile left out).
    QList<AppMixSetupScreenVirtualMixerItem *> mixItems() const;
    int indexOfItem(const QWidget *widget) const;

    void fillMimeData(QWidget *item, QMimeData *mime) override;
    bool dropData(const QMimeData *mime, int index) override;
    bool canAcceptData(const QMimeData *mime) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragAccepted(QWidget *item) override;
    void dragCancelled(QWidget *item) override;
    void beforeLayout() override;

private:
    bool hasChannelFor(const QString &devname) const;
    // The position of the channel item the identity names, -1 when it names none.
    int channelItemIndex(quint64 identity) const;
};
