#pragma once

// The kit's drop-down menu: ColorMenu is the button, ColorMenu::Menu its popup (a frameless
// always-on-top tool window that lists its entries below the button and can merge with it),
// ColorMenuItem one entry. The popup does not grab the mouse: releases on the button toggle
// it, and leaving the button (other than downwards into the popup) or the popup closes it.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class ColorMenuItem;

struct ColorMenuProperties : ColorStyle
{
    ColorMenuProperties() { lightColors = ColorStyle::green(); }

    bool hasButtonMenuOpenedIcon = true;
    bool hasButtonMenuClosedIcon = true;
    bool hasItemCheckedIcon = true;
    bool hasItemUncheckedIcon = true;
    bool hasItemSubmenuIcon = true;
    QPixmap buttonMenuOpenedIcon;
    QPixmap buttonMenuClosedIcon;
    QPixmap itemCheckedIcon;
    QPixmap itemUncheckedIcon; // the checked picture; it differs by its tint
    QPixmap itemSubmenuIcon;
    int buttonFontSize = 12;
    int buttonLabelFontSize = 12; // not read by the kit's own drawing
    int menuFontSize = 12;
    int headerFontSize = 10;
    int radius = 5;
    int menuItemHeight = 20;
    int menuBorder = 5; // inner margin of button and entries, gap below the button
    int selectionFrameBorder = 2;
    int selectionFrameRadius = 3;
    float iconScaleFactor = 0.5f;
    int iconBorder = 2;
    int menuOpenIconSize = 10;
    bool keepSelected = true;
    bool enableMenuOpenIcon = true;
    bool connectWithMenuButton = true;
};

class ColorMenu : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(bool, hasButtonMenuOpenedIcon, HasButtonMenuOpenedIcon)
    QUILLON_KIT_PROPERTY(bool, hasButtonMenuClosedIcon, HasButtonMenuClosedIcon)
    QUILLON_KIT_PROPERTY(bool, hasItemCheckedIcon, HasItemCheckedIcon)
    QUILLON_KIT_PROPERTY(bool, hasItemUncheckedIcon, HasItemUncheckedIcon)
    QUILLON_KIT_PROPERTY(bool, hasItemSubmenuIcon, HasItemSubmenuIcon)
    QUILLON_KIT_PROPERTY(QPixmap, buttonMenuOpenedIcon, ButtonMenuOpenedIcon)
    QUILLON_KIT_PROPERTY(QPixmap, buttonMenuClosedIcon, ButtonMenuClosedIcon)
    QUILLON_KIT_PROPERTY(QPixmap, itemCheckedIcon, ItemCheckedIcon)
    QUILLON_KIT_PROPERTY(QPixmap, itemUncheckedIcon, ItemUncheckedIcon)
    QUILLON_KIT_PROPERTY(QPixmap, itemSubmenuIcon, ItemSubmenuIcon)
    QUILLON_KIT_PROPERTY(int, buttonFontSize, ButtonFontSize)
    QUILLON_KIT_PROPERTY(int, buttonLabelFontSize, ButtonLabelFontSize)
    QUILLON_KIT_PROPERTY(int, menuFontSize, MenuFontSize)
    QUILLON_KIT_PROPERTY(int, headerFontSize, HeaderFontSize)
    QUILLON_KIT_PROPERTY(int, radius, Radius)
    QUILLON_KIT_PROPERTY(int, menuItemHeight, MenuItemHeight)
    QUILLON_KIT_PROPERTY(int, menuBorder, MenuBorder)
    QUILLON_KIT_PROPERTY(int, selectionFrameBorder, SelectionFrameBorder)
    QUILLON_KIT_PROPERTY(int, selectionFrameRadius, SelectionFrameRadius)
    QUILLON_KIT_PROPERTY(float, iconScaleFactor, IconScaleFactor)
    QUILLON_KIT_PROPERTY(int, iconBorder, IconBorder)
    QUILLON_KIT_PROPERTY(int, menuOpenIconSize, MenuOpenIconSize)
    QUILLON_KIT_PROPERTY(bool, keepSelected, KeepSelected)
    QUILLON_KIT_PROPERTY(bool, enableMenuOpenIcon, EnableMenuOpenIcon)
    QUILLON_KIT_PROPERTY(bool, connectWithMenuButton, ConnectWithMenuButton)

public:
    // The popup: a top-level window without parent widget, owned by its button.
    class Menu : public QWidget
    {
    public:
        explicit Menu(ColorMenu *owner);
        ~Menu() override;

        // A new Action entry, child of this popup, appended to entries.
        ColorMenuItem *addItem();
        // Stores the global point and sets the geometry below it.
        void placeAt(const QPoint &globalPoint);
        // Hides every sub-menu, depth first.
        void hideSubmenus();
        bool isConnected() const;

        QList<ColorMenuItem *> entries;
        ColorMenu *owner;
        QPoint anchor;
        QRect tabRect; // the part that joins the button (connected popups only)
        QRect listRect;
        int menuWidth = 100;
        Menu *parentMenu = nullptr;
        bool pointerInSubmenu = false;
        bool pointerBackInParent = false;
        // Entry handlers running on this popup; while any runs, deleteMenu only retires it.
        int busy = 0;

    protected:
        void enterEvent(QEnterEvent *event) override;
        void leaveEvent(QEvent *event) override;
        void resizeEvent(QResizeEvent *event) override;
        void paintEvent(QPaintEvent *event) override;
    };

    explicit ColorMenu(QWidget *parent = nullptr);
    // Deletes a popup its owner left behind, so no entry outlives the button it points at.
    ~ColorMenu() override;

    ColorMenuProperties props;
    QPixmap icon; // drawn at the left of the button
    QString text; // the caption

    // The popup, created on first use.
    Menu *ensureMenu();
    // Deletes the popup and its entries. Called from an entry's own handler (a pick that
    // rebuilds the menu), it hides the popup and deletes it once that handler has returned.
    void deleteMenu();
    Menu *popup() const { return m_popup; }

Q_SIGNALS:
    void clicked();

protected:
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Menu *m_popup = nullptr;
};

class ColorMenuItem : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Header = 0, Checkable = 1, Action = 2, Separator = 3 };

    // The popup becomes the entry's parent widget.
    ColorMenuItem(ColorMenu *owner, ColorMenu::Menu *menu);

    QString text;
    // A caption too long for the entry keeps its start and end ("Audio In...(Stravon)").
    bool elideMiddle = false;
    QPixmap statusOnPicture;
    QPixmap statusOffPicture;
    QPixmap icon;
    QPixmap rightIcon;
    int kind = Action;
    bool status = false;
    QRect selectionRect;
    ColorMenu *owner;
    ColorMenu::Menu *menu;
    ColorMenu::Menu *submenu = nullptr;
    bool hovered = false;
    bool checkedState = false;

public Q_SLOTS:
    void setStatus(bool on);

Q_SIGNALS:
    void clicked();
    void checked();
    void unchecked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
