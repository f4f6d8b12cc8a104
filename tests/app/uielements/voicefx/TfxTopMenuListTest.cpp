/*
 * Tests drive a scrolling preset list and its top button with synthetic releases, wheel turns and
 * hovers, and check which signal each row fires, when the list hides and what it paints. A fixture
 * puts the list inside a host widget with fixed row geometry, logs every emitted signal as a
 * string, and replaces the file dialog hooks with stubs that record each request and return
 * results a test can set. Rows run Save, Save As, Default, factory presets, user presets, Import
 * and Export All. A three-dot icon on a user row opens a side panel with Delete, Rename and
 * Export. The last tests delete or close the host from receivers or timers, some with real Qt
 * dialogs, to check what the list does when its window goes away mid-action.
 */
#include "uielements/kit/FileDialogs.h"
#include "uielements/voicefx/AppTFXTopMenu.h"
#include "uielements/voicefx/TfxColours.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using kittest::pixel;
using kittest::release;

namespace {

// Four factory names that take row positions 3 to 6 in this order, after the three fixed rows;
// every position used below assumes there are four.
const QStringList ReverbFactory = {QStringLiteral("Cathedral"), QStringLiteral("Hall"),
                                   QStringLiteral("Medium Room"), QStringLiteral("Small Room")};

// Builds "Mine 1" up to "Mine count", counting from 1; a count of 0 gives an empty list and so no
// user rows.
QStringList userNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Mine %1").arg(i));
    return names;
}

// A list over a stand-in of the voice-effect widget, with its rows at (10, 20), 300 wide, 20
// pixels high, twelve visible; every signal is written to log, every file dialog to requests.
struct MenuFixture
{
    // The list is created without a parent and then handed to host, so destroying host, by reset
    // or at fixture end, deletes the list and nulls the QPointer.
    explicit MenuFixture(int userCount, const QStringList &factory = ReverbFactory)
        : host(new QWidget)
        , list(new AppTFXTopMenuList)
    {
        host->resize(400, 400);
        list->setParent(host.get());
        list->setGeometry(host->rect());
        // 240 pixels over 12 visible rows gives rows 20 pixels high, the height every coordinate
        // below is built on.
        list->rowArea = QRect(10, 20, 300, 240);
        list->visibleRows = 12;
        list->setFactoryPresets(factory);
        list->userPresets = userNames(userCount);
        list->setFileFilter(QStringLiteral("Reverb preset files (*.revprst)"));
        host->show();
        list->show();
        list->raise();

        // connect needs a plain pointer to deduce the sender type from the member pointers.
        AppTFXTopMenuList *l = list;
        // These logging connections are made before any test's own receivers, so each signal is
        // logged before those receivers run.
        QObject::connect(l, &AppTFXTopMenuList::saveClicked, [this] { log << "save"; });
        QObject::connect(l, &AppTFXTopMenuList::saveAsClicked, [this] { log << "save as"; });
        QObject::connect(l, &AppTFXTopMenuList::defaultClicked, [this] { log << "default"; });
        QObject::connect(l, &AppTFXTopMenuList::factoryClicked,
                         [this](const QString &n) { log << "factory " + n; });
        QObject::connect(l, &AppTFXTopMenuList::changed, [this](const QString &n) { log << "changed " + n; });
        QObject::connect(l, &AppTFXTopMenuList::importClicked,
                         [this](const QStringList &files) { log << "import " + files.join(','); });
        QObject::connect(l, &AppTFXTopMenuList::exportClicked,
                         [this](const QString &f) { log << "export all " + f; });
        QObject::connect(l, &AppTFXTopMenuList::deleteClicked,
                         [this](const QString &n) { log << "delete " + n; });
        QObject::connect(l, &AppTFXTopMenuList::renameClicked,
                         [this](const QString &n) { log << "rename " + n; });
        QObject::connect(l, &AppTFXTopMenuList::exportOneClicked,
                         [this](const QString &f, const QString &n) { log << "export " + n + " to " + f; });

        // Each stub records the request and returns the result field as it stands at call time, so
        // a test can change openResult, folderResult or saveResult after construction.
        FileDialogs::existingFiles = [this](const FileDialogs::Request &r) {
            requests.append(r);
            return openResult;
        };
        FileDialogs::folder = [this](const FileDialogs::Request &r) {
            requests.append(r);
            return folderResult;
        };
        FileDialogs::saveFile = [this](const FileDialogs::Request &r) {
            requests.append(r);
            return saveResult;
        };
    }

    // Vertical middle of a visible row: row p spans 20 + 20p to 40 + 20p, so p = 7 gives y = 170.
    // x = 60 lies inside the 10 to 310 span, well left of any three-dot icon.
    static QPoint rowPoint(int position) { return QPoint(60, 30 + 20 * position); }
    bool releaseAt(QPoint at) { return release(list, at); }
    // One notch is 120 units of angle delta. A negative count scrolls down, each notch adding one
    // row to scrollOffset (40 notches of -1 give 40 below).
    void wheel(int notches)
    {
        QWheelEvent event(QPointF(60, 30), list->mapToGlobal(QPointF(60, 30)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &event);
    }
    // A move with no button held, which puts the pointer over the panel without releasing there.
    void hoverAt(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), list->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &event);
    }
    // repaint paints at once, so the clamping done during paint has happened before the image or
    // the offset is read.
    QImage paintList()
    {
        list->repaint();
        return kittest::render(list);
    }

    // Declared first, so it is destroyed last, after host has deleted the list.
    FileDialogs::Replacement replacement;
    std::unique_ptr<QWidget> host;
    QPointer<AppTFXTopMenuList> list;
    QStringList log;
    QList<FileDialogs::Request> requests;
    // Results the dialog stubs return; an empty value stands for a cancelled dialog.
    QStringList openResult = {QStringLiteral("/tmp/a.revprst"), QStringLiteral("/tmp/b.revprst")};
    QString folderResult = QStringLiteral("/tmp/out");
    QString saveResult = QStringLiteral("/tmp/one.revprst");
};

// The first user row's three-dot icon and the panel it opens, for the fixture with four
// factory rows: row position 7, top 160; icon side int(0.7 x 20) = 14, its right edge 14 pixels
// left of the row's end at 310.
const QRect FirstUserDots(282, 163, 14, 14);
// Three panel items, 20 pixels each, with centres at y 173, 193 and 213.
const QRect FirstUserPanel(297, 163, 100, 60);

} // namespace

// Each case builds a fresh fixture because acting on a row hides the list.
TEST(TfxTopMenuList, EveryRowActsByItsIndex)
{
    struct Case
    {
        int position;
        const char *logged;
    };
    // With two users, user rows take positions 7 and 8, pushing Import and Export All to 9 and 10.
    const Case withUsers[] = {
        {0, "save"},
        {1, "save as"},
        {2, "default"},
        {3, "factory Cathedral"},
        {6, "factory Small Room"},
        {7, "changed Mine 1"},
        {8, "changed Mine 2"},
        {9, "import /tmp/a.revprst,/tmp/b.revprst"},
        {10, "export all /tmp/out"},
    };
    for (const Case &c : withUsers) {
        SCOPED_TRACE(c.logged);
        MenuFixture menu(2);
        EXPECT_TRUE(menu.releaseAt(MenuFixture::rowPoint(c.position)));
        EXPECT_EQ(menu.log, QStringList{QString::fromUtf8(c.logged)});
        EXPECT_FALSE(menu.list->isVisible());
        EXPECT_FALSE(menu.list->isPanelOpen());
    }
    // With no users, Import and Export All move up to positions 7 and 8.
    const Case withoutUsers[] = {{7, "import /tmp/a.revprst,/tmp/b.revprst"}, {8, "export all /tmp/out"}};
    for (const Case &c : withoutUsers) {
        SCOPED_TRACE(c.logged);
        MenuFixture menu(0);
        menu.releaseAt(MenuFixture::rowPoint(c.position));
        EXPECT_EQ(menu.log, QStringList{QString::fromUtf8(c.logged)});
    }

    // chosenName reports the user preset picked by the last row release.
    MenuFixture chooser(2);
    chooser.releaseAt(MenuFixture::rowPoint(8));
    EXPECT_EQ(chooser.list->chosenName(), QStringLiteral("Mine 2"));
}

TEST(TfxTopMenuList, FileDialogsAreChildrenOfTheListWithItsFilter)
{
    MenuFixture menu(2);
    menu.releaseAt(MenuFixture::rowPoint(9));
    // The Import release hid the list, so it is shown again before the Export All release.
    menu.list->show();
    menu.releaseAt(MenuFixture::rowPoint(10));
    ASSERT_EQ(menu.requests.size(), 2);
    EXPECT_EQ(menu.requests[0].caption, QStringLiteral("Open"));
    EXPECT_EQ(menu.requests[1].caption, QStringLiteral("Export Directory"));
    for (const FileDialogs::Request &request : menu.requests) {
        EXPECT_EQ(request.parent, menu.list.data());
        // Neither dialog is given a starting folder.
        EXPECT_TRUE(request.folder.isEmpty());
    }
    EXPECT_EQ(menu.requests[0].filter, QStringLiteral("Reverb preset files (*.revprst)"));
}

TEST(TfxTopMenuList, ASeparatorStandsOverImportOnlyWithUserRows)
{
    const QColor ground = TfxColours::listGround();
    for (const int users : {0, 2}) {
        SCOPED_TRACE(users);
        MenuFixture menu(users);
        // Top pixel line of the Import row: three fixed rows, four factory rows, then the users,
        // so 0 users gives y 160 and 2 gives y 200.
        const int importTop = 20 + 20 * (3 + 4 + users);
        const QColor atImportTop = pixel(menu.paintList(), 290, importTop);
        if (users == 0)
            EXPECT_EQ(atImportTop, ground);
        else
            EXPECT_NE(atImportTop, ground);
    }
}

TEST(TfxTopMenuList, AReleaseOutsideTheRowsClosesTheListSilently)
{
    // Right of the rows, on the menu's own button above them, below the last row.
    for (const QPoint at : {QPoint(350, 100), QPoint(60, 5), QPoint(60, 390)}) {
        SCOPED_TRACE(at.y());
        MenuFixture menu(2);
        // (60, 390) lies below the eleven rows, which end at y 240.
        EXPECT_TRUE(menu.releaseAt(at));
        EXPECT_FALSE(menu.list->isVisible());
        EXPECT_TRUE(menu.log.isEmpty());
    }
}

TEST(TfxTopMenuList, ScrollOffsetIsClampedWhenThePictureIsPainted)
{
    // Nine rows fit within twelve, so painting clamps the offset to 0 and the list is only 9 × 20
    // = 180 high.
    MenuFixture few(0); // 9 rows, 12 visible
    few.wheel(-5);
    few.paintList();
    EXPECT_EQ(few.list->scrollOffset(), 0);
    EXPECT_EQ(few.list->listRect(), QRect(10, 20, 300, 180)) << "only as high as the rows";

    // The wheel goes down 2 and then up 6, four rows past the top, which painting clamps back to
    // 0.
    MenuFixture top(20); // 29 rows
    top.wheel(-2);
    top.wheel(3);
    top.wheel(3);
    top.paintList();
    EXPECT_EQ(top.list->scrollOffset(), 0);
    top.releaseAt(MenuFixture::rowPoint(0));
    EXPECT_EQ(top.log, QStringList{"save"}) << "the first row at the top is Save Preset";

    MenuFixture bottom(20);
    for (int notch = 0; notch < 40; ++notch)
        bottom.wheel(-1);
    EXPECT_EQ(bottom.list->scrollOffset(), 40) << "the wheel itself does not clamp";
    bottom.paintList();
    // 29 rows less 12 visible leaves 17 as the largest offset, so position 11 then shows row 28,
    // the last.
    EXPECT_EQ(bottom.list->scrollOffset(), 29 - 12);
    bottom.releaseAt(MenuFixture::rowPoint(11));
    EXPECT_EQ(bottom.log, QStringList{"export all /tmp/out"}) << "the last row at the bottom is Export All";

    MenuFixture scrolled(20);
    // Three notches put row 3 at the top, so position 3 shows row 6, the last factory row.
    for (int notch = 0; notch < 3; ++notch)
        scrolled.wheel(-1);
    scrolled.releaseAt(MenuFixture::rowPoint(3));
    EXPECT_EQ(scrolled.log, QStringList{"factory Small Room"}) << "one row per notch";
}

TEST(TfxTopMenuList, ThreeDotIconOpensThePanelBesideIt)
{
    MenuFixture menu(2);
    // dotsRect takes a row index; index 7 is the first user row while the offset is 0.
    EXPECT_EQ(menu.list->dotsRect(7), FirstUserDots);
    menu.releaseAt(FirstUserDots.center());
    EXPECT_TRUE(menu.list->isVisible());
    EXPECT_TRUE(menu.list->isPanelOpen());
    EXPECT_EQ(menu.list->panelName(), QStringLiteral("Mine 1"));
    EXPECT_EQ(menu.list->panelRect(), FirstUserPanel);
    // Opening the panel emits nothing and keeps the list shown.
    EXPECT_TRUE(menu.log.isEmpty());

    // The row keeps its highlight while the pointer is over the panel.
    menu.hoverAt(QPoint(360, 200));
    // (250, 170) lies in the first user row and (250, 190) in the second, which stays
    // unhighlighted.
    EXPECT_EQ(pixel(menu.paintList(), 250, 170), TfxColours::darkGrey());
    EXPECT_EQ(pixel(menu.paintList(), 250, 190), TfxColours::listGround());

    MenuFixture beside(2);
    // Two pixels left of the icon still counts as the row itself, so it chooses the preset.
    beside.releaseAt(QPoint(FirstUserDots.left() - 2, FirstUserDots.center().y()));
    EXPECT_EQ(beside.log, QStringList{"changed Mine 1"});
}

TEST(TfxTopMenuList, PanelItemsActForThePanelsPreset)
{
    struct Case
    {
        const char *name;
        int item;
        QString saveResult;
        QStringList logged;
    };
    const Case cases[] = {
        {"Delete", 0, {}, {"delete Mine 1"}},
        {"Rename", 1, {}, {"rename Mine 1"}},
        {"Export", 2, QStringLiteral("/tmp/one.revprst"), {"export Mine 1 to /tmp/one.revprst"}},
        {"Export, cancelled: the list closes all the same", 2, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture menu(2);
        // An empty save result stands for a cancelled Export, which still closes the list.
        menu.saveResult = c.saveResult;
        menu.releaseAt(FirstUserDots.center());
        // Panel items are 20 high from its top at 163, so this lands mid-item: 173, 193 or 213.
        menu.releaseAt(QPoint(360, FirstUserPanel.top() + 20 * c.item + 10));
        EXPECT_EQ(menu.log, c.logged);
        EXPECT_FALSE(menu.list->isVisible());
        EXPECT_FALSE(menu.list->isPanelOpen());
    }
}

TEST(TfxTopMenuList, ThePanelLiesAboveTheRowsItStartsOver)
{
    // The panel starts 13 pixels inside the rows (297 to 310). It is drawn over them, so its
    // texts read whole ("Delete", not "lete"), and a release there is the panel's alone.
    MenuFixture menu(2);
    menu.releaseAt(FirstUserDots.center());
    const QImage painted = menu.paintList();
    // Where "Rename" begins, over the second user row (which is not highlighted).
    bool textShown = false;
    // x 300 to 309 and y 186 to 199 lie inside both the panel and the second user row, where the
    // start of "Rename" is drawn.
    for (int x = 300; x < 310; ++x)
        for (int y = FirstUserPanel.top() + 23; y < FirstUserPanel.top() + 37; ++y)
            textShown = textShown || pixel(painted, x, y) != TfxColours::listGround();
    EXPECT_TRUE(textShown) << "the first letters of the panel's items are painted";

    ASSERT_TRUE(FirstUserPanel.contains(QPoint(300, 190)));
    // The release falls inside both the rows and the panel, and only the panel acts.
    menu.releaseAt(QPoint(300, 190));
    EXPECT_EQ(menu.log, QStringList{"rename Mine 1"});
    EXPECT_FALSE(menu.list->isVisible());
    EXPECT_FALSE(menu.list->isPanelOpen());
}

TEST(TfxTopMenuList, WheelOrResizeClosesThePanel)
{
    MenuFixture wheeled(2);
    wheeled.releaseAt(FirstUserDots.center());
    // A zero delta scrolls nothing but still closes the panel.
    wheeled.wheel(0);
    EXPECT_FALSE(wheeled.list->isPanelOpen());
    EXPECT_TRUE(wheeled.list->isVisible());

    MenuFixture resized(2);
    resized.releaseAt(FirstUserDots.center());
    resized.list->resize(380, 380);
    EXPECT_FALSE(resized.list->isPanelOpen());
    // Only the panel's openness changes; its size stays 100 by 60.
    EXPECT_EQ(resized.list->panelRect().size(), QSize(100, 60));
}

TEST(TfxTopMenuList, CancelledImportOrExportAllKeepsTheListOpen)
{
    // Cleared results stand for cancelled Open and Export Directory dialogs; with the list still
    // open, exactly one request was made.
    for (const int position : {9, 10}) {
        SCOPED_TRACE(position);
        MenuFixture menu(2);
        menu.openResult.clear();
        menu.folderResult.clear();
        menu.releaseAt(MenuFixture::rowPoint(position));
        EXPECT_TRUE(menu.log.isEmpty());
        EXPECT_TRUE(menu.list->isVisible());
        EXPECT_EQ(menu.requests.size(), 1);
    }
}

TEST(TfxTopMenuList, AReceiverMayDeleteTheList)
{
    struct Case
    {
        const char *name;
        std::function<void(MenuFixture &)> act;
    };
    const Case cases[] = {
        {"save as", [](MenuFixture &m) { m.releaseAt(MenuFixture::rowPoint(1)); }},
        {"import", [](MenuFixture &m) { m.releaseAt(MenuFixture::rowPoint(9)); }},
        {"export all", [](MenuFixture &m) { m.releaseAt(MenuFixture::rowPoint(10)); }},
        {"delete",
         [](MenuFixture &m) {
             m.releaseAt(FirstUserDots.center());
             m.releaseAt(QPoint(360, 173));
         }},
        {"rename",
         [](MenuFixture &m) {
             m.releaseAt(FirstUserDots.center());
             m.releaseAt(QPoint(360, 193));
         }},
        {"export one",
         [](MenuFixture &m) {
             m.releaseAt(FirstUserDots.center());
             m.releaseAt(QPoint(360, 213));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture menu(2);
        // Each receiver deletes the whole stand-in window while the release handler runs.
        const auto deleteWindow = [&menu] { menu.host.reset(); };
        QObject::connect(menu.list, &AppTFXTopMenuList::saveAsClicked, deleteWindow);
        QObject::connect(menu.list, &AppTFXTopMenuList::importClicked, deleteWindow);
        QObject::connect(menu.list, &AppTFXTopMenuList::exportClicked, deleteWindow);
        QObject::connect(menu.list, &AppTFXTopMenuList::deleteClicked, deleteWindow);
        QObject::connect(menu.list, &AppTFXTopMenuList::renameClicked, deleteWindow);
        QObject::connect(menu.list, &AppTFXTopMenuList::exportOneClicked, deleteWindow);
        c.act(menu);
        // The QPointer is null because destroying host deleted the list.
        EXPECT_TRUE(menu.list.isNull());
        EXPECT_EQ(menu.log.size(), 1);
    }
}

TEST(TfxTopMenuList, AnOpenDialogEndsWithTheWindowOrOnRequest)
{
    FileDialogs::Replacement qtDialogs;
    {
        SCOPED_TRACE("ended on request: as if cancelled");
        MenuFixture menu(2);
        // The real dialog is used. The zero timer, tied to the list, fires only while the release
        // is still running and asks the list to end its open dialog.
        FileDialogs::existingFiles = FileDialogs::qtExistingFiles;
        QTimer::singleShot(0, menu.list, [&menu] { menu.list->endOpenDialog(); });
        menu.releaseAt(MenuFixture::rowPoint(9));
        // Ending the dialog on request is treated as a cancel: nothing is emitted and the list
        // stays shown.
        EXPECT_TRUE(menu.log.isEmpty());
        EXPECT_TRUE(menu.list->isVisible());
    }
    {
        SCOPED_TRACE("the window closed meanwhile");
        MenuFixture menu(2);
        FileDialogs::saveFile = FileDialogs::qtSaveFile;
        menu.releaseAt(FirstUserDots.center());
        // Closing host while the save dialog is up must emit nothing and leave no dialog among the
        // list's children.
        QTimer::singleShot(0, [&menu] { menu.host->close(); });
        // Panel top 163 + 50 = 213, the Export item.
        menu.releaseAt(QPoint(360, FirstUserPanel.top() + 50));
        EXPECT_TRUE(menu.log.isEmpty());
        EXPECT_FALSE(menu.list.isNull());
        EXPECT_TRUE(menu.list->findChildren<QWidget *>().isEmpty()) << "no dialog left behind";
    }
    {
        SCOPED_TRACE("the window deleted meanwhile");
        MenuFixture menu(2);
        FileDialogs::folder = FileDialogs::qtFolder;
        // Deleting host while the folder dialog is up also deletes the list, and nothing is
        // emitted afterwards.
        QTimer::singleShot(0, [&menu] { menu.host.reset(); });
        menu.releaseAt(MenuFixture::rowPoint(10));
        EXPECT_TRUE(menu.list.isNull());
        EXPECT_TRUE(menu.log.isEmpty());
    }
}

TEST(TfxTopMenuButton, SetTextAlwaysReportsAndClicksNeedTheActiveFlag)
{
    AppTFXTopMenuButton button;
    button.resize(200, 25);
    QSignalSpy valueChanged(&button, &AppTFXTopMenuButton::valueChanged);
    QSignalSpy clicked(&button, &AppTFXTopMenuButton::clicked);
    // The same text set twice still emits valueChanged both times, since no check for an unchanged
    // value is made.
    button.setText(QStringLiteral("Hall"));
    button.setText(QStringLiteral("Hall"));
    EXPECT_EQ(valueChanged.count(), 2);
    // Setting the changed flag does not emit valueChanged.
    button.setChanged(true);
    EXPECT_TRUE(button.isChanged());
    EXPECT_EQ(valueChanged.count(), 2);

    // A release before setActive emits no clicked; after setActive the same release emits it once.
    release(&button, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 0);
    button.setActive();
    release(&button, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}
