#pragma once

// The popup in which the user edits one channel's name, colour and icon. The channel header
// that owns it calls invoke with its global rectangle; the popup opens over the header with a
// small triangle pointing up at it and waits in a local loop until it closes: on Return in the
// name field, when the pointer leaves it, or on a press outside its frame. Icon picks are
// stored at once by the choosers; the name and the colour when the popup closes.

#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorStyle.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QEventLoop;

struct ColorChannelSettingsDialogProperties : ColorStyle
{
    ColorChannelSettingsDialogProperties() { lightColors = ColorStyle::green(); }

    ColorDialog *dial = nullptr; // shows the duplicate-name message; not owned
    QColor shadowColor = Palette::Black;
    int width = 180; // the window is width + 2 x sideMargin wide
    int topTriangleHeight = 10;
    int radius = 5;
    int border = 10;
    int nameInputHeight = 15;
    int colorChoserHeight = 90;
    int iconChoserHeight = 130; // not read: the icon chooser is square
    int iconFileChoserHeight = 20;
    int labelsHeight = 12;
    int labelsBorder = 5;
    int shadowIntensivity = 255;
    int shadowRadius = 15;
    QString name; // the channel's name when the popup opened; the key of every store call
    QColor color = Palette::Grey105;
    QPixmap icon;
    QString selectedIcon; // path of the chosen custom icon file
};

// A property that reads and writes a member of a child widget, then repaints.
#define QUILLON_CHILD_PROPERTY(Type, name, Name, member)                                                     \
    Q_PROPERTY(Type name READ name WRITE set##Name)                                                          \
public:                                                                                                      \
    Type name() const                                                                                        \
    {                                                                                                        \
        return member;                                                                                       \
    }                                                                                                        \
    void set##Name(const Type &value)                                                                        \
    {                                                                                                        \
        member = value;                                                                                      \
        update();                                                                                            \
    }

class ColorChannelSettingsDialog : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    Q_PROPERTY(ColorDialog *dial READ dial WRITE setDial)
    QUILLON_KIT_PROPERTY(QColor, shadowColor, ShadowColor)
    // The popup's content width; QWidget's own width() stays the window's.
    Q_PROPERTY(int width READ popupWidth WRITE setPopupWidth)
    QUILLON_KIT_PROPERTY(int, topTriangleHeight, TopTriangleHeight)
    QUILLON_KIT_PROPERTY(int, radius, Radius)
    QUILLON_KIT_PROPERTY(int, border, Border)
    QUILLON_KIT_PROPERTY(int, nameInputHeight, NameInputHeight)
    QUILLON_KIT_PROPERTY(int, colorChoserHeight, ColorChoserHeight)
    QUILLON_KIT_PROPERTY(int, iconChoserHeight, IconChoserHeight)
    QUILLON_KIT_PROPERTY(int, iconFileChoserHeight, IconFileChoserHeight)
    QUILLON_KIT_PROPERTY(int, labelsHeight, LabelsHeight)
    QUILLON_KIT_PROPERTY(int, labelsBorder, LabelsBorder)
    QUILLON_KIT_PROPERTY(int, shadowIntensivity, ShadowIntensivity)
    QUILLON_KIT_PROPERTY(int, shadowRadius, ShadowRadius)
    QUILLON_KIT_PROPERTY(QString, name, Name)
    QUILLON_KIT_PROPERTY(QColor, color, Color)
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)
    QUILLON_KIT_PROPERTY(QString, selectedIcon, SelectedIcon)
    QUILLON_CHILD_PROPERTY(QColor, nameInputBackgroundColor, NameInputBackgroundColor,
                           nameInput->props.backgroundColor)
    QUILLON_CHILD_PROPERTY(QColor, nameInputFontColor, NameInputFontColor,
                           nameInput->props.textColors.regular)
    QUILLON_CHILD_PROPERTY(QColor, nameInputSelectionColor, NameInputSelectionColor,
                           nameInput->props.lightColors.regular)
    QUILLON_CHILD_PROPERTY(QColor, nameInputSelectedFontColor, NameInputSelectedFontColor,
                           nameInput->props.lightContrastColors.regular)
    QUILLON_CHILD_PROPERTY(int, nameInputFontSize, NameInputFontSize, nameInput->props.fontSize)
    QUILLON_CHILD_PROPERTY(int, nameInputRadius, NameInputRadius, nameInput->props.radius)
    QUILLON_CHILD_PROPERTY(QPixmap, colorChoserChoseIcon, ColorChoserChoseIcon, colorChoser->props.choseIcon)
    QUILLON_CHILD_PROPERTY(QColor, colorChoserChoseColor, ColorChoserChoseColor,
                           colorChoser->props.lightColors.regular)
    QUILLON_CHILD_PROPERTY(QColor, colorChoserDefaultColor, ColorChoserDefaultColor,
                           colorChoser->props.defaultColor)
    QUILLON_CHILD_PROPERTY(float, colorChoserChoseIconScaleFactor, ColorChoserChoseIconScaleFactor,
                           colorChoser->props.choseIconScaleFactor)
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_00, ColorChoserPalette_00,
                           colorChoser->props.palette[0])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_01, ColorChoserPalette_01,
                           colorChoser->props.palette[1])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_02, ColorChoserPalette_02,
                           colorChoser->props.palette[2])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_03, ColorChoserPalette_03,
                           colorChoser->props.palette[3])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_04, ColorChoserPalette_04,
                           colorChoser->props.palette[4])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_05, ColorChoserPalette_05,
                           colorChoser->props.palette[5])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_06, ColorChoserPalette_06,
                           colorChoser->props.palette[6])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_07, ColorChoserPalette_07,
                           colorChoser->props.palette[7])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_08, ColorChoserPalette_08,
                           colorChoser->props.palette[8])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_09, ColorChoserPalette_09,
                           colorChoser->props.palette[9])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_10, ColorChoserPalette_10,
                           colorChoser->props.palette[10])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_11, ColorChoserPalette_11,
                           colorChoser->props.palette[11])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_12, ColorChoserPalette_12,
                           colorChoser->props.palette[12])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_13, ColorChoserPalette_13,
                           colorChoser->props.palette[13])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_14, ColorChoserPalette_14,
                           colorChoser->props.palette[14])
    QUILLON_CHILD_PROPERTY(QColor, colorChoserPalette_15, ColorChoserPalette_15,
                           colorChoser->props.palette[15])
    QUILLON_CHILD_PROPERTY(float, colorChoserGridSize, ColorChoserGridSize, colorChoser->props.gridSize)
    QUILLON_CHILD_PROPERTY(QColor, iconChoserSelectionFrameColor, IconChoserSelectionFrameColor,
                           iconChoser->props.lightColors.regular)
    QUILLON_CHILD_PROPERTY(QColor, iconChoserBaseColor, IconChoserBaseColor,
                           iconChoser->props.baseColors.regular)
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_00, IconChoserPalette_00, iconChoser->props.icons[0])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_01, IconChoserPalette_01, iconChoser->props.icons[1])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_02, IconChoserPalette_02, iconChoser->props.icons[2])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_03, IconChoserPalette_03, iconChoser->props.icons[3])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_04, IconChoserPalette_04, iconChoser->props.icons[4])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_05, IconChoserPalette_05, iconChoser->props.icons[5])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_06, IconChoserPalette_06, iconChoser->props.icons[6])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_07, IconChoserPalette_07, iconChoser->props.icons[7])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_08, IconChoserPalette_08, iconChoser->props.icons[8])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_09, IconChoserPalette_09, iconChoser->props.icons[9])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_10, IconChoserPalette_10, iconChoser->props.icons[10])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_11, IconChoserPalette_11, iconChoser->props.icons[11])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_12, IconChoserPalette_12, iconChoser->props.icons[12])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_13, IconChoserPalette_13, iconChoser->props.icons[13])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_14, IconChoserPalette_14, iconChoser->props.icons[14])
    QUILLON_CHILD_PROPERTY(QPixmap, iconChoserPalette_15, IconChoserPalette_15, iconChoser->props.icons[15])
    QUILLON_CHILD_PROPERTY(int, iconChoserGridSize, IconChoserGridSize, iconChoser->props.gridSize)
    QUILLON_CHILD_PROPERTY(QColor, iconFileChoserBaseColor, IconFileChoserBaseColor,
                           iconFileChoser->props.baseColors.inactive)
    QUILLON_CHILD_PROPERTY(QColor, iconFileChoserTextColor, IconFileChoserTextColor,
                           iconFileChoser->props.textColors.regular)
    QUILLON_CHILD_PROPERTY(int, iconFileChoserTextSize, IconFileChoserTextSize,
                           iconFileChoser->props.textSize)
    QUILLON_CHILD_PROPERTY(int, iconFileChoserRadius, IconFileChoserRadius, iconFileChoser->props.radius)

public:
    static const QString DuplicateNameMessage;

    ColorChannelSettingsDialog();
    ~ColorChannelSettingsDialog() override;

    ColorChannelSettingsDialogProperties props;
    int sideMargin = 40;
    int windowHeight = 480;

    ColorNameInput *nameInput;
    ColorChoser *colorChoser;
    ColorIconChoser *iconChoser;
    ColorIconFileChoser *iconFileChoser;

    ColorDialog *dial() const { return props.dial; }
    void setDial(ColorDialog *dialog)
    {
        props.dial = dialog;
        update();
    }
    int popupWidth() const { return props.width; }
    void setPopupWidth(int value)
    {
        props.width = value;
        update();
    }
    QPixmap icon() const { return props.icon; }
    // Stores the picture and finds it among the icon chooser's cells.
    void setIcon(const QPixmap &picture);

    // Places the popup over the header's global rectangle and fills the name field; invoke
    // does this first.
    void placeOver(const QRect &globalButtonCoordinates);

    QRect buttonRect() const { return m_buttonRect; }
    QRect frameRect() const { return m_frameRect; }
    QRect triangleRect() const { return m_triangleRect; }
    QRect nameLabelRect() const { return m_nameLabelRect; }
    QRect colorLabelRect() const { return m_colorLabelRect; }
    QRect iconLabelRect() const { return m_iconLabelRect; }
    bool isRunning() const { return m_loop != nullptr; }
    // Commits when the pointer is outside the shown popup: the leave that a file dialog's
    // window took while the popup ignored it.
    void commitIfPointerOutside();
    // Whether the popup draws its shadow and margin translucent. Without a compositor they
    // would show black, so the popup then is cut to its frame and pointer triangle (drawn
    // opaque) and leaves the rest of its window to what lies beneath; invoke chooses.
    bool translucent() const { return m_translucent; }
    void setTranslucent(bool on);

public Q_SLOTS:
    // Shows the popup and waits until it closes; returns 0. The popup may be deleted while it
    // waits (its screen reloaded): the caller then finds its QPointer empty.
    int invoke(const QRect &globalButtonCoordinates);
    // Closes the popup and stores the edited name and colour.
    void commit();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showDuplicateNameMessage();

    void applyShape();

    QEventLoop *m_loop = nullptr; // the running invoke's loop, on its stack
    bool m_translucent = true;
    QRect m_buttonRect;
    QRect m_frameRect;
    QRect m_innerRect;
    QRect m_triangleRect;
    QRect m_nameLabelRect;
    QRect m_nameInputRect;
    QRect m_colorLabelRect;
    QRect m_colorChoserRect;
    QRect m_iconLabelRect;
    QRect m_iconChoserRect;
    QRect m_iconFileChoserRect;
};
