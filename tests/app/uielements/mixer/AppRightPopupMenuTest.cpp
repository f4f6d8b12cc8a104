// The mixer screen's side menu, opened by the screen's own slot over the real store and engine:
// its panel and entries, hovering, the entries' actions and the nesting of its loop.

#include "MixerScreenTestSupport.h"

#include "platform/AppVolumeSettings.h"
#include "uielements/mixer/AppRightPopupMenu.h"
#include "uielements/mixer/AppSettingsScreen.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QImage>
#include <QScreen>
#include <QUrl>

using namespace mixertest;

namespace {

// Records the addresses QDesktopServices hands to the https handler.
class UrlSpy : public QObject
{
    Q_OBJECT

public:
    // Registers this object as the https handler, so QDesktopServices::openUrl calls open instead
    // of starting a browser. The destructor unregisters it, so later tests never reach a destroyed
    // spy.
    UrlSpy() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlSpy() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    // This is a slot because QDesktopServices invokes the handler by its method name "open". Each
    // call is kept in order, duplicates included.
    void open(const QUrl &url) { opened.append(url); }
};

// The click lands at (5, 5) rather than the centre, which stays inside even the 20 by 20 close
// cross.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

void enter(QWidget *widget)
{
    // The local, window and global positions all point at (5, 5) of the widget. Sending the event
    // directly changes hover state without moving the real cursor.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    // A plain Leave event is enough to end the hover that enter started.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The brightest grey level drawn in area of the entry, painted over black.
int brightest(AppRightPopupMenuButton &button, const QRect &area)
{
    // The entry is rendered over black with DrawChildren only, so unpainted pixels stay black. For
    // grey paint the red channel equals the grey level.
    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int level = 0;
    // The area is clipped to the image first. For example, labelRect (33, 0, 210, 80) on a 210 by
    // 26 entry scans only (33, 0, 177, 26).
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            level = std::max(level, qRed(image.pixel(x, y)));
    return level;
}

class AppRightPopupMenuTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        // The later geometry checks rely on one channel and a 1040 by 640 screen. processEvents
        // lets the resize settle before any test opens the menu.
        writeLayout({{"Game", "Virtual input A"}});
        makeScreen().resize(1040, 640);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The launcher is reset because a test may install a lambda that captures its own locals,
        // which must not outlive that test.
        platform::setPerApplicationVolumeLauncher({});
        MixerScreenFixture::TearDown();
    }

    // The menu is looked up among the screen's children each time. This returns null once the menu
    // has been destroyed.
    AppRightPopupMenu *menu() const { return screen->findChild<AppRightPopupMenu *>(); }

    // Opens the menu through the screen's menu button, runs while open, and closes it with the
    // cross unless while closed it already. True when the screen's slot returned with the menu
    // gone.
    bool withMenuOpen(const std::function<void(AppRightPopupMenu &)> &whileOpen)
    {
        // Clicking the menu button does not return while the menu's nested loop runs. This zero
        // timer is queued first, so it fires inside that loop. ASSERT_NE there leaves only the
        // lambda.
        QTimer::singleShot(0, screen.get(), [this, whileOpen] {
            AppRightPopupMenu *open = menu();
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->isVisible());
            EXPECT_TRUE(open->isLoopRunning());
            whileOpen(*open);
            // A QPointer is used because whileOpen may have closed or destroyed the menu. The
            // cross is clicked only if the loop is still running, otherwise the click would hit a
            // dead menu.
            if (QPointer<AppRightPopupMenu> still = menu(); still && still->isLoopRunning())
                click(&still->closeCross);
        });
        click(screen->menuButton);
        // This is true only when the menu was deleted by the time the screen's slot returned from
        // the click.
        return menu() == nullptr;
    }
};

TEST_F(AppRightPopupMenuTest, ThePanelSitsAtTheRightEdgeWithItsEntriesAndVersion)
{
    EXPECT_TRUE(withMenuOpen([this](AppRightPopupMenu &open) {
        // The menu covers the whole screen. The panel is 250 wide at the right edge: 1040 - 250 =
        // 790.
        EXPECT_EQ(open.geometry(), screen->rect());
        const AppRightPopupMenu::Layout &r = open.layout();
        EXPECT_EQ(r.panel, QRect(790, 0, 250, 640));
        EXPECT_EQ(r.logo, QRect(810, 20, 150, 16));
        EXPECT_EQ(open.closeCross.geometry(), QRect(1000, 17, 20, 20));
        AppRightPopupMenuButton *const entries[]
            = {&open.systemAudio, &open.productManuals, &open.technicalSupport, &open.privacyPolicy,
               &open.settings};
        const char *const labels[]
            = {"System Audio", "Product Manuals", "Technical Support", "Privacy Policy", "Settings"};
        for (int i = 0; i < 5; ++i) {
            // Entries start at y 80 and are 44 apart, so Settings (i = 4) sits at 80 + 176 = 256.
            EXPECT_EQ(entries[i]->geometry(), QRect(810, 80 + 44 * i, 210, 26)) << labels[i];
            EXPECT_EQ(entries[i]->props.label, labels[i]);
            EXPECT_FALSE(entries[i]->props.icon.isNull()) << labels[i];
            EXPECT_EQ(entries[i]->iconRect(), QRect(0, 0, 23, 23));
            // The label rect runs past the 210 by 26 entry, which is why brightest clips it.
            EXPECT_EQ(entries[i]->labelRect(), QRect(33, 0, 210, 80));
        }
        EXPECT_EQ(open.closeCross.iconRect(), QRect(0, 0, 20, 20));
        // The version line keeps 20 from the bottom: 640 - 20 - 26 = 594.
        EXPECT_EQ(r.version, QRect(810, 594, 210, 26));
        EXPECT_EQ(AppRightPopupMenu::VersionText, "Software Version 1.1.30");
    }));
}

TEST_F(AppRightPopupMenuTest, ItFollowsAResizeOfTheMixerScreen)
{
    EXPECT_TRUE(withMenuOpen([this](AppRightPopupMenu &open) {
        // The panel follows the new width, 1300 - 250 = 1050, with entries 20 in from it at 1070.
        // The version's bottom row is 699 - 20 = 679.
        screen->resize(1300, 700);
        EXPECT_EQ(open.geometry(), QRect(0, 0, 1300, 700));
        EXPECT_EQ(open.layout().panel, QRect(1050, 0, 250, 700));
        EXPECT_EQ(open.layout().version.bottom(), 699 - 20);
        EXPECT_EQ(open.settings.geometry(), QRect(1070, 256, 210, 26));
    }));
}

TEST_F(AppRightPopupMenuTest, HoveringTurnsIconAndLabelWhite)
{
    EXPECT_TRUE(withMenuOpen([](AppRightPopupMenu &open) {
        AppRightPopupMenuButton &entry = open.technicalSupport;
        // An idle label is drawn at grey 195 and turns pure white on hover. The icon only has to
        // get brighter than its idle maximum.
        EXPECT_EQ(brightest(entry, entry.labelRect()), 195);
        EXPECT_LE(brightest(entry, entry.iconRect()), 195);
        enter(&entry);
        EXPECT_EQ(brightest(entry, entry.labelRect()), 255);
        EXPECT_GT(brightest(entry, entry.iconRect()), 195);
        leave(&entry);
        EXPECT_EQ(brightest(entry, entry.labelRect()), 195);

        AppRightPopupMenuButton &cross = open.closeCross;
        // The close cross uses its own idle grey, 105, and turns white on hover.
        EXPECT_EQ(cross.currentColor(), QColor(105, 105, 105));
        EXPECT_LE(brightest(cross, cross.rect()), 105);
        enter(&cross);
        EXPECT_EQ(cross.currentColor(), QColor(255, 255, 255));
        EXPECT_GT(brightest(cross, cross.rect()), 195);
    }));
}

TEST_F(AppRightPopupMenuTest, TheWebPagesOpenEachTimeAndTheMenuStays)
{
    UrlSpy spy;
    EXPECT_TRUE(withMenuOpen([&spy](AppRightPopupMenu &open) {
        // The same entry clicked twice opens its page twice, and the menu stays open and looping
        // throughout.
        click(&open.privacyPolicy);
        click(&open.privacyPolicy);
        EXPECT_TRUE(open.isVisible());
        EXPECT_TRUE(open.isLoopRunning());
        click(&open.productManuals);
        click(&open.technicalSupport);
    }));
    // The order matches the clicks: two Privacy, then Home for Product Manuals, then Support.
    const QList<QUrl> expected = {QUrl(MakerWebPages::Privacy), QUrl(MakerWebPages::Privacy),
                                  QUrl(MakerWebPages::Home), QUrl(MakerWebPages::Support)};
    EXPECT_EQ(spy.opened, expected);
    for (const QUrl &url : spy.opened)
        EXPECT_TRUE(url.host().endsWith(QStringLiteral("example.com"))) << url.toString().toStdString();
}

TEST_F(AppRightPopupMenuTest, SystemAudioOpensTheVolumeToolAndTheMenuStays)
{
    int launches = 0;
    // The launcher counts its calls and reports success, so no message box is expected.
    platform::setPerApplicationVolumeLauncher([&launches] {
        ++launches;
        return true;
    });
    EXPECT_TRUE(withMenuOpen([&launches](AppRightPopupMenu &open) {
        click(&open.systemAudio);
        EXPECT_EQ(launches, 1);
        EXPECT_TRUE(open.isLoopRunning());
    }));
}

TEST_F(AppRightPopupMenuTest, WithoutAVolumeToolSystemAudioSaysSo)
{
    // Reporting failure makes System Audio show a box. BoxAnswerer records its text, and the menu
    // still closes normally.
    platform::setPerApplicationVolumeLauncher([] { return false; });
    BoxAnswerer answerer;
    EXPECT_TRUE(withMenuOpen([](AppRightPopupMenu &open) { click(&open.systemAudio); }));
    EXPECT_EQ(answerer.texts, QStringList{AppMixerScreen::NoVolumeToolText});
}

TEST_F(AppRightPopupMenuTest, SettingsHidesTheMenuAndTheSlotReturnsAfterTheSettingsScreenClosed)
{
    bool menuHidden = false;
    bool menuLoopEnded = false;
    QPointer<AppSettingsScreen> settings;
    // Clicking Settings starts the settings dialog's own modal run. This second timer is queued
    // before that click, so it runs inside the settings run and closes it after checking the
    // state.
    bool returned = withMenuOpen([&](AppRightPopupMenu &open) {
        QTimer::singleShot(0, screen.get(), [&, menu = QPointer<AppRightPopupMenu>(&open)] {
            // By the time the settings dialog runs, the menu is hidden and its loop has ended, yet
            // it has not been deleted.
            menuHidden = menu && !menu->isVisible();
            menuLoopEnded = menu && !menu->isLoopRunning();
            settings = screen->findChild<AppSettingsScreen *>();
            ASSERT_FALSE(settings.isNull());
            EXPECT_TRUE(settings->isVisible());
            EXPECT_TRUE(settings->isModal());
            click(settings->closeButton);
        });
        click(&open.settings);
    });
    EXPECT_TRUE(returned);
    EXPECT_TRUE(menuHidden);
    EXPECT_TRUE(menuLoopEnded);
    // The QPointer turns null once the closed settings screen is deleted.
    EXPECT_TRUE(settings.isNull()) << "the settings screen is destroyed when it closes";
}

// The screen's pixels after the menu was used (entries hovered in turn, the screen resized
// under it) equal a fresh paint, with the menu open and after it closed.
TEST_F(AppRightPopupMenuTest, AfterUseTheWindowShowsWhatAFullPaintDraws)
{
    const auto shownEqualsPainted = [this] {
        // Two passes let repaints posted by the first pass run before anything is grabbed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage shown
            = screen->screen()->grabWindow(screen->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown.size() == painted.size() && shown == painted;
    };
    EXPECT_TRUE(withMenuOpen([&](AppRightPopupMenu &open) {
        // Each element is hovered and left in turn so that each one repaints partially. Privacy
        // Policy stays hovered for the first comparison.
        for (AppRightPopupMenuButton *entry : {&open.closeCross, &open.systemAudio, &open.productManuals,
                                               &open.technicalSupport, &open.privacyPolicy, &open.settings}) {
            enter(entry);
            QCoreApplication::processEvents();
            leave(entry);
        }
        enter(&open.privacyPolicy);
        EXPECT_TRUE(shownEqualsPainted()) << "entries hovered";
        screen->resize(1200, 700);
        QCoreApplication::processEvents();
        screen->resize(1040, 640);
        EXPECT_TRUE(shownEqualsPainted()) << "screen resized";
    }));
    // The menu has closed by now, and the screen must show no leftovers of it.
    EXPECT_TRUE(shownEqualsPainted()) << "menu closed";
}

} // namespace

#include "AppRightPopupMenuTest.moc"
