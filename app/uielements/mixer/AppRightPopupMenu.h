#pragma once

// The mixer screen's side menu: a translucent overlay over the whole screen that dims it and
// shows a panel at its right edge with the product logo, a close cross, five entries (System
// Audio, the maker's three web pages, Settings) and the software version.
//
// The mixer screen builds one for each opening, runs its loop (runLoop) and destroys it. The
// close cross ends the loop; Settings ends it too, but only returns once the settings screen it
// opens has closed. The other entries leave the menu open.
//
// GUI thread only.

#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorStyle.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QEventLoop;

// The maker's web pages the menu opens. Placeholders under the reserved example.com domain
// until the real addresses are chosen.
namespace MakerWebPages {
inline const QString Home = QStringLiteral("https://www.example.com/");
inline const QString Support = QStringLiteral("https://support.example.com/contact");
inline const QString Privacy = QStringLiteral("https://www.example.com/privacy-policy");
} // namespace MakerWebPages

struct AppRightPopupMenuButtonProperties : ColorStyle
{
    AppRightPopupMenuButtonProperties();

    QString label;
    QPixmap icon;
};

// One entry: an icon with a label beside it, white while the pointer is over it; clicked on a
// release.
class AppRightPopupMenuButton : public ColorClickButton
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QString, label, Label)
    QUILLON_KIT_PROPERTY(QPixmap, icon, Icon)

public:
    explicit AppRightPopupMenuButton(QWidget *parent);

    AppRightPopupMenuButtonProperties props;
    int iconEdge = 23;
    int labelHalfHeight = 40;
    int spacing = 10;

    QRect iconRect() const { return m_iconRect; }
    QRect labelRect() const { return m_labelRect; }
    // The colour the icon and label are drawn in now.
    QColor currentColor() const { return props.lightColors.pick(isHovered()); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_iconRect;
    QRect m_labelRect;
};

class AppRightPopupMenu : public QWidget
{
    Q_OBJECT

public:
    static const QString VersionText; // "Software Version 1.1.30"

    explicit AppRightPopupMenu(QWidget *parent);
    ~AppRightPopupMenu() override;

    // Runs the menu's loop until the cross or Settings ends it. Nothing when the menu was
    // destroyed meanwhile (with its parent).
    std::optional<int> runLoop();
    // Whether the loop runs and nothing has ended it yet.
    bool isLoopRunning() const { return m_loop != nullptr; }

    // Takes the parent's geometry; nothing without a parent.
    void fitToParent();
    void openSettingsDialog();
    void openSystemAudioSettings();
    static void openMakerWebPage(const QString &address);

    ColorStyle colors;
    int panelWidth = 250;
    int smallItemSize = 20;
    int margin = 20;

    // The entries, in stacking order.
    AppRightPopupMenuButton closeCross;
    AppRightPopupMenuButton systemAudio;
    AppRightPopupMenuButton productManuals;
    AppRightPopupMenuButton technicalSupport;
    AppRightPopupMenuButton privacyPolicy;
    AppRightPopupMenuButton settings;

    struct Layout
    {
        QRect panel, logo, closeCross;
        QRect entries[5];
        QRect version;
    };
    const Layout &layout() const { return m_rects; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void endLoop();

    QEventLoop *m_loop = nullptr;
    Layout m_rects;
};
