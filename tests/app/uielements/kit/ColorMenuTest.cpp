/*
 * Drives ColorMenu and AppComboBox with synthetic releases and hover changes from the kit test
 * support, then checks popup visibility, geometry, signals and when widgets are deleted.
 * MenuFixture shows a 120 by 30 button at (100,100) and fills its popup with numbered entries, and
 * the geometry expectations below derive from those numbers. ComboFixture does the same for a 150
 * by 24 combo box and opens and picks through its inner button. No event loop runs here, so
 * deferred deletions are flushed by hand where a test must see when an entry goes.
 */
#include "uielements/kit/ColorMenu.h"
#include "uielements/kit/AppComboBox.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QCursor>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A shown button at a known place with a popup of n entries.
struct MenuFixture
{
    // connected is set before show; it changes where the popup sits and how tall it is, as the
    // geometry test shows.
    explicit MenuFixture(int entries, bool connected = true)
    {
        button.setGeometry(100, 100, 120, 30);
        button.props.connectWithMenuButton = connected;
        button.show();
        // ensureMenu creates the popup before the first release so entries can be added while it
        // is closed.
        ColorMenu::Menu *menu = button.ensureMenu();
        for (int i = 0; i < entries; ++i)
            menu->addItem()->text = QStringLiteral("Entry %1").arg(i);
    }
    ColorMenu::Menu *popup() { return button.popup(); }
    // The global point the popup is placed at: the bottom-left pixel moved down by menuBorder.
    QPoint anchor() { return button.mapToGlobal(QPoint(0, button.height() - 1 + button.props.menuBorder)); }
    void release() { kittest::release(&button, QPoint(5, 5)); }

    ColorMenu button;
};

// Sending with a null receiver delivers every DeferredDelete queued by deleteLater, which a
// running event loop would otherwise do.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(ColorMenu, AReleaseEmitsClickedThenTogglesThePopup)
{
    MenuFixture menu(3);
    QList<bool> visibleAtClick;
    // The slot records visibility when clicked fires, so false, true, false shows clicked comes
    // before each open, close, open toggle.
    QObject::connect(&menu.button, &ColorMenu::clicked,
                     [&] { visibleAtClick.append(menu.popup()->isVisible()); });
    menu.release();
    EXPECT_TRUE(menu.popup()->isVisible());
    menu.release();
    EXPECT_FALSE(menu.popup()->isVisible());
    menu.release();
    EXPECT_TRUE(menu.popup()->isVisible());
    EXPECT_EQ(visibleAtClick, QList<bool>({false, true, false}));

    // A button whose menu was never ensured still emits clicked on release, and its popup stays
    // null.
    ColorMenu bare;
    QSignalSpy clicked(&bare, &ColorMenu::clicked);
    kittest::release(&bare, QPoint(1, 1));
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(bare.popup(), nullptr);
}

TEST(ColorMenu, PopupGeometryFollowsEntriesAndConnection)
{
    // above is how far the popup's top rises over anchor(): with 20-pixel entries three make a
    // 60-pixel list, a connected popup is 75 tall and rises 10, and an empty popup is 20 tall
    // either way.
    const struct
    {
        int entries;
        bool connected;
        int above;
        int height;
    } cases[] = {{3, true, 10, 75}, {3, false, 0, 60}, {0, true, 10, 20}, {0, false, 0, 20}};
    for (const auto &c : cases) {
        MenuFixture menu(c.entries, c.connected);
        menu.release();
        const QRect geometry = menu.popup()->geometry();
        EXPECT_EQ(geometry.top(), menu.anchor().y() - c.above) << c.entries << c.connected;
        EXPECT_EQ(geometry.left(), menu.anchor().x());
        EXPECT_EQ(geometry.height(), c.height) << c.entries << c.connected;
        // The popup is 100 wide while the button is 120.
        EXPECT_EQ(geometry.width(), 100);
    }
    // Entries sit in the list below the tab of a connected popup.
    MenuFixture menu(3);
    menu.release();
    // In a connected popup the first entry starts at y 10, below the 10-pixel tab, and the list
    // spans the three entries' 60 pixels.
    EXPECT_EQ(menu.popup()->entries[0]->geometry(), QRect(0, 10, 100, 20));
    EXPECT_EQ(menu.popup()->listRect, QRect(0, 10, 100, 60));
}

TEST(ColorMenu, LeavingDownwardsKeepsThePopupSidewaysClosesIt)
{
    MenuFixture menu(2);
    const QPoint topLeft = menu.button.mapToGlobal(QPoint(0, 0));
    const struct
    {
        QPoint pointer;
        bool staysOpen;
    } cases[] = {
        {topLeft + QPoint(60, 32), true}, // below the bottom edge
        {topLeft + QPoint(60, 26), true}, // inside the last radius rows
        {topLeft + QPoint(125, 15), false}, // right
        {topLeft + QPoint(-3, 15), false}, // left
        {topLeft + QPoint(60, -3), false}, // up
    };
    for (const auto &c : cases) {
        // Each case starts from a freshly opened popup, since a closing case leaves it hidden.
        menu.popup()->hide();
        menu.release();
        ASSERT_TRUE(menu.popup()->isVisible());
        QCursor::setPos(c.pointer);
        // The outcome depends on the global pointer position, so the case stops here if the
        // platform did not move the pointer.
        ASSERT_EQ(QCursor::pos(), c.pointer);
        // Only a leave goes to the button; y 32 is past its 30-pixel bottom edge, x 125 past its
        // 120-pixel width.
        kittest::hover(&menu.button, false);
        EXPECT_EQ(menu.popup()->isVisible(), c.staysOpen) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST(ColorMenu, EntriesByKind)
{
    MenuFixture menu(0);
    ColorMenu::Menu *popup = menu.popup();
    ColorMenuItem *action = popup->addItem();
    ColorMenuItem *check = popup->addItem();
    check->kind = ColorMenuItem::Checkable;
    ColorMenuItem *header = popup->addItem();
    header->kind = ColorMenuItem::Header;
    menu.release();

    bool hiddenAtClick = false;
    // An action entry hides the popup before emitting clicked, so the slot sees it hidden.
    QObject::connect(action, &ColorMenuItem::clicked, [&] { hiddenAtClick = !popup->isVisible(); });
    kittest::release(action, QPoint(3, 3));
    EXPECT_TRUE(hiddenAtClick);

    QSignalSpy checked(check, &ColorMenuItem::checked);
    QSignalSpy unchecked(check, &ColorMenuItem::unchecked);
    // Two releases toggle the checkable entry on and then off, one signal each, so it ends
    // unchecked.
    kittest::release(check, QPoint(3, 3));
    kittest::release(check, QPoint(3, 3));
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(unchecked.size(), 1);
    EXPECT_FALSE(check->checkedState);

    QSignalSpy headerClicked(header, &ColorMenuItem::clicked);
    kittest::release(header, QPoint(3, 3));
    EXPECT_TRUE(headerClicked.isEmpty());
}

TEST(ColorMenu, ASubmenuOpensBesideItsEntryAndStaysWhileThePointerIsInIt)
{
    MenuFixture menu(2);
    ColorMenu::Menu submenu(&menu.button);
    submenu.parentMenu = menu.popup();
    submenu.addItem()->text = QStringLiteral("Inner");
    ColorMenuItem *entry = menu.popup()->entries[0];
    entry->submenu = &submenu;
    // Once the parent is open the submenu already has its place: x is the entry's left plus the
    // 100-pixel popup width plus a 5-pixel gap, and one entry makes it 20 tall.
    menu.release();
    const QPoint entryTopLeft = entry->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(submenu.geometry(), QRect(entryTopLeft.x() + 100 + 5, entryTopLeft.y(), 100, 20));

    kittest::hover(entry, true);
    EXPECT_TRUE(submenu.isVisible());
    // x 110 from the entry's left is past the popup's width and the gap, inside the submenu.
    QCursor::setPos(entryTopLeft + QPoint(110, 5)); // into the sub-menu
    kittest::hover(entry, false);
    EXPECT_TRUE(submenu.isVisible());
    EXPECT_TRUE(entry->hovered); // keepSelected
    kittest::hover(entry, true);
    QCursor::setPos(entryTopLeft + QPoint(-20, 5)); // out to the left
    kittest::hover(entry, false);
    EXPECT_FALSE(submenu.isVisible());
    EXPECT_FALSE(entry->hovered);

    // Leaving a sub-menu anywhere but into its parent closes the whole chain.
    kittest::hover(entry, true);
    // The pointer is still left of the popup from the previous move, so this leave is not into the
    // parent.
    kittest::hover(&submenu, false);
    EXPECT_FALSE(submenu.isVisible());
    EXPECT_FALSE(menu.popup()->isVisible());
    // submenu is a local destroyed before menu, so the entry drops its pointer to it first.
    entry->submenu = nullptr;
}

TEST(ColorMenu, AnUncheckedEntryDrawsTheCheckPictureInTheInactiveColour)
{
    MenuFixture menu(0);
    ColorMenuItem *entry = menu.popup()->addItem();
    entry->kind = ColorMenuItem::Checkable;
    // The popup is never opened in this test, so the entry is given its size by hand.
    entry->resize(100, 20);
    const QImage unchecked = kittest::render(entry);
    entry->checkedState = true;
    const QImage checked = kittest::render(entry);
    EXPECT_NE(unchecked, checked);
    // The mark is there in both; only its tint differs.
    menu.button.props.itemUncheckedIcon = QPixmap();
    menu.button.props.itemCheckedIcon = QPixmap();
    entry->checkedState = false;
    // With both pictures cleared the unchecked entry renders differently, which shows the earlier
    // unchecked image did contain a picture.
    EXPECT_NE(kittest::render(entry), unchecked);
}

TEST(ColorMenu, DestroyingTheButtonDeletesAPopupItsOwnerLeft)
{
    QPointer<QWidget> popup;
    QPointer<QWidget> entry;
    {
        ColorMenu button;
        popup = button.ensureMenu();
        entry = button.popup()->addItem();
    }
    // Both pointers are null without a deferred-deletion flush, so the popup and entry went when
    // the button was destroyed.
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(entry.isNull());
}

// The combo box

namespace {

struct ComboFixture
{
    explicit ComboFixture(const QStringList &texts, bool showCheck = false)
    {
        box.props.showCheck = showCheck;
        box.setGeometry(50, 50, 150, 24);
        for (const QString &text : texts)
            box.addItem()->setText(text);
        box.show();
    }
    ColorMenu::Menu *popup() { return box.button()->popup(); }
    QStringList entryTexts()
    {
        QStringList texts;
        for (ColorMenuItem *entry : std::as_const(popup()->entries))
            texts << entry->text;
        return texts;
    }
    // Opens the popup with a release on the button, then releases on the entry; index must be
    // within the popup's entries.
    void pick(int index)
    {
        kittest::release(box.button(), QPoint(5, 5));
        kittest::release(popup()->entries[index], QPoint(5, 5));
    }

    AppComboBox box;
};

// Compares as QImage, which has pixel equality.
bool isPicture(const QPixmap &pixmap, const QString &resource)
{
    return pixmap.toImage() == QPixmap(resource).toImage();
}

} // namespace

TEST(AppComboBox, SetCurrentTextWithAnUnknownTextKeepsTheCurrentOne)
{
    ComboFixture combo({"Stream", "Monitor", "Virtual Mix 1"}, true);
    // The spy stays empty to the end: setCurrentText, removeItem and clear emit no valueChanged.
    QSignalSpy changed(&combo.box, &AppComboBox::valueChanged);
    combo.box.setCurrentText("Monitor");
    EXPECT_EQ(combo.box.currentText(), "Monitor");
    EXPECT_EQ(combo.box.button()->text, "Monitor");
    EXPECT_TRUE(combo.box.button()->icon.isNull()); // showCheck: no picture on the button
    EXPECT_TRUE(isPicture(combo.popup()->entries[1]->icon, ":/resources/check.png"));
    EXPECT_TRUE(isPicture(combo.popup()->entries[0]->icon, ":/resources/empty.png"));

    combo.box.setCurrentText("monitor"); // comparisons are exact
    EXPECT_EQ(combo.box.currentText(), "Monitor");
    EXPECT_EQ(combo.box.button()->text, "Monitor");
    // An unknown text keeps currentText but leaves every entry unmarked.
    for (ColorMenuItem *entry : std::as_const(combo.popup()->entries))
        EXPECT_TRUE(isPicture(entry->icon, ":/resources/empty.png"));

    // Removing the current item keeps currentText while the button falls back to the first
    // remaining entry.
    combo.box.removeItem("Monitor");
    EXPECT_EQ(combo.box.currentText(), "Monitor");
    EXPECT_EQ(combo.box.button()->text, "Stream"); // the first item stands in

    combo.box.clear();
    EXPECT_EQ(combo.box.button()->text, "Stream"); // an empty box keeps what it showed
    // Opening the emptied box still shows a popup, 20 tall with no entries.
    kittest::release(combo.box.button(), QPoint(5, 5));
    EXPECT_EQ(combo.popup()->height(), 20);
    EXPECT_TRUE(changed.isEmpty());
}

TEST(AppComboBox, RemoveItemRemovesOnlyTheFirstOfDuplicates)
{
    ComboFixture combo({"A", "B", "A"}, true);
    combo.box.setCurrentText("A");
    // Both "A" entries match the current text, so both carry the check.
    EXPECT_TRUE(isPicture(combo.popup()->entries[0]->icon, ":/resources/check.png"));
    EXPECT_TRUE(isPicture(combo.popup()->entries[2]->icon, ":/resources/check.png"));
    combo.box.removeItem("A");
    EXPECT_EQ(combo.entryTexts(), QStringList({"B", "A"}));
}

TEST(AppComboBox, ValueChangedComesOnlyFromAPick)
{
    ComboFixture combo({"Stream", "Monitor"}, true);
    QSignalSpy changed(&combo.box, &AppComboBox::valueChanged);
    combo.box.setCurrentText("Stream");
    combo.box.addItem()->setText("Extra");
    combo.box.removeItem("Extra");
    EXPECT_TRUE(changed.isEmpty());

    // The pick rebuilds the popup while the picked entry's release runs: the old entries go
    // only after it has returned.
    QPointer<ColorMenuItem> picked = combo.popup()->entries[1];
    combo.pick(1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), "Monitor");
    EXPECT_EQ(combo.box.currentText(), "Monitor");
    EXPECT_TRUE(isPicture(combo.popup()->entries[1]->icon, ":/resources/check.png"));
    EXPECT_FALSE(combo.popup()->isVisible());
    // The picked entry outlives the pick because it was queued with deferred deletion; it goes
    // once the queue is flushed.
    EXPECT_FALSE(picked.isNull());
    flushDeletions();
    EXPECT_TRUE(picked.isNull());
}

TEST(AppComboBox, APickThatDeletesTheBoxRunsClean)
{
    auto *combo = new ComboFixture({"Stream", "Monitor"});
    // The slot deletes the whole fixture in the middle of pick, while the entry's release is still
    // on the stack; the lambda reads combo through its reference capture.
    QObject::connect(&combo->box, &AppComboBox::valueChanged, [&] { delete combo; });
    combo->pick(0);
    // Deletions queued during the pick run after their box is already gone.
    flushDeletions();
}

TEST(AppComboBox, HidingTheBoxDeletesItsPopupShowingRebuildsIt)
{
    ComboFixture combo({"Stream", "Monitor"});
    kittest::release(combo.box.button(), QPoint(5, 5));
    QPointer<QWidget> popup = combo.popup();
    ASSERT_TRUE(popup->isVisible());
    combo.box.hide();
    // Hiding deletes the popup at once: the pointer is null without any flush.
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(combo.box.button()->popup(), nullptr);
    combo.box.show();
    ASSERT_NE(combo.popup(), nullptr);
    // Showing rebuilds the popup from the box's items in order, as wide as the 150-pixel box.
    EXPECT_EQ(combo.entryTexts(), QStringList({"Stream", "Monitor"}));
    EXPECT_EQ(combo.popup()->menuWidth, 150);
}
