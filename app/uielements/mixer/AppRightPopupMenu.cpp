/*
 * Builds and runs the mixer screen's side menu. It is a translucent overlay the size of its
 * parent: it paints a dimming layer, a panel at the right edge, the logo and the version line, and
 * resizeEvent places six child buttons on it. The constructor gives each entry its icon and label
 * and wires its click. The cross ends the menu's local loop, System Audio goes through the parent
 * mixer screen when there is one, three entries open web pages through the desktop, and Settings
 * hides the menu, ends the loop and runs a settings screen on the top-level window. runLoop and
 * endLoop share m_loop.
 */
#include "uielements/mixer/AppRightPopupMenu.h"

#include "platform/AppVolumeSettings.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/LocalLoop.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppSettingsScreen.h"
#include "uielements/mixer/SideMenuColours.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include <utility>

namespace {

// Must match the five rects in Layout::entries and the five buttons that resizeEvent places.
constexpr int EntryCount = 5;
// Distance between the tops of successive entries. With the defaults the entries are 26 px tall,
// so this leaves an 18-px gap between them.
constexpr int EntryPitch = 44;
// Gap from the logo's bottom edge to the first entry's top.
constexpr int FirstEntryBelowLogo = 45;
constexpr int VersionPixelSize = 15;
constexpr int LabelPixelSize = 15;

QString versionText()
{
    // The nested arg calls build the dotted number first, then put it after the fixed prefix.
    return QStringLiteral("Software Version %1").arg(QStringLiteral("%1.%2.%3").arg(1).arg(1).arg(30));
}

} // namespace

// Built once during static initialisation; paintEvent draws it.
const QString AppRightPopupMenu::VersionText = versionText();

// AppRightPopupMenuButton

AppRightPopupMenuButtonProperties::AppRightPopupMenuButtonProperties()
{
    // Entries start with the side menu's light colours; currentColor picks from these by hover
    // state.
    lightColors = SideMenuColours::entryLight();
}

AppRightPopupMenuButton::AppRightPopupMenuButton(QWidget *parent)
    : ColorClickButton(parent, HintRule::None)
{ }

void AppRightPopupMenuButton::resizeEvent(QResizeEvent *)
{
    // The icon takes the top-left square. The label starts spacing pixels to its right at the
    // icon's top: with iconEdge 23 and spacing 10 it begins at x 33 and is 80 px tall (2 ×
    // labelHalfHeight).
    m_iconRect = QRect(0, 0, iconEdge, iconEdge);
    m_labelRect = QRect(m_iconRect.right() + 1 + spacing, m_iconRect.top(), width(), 2 * labelHalfHeight);
}

void AppRightPopupMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The icon and label share one colour, so both change together when hover changes.
    const QColor colour = currentColor();
    if (!props.icon.isNull())
        kit::drawPicture(painter, this, props.icon, m_iconRect, 1.0f, colour);
    // A null icon or an empty label skips that part, so the close cross draws only its icon.
    if (!props.label.isEmpty()) {
        PaintText text(props.label);
        text.rect = m_labelRect;
        text.color = colour;
        text.alignment = Qt::AlignLeft | Qt::AlignTop;
        text.bold = true;
        text.pixelSize = LabelPixelSize;
        text.draw(painter, true);
    }
}

// AppRightPopupMenu

AppRightPopupMenu::AppRightPopupMenu(QWidget *parent)
    : QWidget(parent)
    , closeCross(this)
    , systemAudio(this)
    , productManuals(this)
    , technicalSupport(this)
    , privacyPolicy(this)
    , settings(this)
{
    // Translucent so the dimming colour painted in paintEvent lets the screen underneath show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);

    closeCross.props.icon = QPixmap(QStringLiteral(":/resources/cross.png"));
    closeCross.iconEdge = smallItemSize;
    // Only the cross gets its own faded light colour; the entries keep the set from the properties
    // constructor.
    closeCross.props.lightColors.faded = SideMenuColours::crossFaded();
    // Binds each entry button by reference to its resource picture and label, so one loop fills
    // all five.
    const struct
    {
        AppRightPopupMenuButton &button;
        const char *picture;
        const char *label;
    } entries[] = {
        {systemAudio, ":/resources/monitor.png", "System Audio"},
        {productManuals, ":/resources/book.png", "Product Manuals"},
        {technicalSupport, ":/resources/support.png", "Technical Support"},
        {privacyPolicy, ":/resources/privacy.png", "Privacy Policy"},
        {settings, ":/resources/settings.png", "Settings"},
    };
    for (const auto &entry : entries) {
        entry.button.props.icon = QPixmap(QString::fromLatin1(entry.picture));
        entry.button.props.label = QString::fromLatin1(entry.label);
    }

    // endLoop does not hide the menu; it only makes the waiting runLoop return.
    connect(&closeCross, &AppRightPopupMenuButton::clicked, this, &AppRightPopupMenu::endLoop);
    connect(&systemAudio, &AppRightPopupMenuButton::clicked, this,
            &AppRightPopupMenu::openSystemAudioSettings);
    connect(&productManuals, &AppRightPopupMenuButton::clicked, this,
            [] { openMakerWebPage(MakerWebPages::Home); });
    connect(&technicalSupport, &AppRightPopupMenuButton::clicked, this,
            [] { openMakerWebPage(MakerWebPages::Support); });
    connect(&privacyPolicy, &AppRightPopupMenuButton::clicked, this,
            [] { openMakerWebPage(MakerWebPages::Privacy); });
    connect(&settings, &AppRightPopupMenuButton::clicked, this, &AppRightPopupMenu::openSettingsDialog);
    // Starts hidden; showing it is left to the code that created it.
    hide();
}

AppRightPopupMenu::~AppRightPopupMenu() = default;

std::optional<int> AppRightPopupMenu::runLoop()
{
    // m_loop is passed by address so that endLoop can reach the loop while it runs.
    return kit::runLocalLoop(this, &m_loop);
}

void AppRightPopupMenu::endLoop()
{
    // The loop returns once the handler that ends it has: from here on it counts as ended.
    if (QEventLoop *loop = std::exchange(m_loop, nullptr))
        loop->exit(0);
}

void AppRightPopupMenu::fitToParent()
{
    // Covering the parent's whole rect lets the dimming span the parent.
    if (QWidget *parent = parentWidget())
        setGeometry(parent->rect());
}

void AppRightPopupMenu::openSettingsDialog()
{
    // The menu is hidden and its loop marked ended before the settings screen runs, so
    // isLoopRunning is already false during that run.
    hide();
    endLoop();
    // Walks up to the top-level widget so the settings screen is parented to the window and not to
    // the menu.
    QWidget *top = this;
    while (top->parentWidget() != nullptr)
        top = top->parentWidget();
    // The menu's loop returns once this handler has: after the settings screen has closed.
    const QPointer<AppSettingsScreen> screen = new AppSettingsScreen(top);
    // The QPointer turns null if the screen is destroyed during run. The screen is deleted only
    // when run returns a value, and deleting a null pointer does nothing.
    if (screen->run())
        delete screen.data();
}

void AppRightPopupMenu::openSystemAudioSettings()
{
    // The mixer screen's own road: the desktop's tool, or its box saying none is installed.
    if (auto *mixer = qobject_cast<AppMixerScreen *>(parentWidget())) {
        mixer->openVolumeSettings();
        return;
    }
    // With no mixer screen as parent, the platform call is made directly.
    platform::openPerApplicationVolumeSettings();
}

void AppRightPopupMenu::openMakerWebPage(const QString &address)
{
    // TolerantMode lets QUrl accept small mistakes in the address text before the desktop opens
    // it.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void AppRightPopupMenu::resizeEvent(QResizeEvent *)
{
    const QRect menu = rect();
    Layout &r = m_rects;
    // The panel hugs the right edge at full height. With a 1000-px-wide menu and panelWidth 250 it
    // spans x 750 to 999.
    r.panel = QRect(menu.right() - panelWidth + 1, menu.top(), panelWidth, menu.height());

    // The logo leaves room for four small items and a margin: 250 − 80 − 20 = 150 px wide with the
    // defaults.
    const int logoWidth = panelWidth - 4 * smallItemSize - margin;
    r.logo = QRect(r.panel.left() + margin, r.panel.top() + margin, logoWidth, smallItemSize);
    // Trimming 4 px gives a 16-px-tall logo; entrySize below adds 10 to that height.
    r.logo.setBottom(r.logo.bottom() - 4);

    // The cross sits margin pixels in from the panel's top-right corner, then moves 3 px up.
    r.closeCross = QRect(r.panel.right() - margin - smallItemSize + 1, r.panel.top() + margin, smallItemSize,
                         smallItemSize);
    r.closeCross.translate(0, -3);

    // Entries are 60 px wider and 10 px taller than the logo: 210 by 26 with the defaults.
    const QSize entrySize(r.logo.width() + 60, r.logo.height() + 10);
    // With the defaults the logo spans y 20 to 35, so the entry tops are 80, 124, 168, 212 and
    // 256.
    int top = r.logo.bottom() + FirstEntryBelowLogo;
    for (QRect &entry : r.entries) {
        entry = QRect(QPoint(r.logo.left(), top), entrySize);
        top += EntryPitch;
    }

    // The version box has the entries' size. It is centred across the panel, (250 − 210)/2 = 20 px
    // in, and sits margin pixels above the panel's bottom.
    r.version = QRect(QPoint(0, 0), entrySize);
    r.version.moveLeft(r.panel.left() + (r.panel.width() - entrySize.width()) / 2);
    r.version.moveBottom(r.panel.bottom() - margin);

    closeCross.setGeometry(r.closeCross);
    // Same order as the constructor's table, so index i pairs each button with its rect.
    AppRightPopupMenuButton *const buttons[EntryCount]
        = {&systemAudio, &productManuals, &technicalSupport, &privacyPolicy, &settings};
    for (int i = 0; i < EntryCount; ++i)
        buttons[i]->setGeometry(r.entries[i]);
}

void AppRightPopupMenu::paintEvent(QPaintEvent *)
{
    // Without a parent there is nothing to overlay, so nothing is painted.
    if (parentWidget() == nullptr)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The whole overlay is dimmed first; the opaque panel is then painted over its right edge.
    painter.fillRect(rect(), SideMenuColours::dimming());
    painter.fillRect(m_rects.panel, colors.baseColors.faded);

    // The logo picture is loaded from resources on every paint.
    kit::drawPicture(painter, this, QPixmap(QStringLiteral(":/resources/stravon_logo.png")), m_rects.logo,
                     1.0f, SideMenuColours::logo());

    PaintText version(VersionText);
    version.rect = m_rects.version;
    version.color = colors.textColors.faded;
    version.alignment = Qt::AlignCenter;
    version.bold = true;
    version.pixelSize = VersionPixelSize;
    version.draw(painter, true);
}
