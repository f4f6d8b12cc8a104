#pragma once

// The coloured tile that names a channel: its icon, display name and input device name on a
// rounded background in the channel's colour, with two hover marks in the top corners, a
// pencil that opens the channel settings popup and a cross that asks for the channel's
// removal. The header keeps the channel's name, icon and colour in its popup, so the popup
// always opens with the current values and the header shows the edited ones afterwards.

#include "uielements/kit/ColorChannelSettingsDialog.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

// State of a channel strip, channel header, channel item or device tile.
using AppChannelState = int;
namespace ChannelState {
constexpr AppChannelState Offline = 0;
constexpr AppChannelState Online = 1;
} // namespace ChannelState

// The colour record of the channel strip and its header: the kit's standard sets with the green
// light colours.
struct AppChannelColorStyle : ColorStyle
{
    AppChannelColorStyle() { lightColors = ColorStyle::green(); }
};

struct AppChannelHeaderProperties : AppChannelColorStyle
{
    int radius = 5; // corners; also the inset of the inner area and twice the marks' inset
    QSize defaultSize = QSize(96, 86); // not used by the header itself
    QSize iconAreaSize = QSize(38, 38); // not used by the header itself
    QPixmap defaultIcon; // shown while the channel has no icon
    QPixmap editIndicator;
    QSize editIndicatorSize = QSize(20, 20);
    float editIndicatorScaleFactor = 0.6f;
    QPixmap removeIndicator;
    QSize removeIndicatorSize = QSize(20, 20);
    float removeIndicatorScaleFactor = 0.6f;
    int fontSize = 15; // height of each text line
    int iconBorder = 5; // gap between the icon and the name
    bool editEnable = false;
    bool removeEnable = false;
    QString editHint = QStringLiteral("channelHeader/pencil");
    QString removeHint = QStringLiteral("channelHeader/X");
};

class AppChannelHeader : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    Q_PROPERTY(QColor color READ color WRITE setColor)
    QUILLON_KIT_PROPERTY(int, radius, Radius)
    QUILLON_KIT_PROPERTY(QSize, defaultSize, DefaultSize)
    QUILLON_KIT_PROPERTY(QSize, iconAreaSize, IconAreaSize)
    QUILLON_KIT_PROPERTY(QPixmap, defaultIcon, DefaultIcon)
    QUILLON_KIT_PROPERTY(QPixmap, editIndicator, EditIndicator)
    QUILLON_KIT_PROPERTY(QSize, editIndicatorSize, EditIndicatorSize)
    QUILLON_KIT_PROPERTY(float, editIndicatorScaleFactor, EditIndicatorScaleFactor)
    QUILLON_KIT_PROPERTY(QPixmap, removeIndicator, RemoveIndicator)
    QUILLON_KIT_PROPERTY(QSize, removeIndicatorSize, RemoveIndicatorSize)
    QUILLON_KIT_PROPERTY(float, removeIndicatorScaleFactor, RemoveIndicatorScaleFactor)
    QUILLON_KIT_PROPERTY(int, fontSize, FontSize)
    QUILLON_KIT_PROPERTY(int, iconBorder, IconBorder)
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString devname READ devname WRITE setDevname)
    QUILLON_KIT_PROPERTY(bool, editEnable, EditEnable)
    QUILLON_KIT_PROPERTY(bool, removeEnable, RemoveEnable)
    Q_PROPERTY(AppChannelState state READ state WRITE setState)

public:
    explicit AppChannelHeader(QWidget *parent = nullptr);
    ~AppChannelHeader() override;

    AppChannelHeaderProperties props;

    // The popup that edits and keeps the channel's name, icon and colour. The screens set its
    // dialog for the duplicate-name message.
    ColorChannelSettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }

    QColor color() const { return m_settingsDialog->props.color; }
    void setColor(const QColor &value);
    QPixmap icon() const { return m_settingsDialog->props.icon; }
    void setIcon(const QPixmap &value);
    QString name() const { return m_settingsDialog->props.name; }
    void setName(const QString &value);
    QString devname() const { return m_devname; }
    void setDevname(const QString &value);
    AppChannelState state() const { return m_state; }
    void setState(AppChannelState value);

    QRect editIndicatorRect() const { return m_editIndicatorRect; }
    QRect removeIndicatorRect() const { return m_removeIndicatorRect; }
    QRect iconRect() const { return m_iconRect; }
    QRect nameRect() const { return m_nameRect; }
    QRect devnameRect() const { return m_devnameRect; }

Q_SIGNALS:
    void remove(AppChannelHeader *that);
    void edit(AppChannelHeader *that);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Shows the tooltip of the mark under the pointer, or the device name.
    void updateToolTip(const QPoint &position);

    std::unique_ptr<ColorChannelSettingsDialog> m_settingsDialog;
    QString m_devname;
    AppChannelState m_state = ChannelState::Offline;
    QRect m_editIndicatorRect;
    QRect m_removeIndicatorRect;
    QRect m_iconRect;
    QRect m_nameRect;
    QRect m_devnameRect;
};
