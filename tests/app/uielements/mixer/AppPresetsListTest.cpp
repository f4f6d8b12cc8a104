// The presets list's layout, scrolling and painting, and the rows' inline name editor.

#include "app/uielements/kit/KitTestSupport.h"

#include "uielements/mixer/AppPresetsList.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PresetsListTest : public ::testing::Test
{
protected:
    // Every test starts from a 300 by 100 list; some resize it.
    void SetUp() override { list.resize(300, 100); }

    // Names continue from the list's current count. The rows are parented to the list, so Qt
    // deletes them with it. relayout runs once after all are added, so the geometry checks see the
    // new rows.
    void addRows(QList<AppPresetListItem *> &items, int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *item = new AppPresetListItem;
            item->setName(QStringLiteral("Preset %1").arg(items.size()));
            item->setParent(&list);
            items.append(item);
        }
        list.relayout();
    }

    // Sends the event straight to the list. A negative vertical delta scrolls the content up.
    void wheel(int delta, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            QWheelEvent event(QPointF(5, 5), list.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&list, &event);
        }
    }

    // Blank below the last row.
    int tail() const { return list.height() - (list.userItems.last()->geometry().bottom() + 1); }

    AppPresetsList list;
};

TEST_F(PresetsListTest, PlacesHeadersSeparatorAndRows)
{
    // Traced: the factory header is at 10, 20 high. Rows of 20 follow at 30 and 50, ending at 69.
    // After a gap of 10 comes the 3-high separator at 80, then 10 more to the user header at 93,
    // and its row at 113.
    addRows(list.factoryItems, 2);
    addRows(list.userItems, 1);
    EXPECT_EQ(list.factoryHeaderRect(), QRect(10, 10, 280, 20));
    EXPECT_EQ(list.factoryItems[0]->geometry(), QRect(0, 30, 300, 20));
    EXPECT_EQ(list.factoryItems[1]->geometry(), QRect(0, 50, 300, 20));
    EXPECT_EQ(list.separatorRect(), QRect(0, 80, 300, 3));
    EXPECT_EQ(list.userHeaderRect(), QRect(10, 93, 280, 20));
    EXPECT_EQ(list.userItems[0]->geometry(), QRect(0, 113, 300, 20));
}

TEST_F(PresetsListTest, AShortListDoesNotScroll)
{
    addRows(list.userItems, 1); // 123 of content in a 200 high list
    list.resize(300, 200);
    wheel(-120, 3);
    EXPECT_EQ(list.scrollOffset(), 0);
    wheel(120);
    EXPECT_EQ(list.scrollOffset(), 0);
    EXPECT_EQ(list.factoryHeaderRect().top(), 10);
}

TEST_F(PresetsListTest, ScrollingStopsAtTheTailAndAtTheTop)
{
    addRows(list.factoryItems, 2);
    addRows(list.userItems, 8); // (10 + 2) x 20 + 3 + 60 = 303
    EXPECT_EQ(list.contentHeight(), 303);
    wheel(-120);
    // One 120 notch moves 20 pixels; a zero delta does not move it.
    EXPECT_EQ(list.scrollOffset(), -20);
    wheel(0);
    EXPECT_EQ(list.scrollOffset(), -20);
    wheel(-120, 20);
    // The lowest offset is the list height minus the content height, 100 - 303 = -203. The content
    // leaves 30 blank under the last row, which is the tail.
    EXPECT_EQ(list.scrollOffset(), 100 - 303);
    EXPECT_EQ(tail(), 30);
    wheel(120, 20);
    EXPECT_EQ(list.scrollOffset(), 0);

    // Removing rows from a scrolled list clamps the offset at the next layout.
    wheel(-120, 20);
    for (int i = 0; i < 5; ++i)
        delete list.userItems.takeLast();
    list.relayout();
    // Five fewer rows make the content 203 high, so the offset clamps to 100 - 203 = -103 and the
    // tail is still 30.
    EXPECT_EQ(list.scrollOffset(), 100 - 203);
    EXPECT_EQ(tail(), 30);
    list.resize(300, 300); // now taller than the content
    list.relayout();
    // Once the list is taller than its content, the offset returns to 0.
    EXPECT_EQ(list.scrollOffset(), 0);
}

TEST_F(PresetsListTest, PaintsGroundSeparatorHeadersAndRowLooks)
{
    list.resize(300, 200);
    list.relayout();
    QImage empty = kittest::render(&list);
    // Ground is 24 grey and the separator 34; both headers are painted with no rows present.
    EXPECT_EQ(kittest::pixel(empty, 150, 150), QColor(24, 24, 24));
    EXPECT_EQ(kittest::pixel(empty, 150, list.separatorRect().top()), QColor(34, 34, 34));
    bool headerDrawn = false;
    for (int x = 10; x < 100 && !headerDrawn; ++x)
        for (int y = list.userHeaderRect().top(); y <= list.userHeaderRect().bottom(); ++y)
            headerDrawn = headerDrawn || kittest::pixel(empty, x, y) != QColor(24, 24, 24);
    EXPECT_TRUE(headerDrawn) << "the headers are painted with no rows";

    addRows(list.userItems, 3);
    for (AppPresetListItem *item : list.userItems)
        item->show();
    list.userItems[0]->selected = true;
    kittest::hover(list.userItems[1], true);
    const QImage rows = kittest::render(&list);
    // Each row's colour is read where no name text reaches: 51 for a selected row, 34 for a
    // hovered one, 24 for a plain one.
    const int x = 290; // right of every name
    EXPECT_EQ(kittest::pixel(rows, x, list.userItems[0]->y() + 10), QColor(51, 51, 51));
    EXPECT_EQ(kittest::pixel(rows, x, list.userItems[1]->y() + 10), QColor(34, 34, 34));
    EXPECT_EQ(kittest::pixel(rows, x, list.userItems[2]->y() + 10), QColor(24, 24, 24));
    kittest::hover(list.userItems[1], false);
    EXPECT_FALSE(list.userItems[1]->isHovered());
}

TEST(PresetListItemTest, EveryReleaseClicks)
{
    AppPresetListItem item;
    item.resize(200, 20);
    QSignalSpy clicks(&item, &AppPresetListItem::clicked);
    // A release of either button emits clicked, so both count.
    EXPECT_TRUE(kittest::release(&item, QPoint(3, 3), Qt::LeftButton));
    EXPECT_TRUE(kittest::release(&item, QPoint(3, 3), Qt::RightButton));
    EXPECT_EQ(clicks.count(), 2);
}

TEST(PresetListItemTest, ALongNameIsElidedAtAWholeLetter)
{
    // The longest name the store takes, a letter with an accent at every other place.
    QString longest;
    // Every third character is a two-byte UTF-8 é, which makes the name 255 characters long, the
    // most the store takes.
    while (longest.size() < 255)
        longest += (longest.size() % 3 == 2 ? QStringLiteral("\u00e9") : QStringLiteral("W"));
    AppPresetListItem item;
    item.resize(300, 20);
    item.setName(longest);
    const QString shown = item.shownName();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
    // The shown text is a prefix of the name followed by "...", so the cut falls on a whole
    // character.
    EXPECT_TRUE(longest.startsWith(shown.chopped(3)));
    // The row draws exactly that text: the same picture as a row named so.
    AppPresetListItem elided;
    elided.resize(item.size());
    elided.setName(shown);
    EXPECT_EQ(elided.shownName(), shown) << "it fits";
    // Identical images for the long name and for its shown text prove that the row draws exactly
    // shownName().
    EXPECT_EQ(kittest::render(&item), kittest::render(&elided));
}

// Runs editName on a shown row while `typing` acts on its editor.
QString edit(AppPresetListItem &item, const std::function<void(QLineEdit *)> &typing)
{
    // The timer is queued before editName starts its own wait, so typing runs while the editor is
    // open. The assertion stops this lambda if no editor exists.
    QTimer::singleShot(0, &item, [&item, typing] {
        ASSERT_NE(item.editor(), nullptr);
        typing(item.editor());
    });
    // Returns the text the edit ended with; the row's own name is not changed.
    return item.editName();
}

TEST(PresetListItemTest, InlineEditor)
{
    QWidget window;
    window.resize(300, 40);
    auto *item = new AppPresetListItem;
    item->setParent(&window);
    item->setName(QStringLiteral("Old"));
    item->setGeometry(0, 0, 300, 20);
    // The window is shown so the editor can be shown and receive focus events.
    window.show();

    struct Case
    {
        const char *what;
        std::function<void(QLineEdit *)> typing;
        QString result;
    };
    // Clears the field, types the text, then presses the given key.
    const auto typeAndPress = [](const QString &text, Qt::Key key) {
        return [text, key](QLineEdit *editor) {
            editor->clear();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, key);
        };
    };
    const auto focusOut = [](QLineEdit *editor) {
        QFocusEvent event(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(editor, &event);
    };
    // Traced from the results: a leading space, '/' and '\' are dropped; Escape or leaving an
    // empty field gives back the old name; typing is cut at 255 characters.
    const QList<Case> cases{
        {"Return confirms", typeAndPress("New name", Qt::Key_Return), "New name"},
        {"no leading space, no separators", typeAndPress(" A/b\\c d", Qt::Key_Return), "Abc d"},
        {"Escape keeps the name", typeAndPress("Other", Qt::Key_Escape), "Old"},
        {"leaving confirms an acceptable text",
         [focusOut](QLineEdit *editor) {
             editor->setText("Left");
             focusOut(editor);
         },
         "Left"},
        {"leaving an empty field keeps the name",
         [focusOut](QLineEdit *editor) {
             editor->clear();
             QTest::keyClick(editor, Qt::Key_Return);
             EXPECT_TRUE(editor->isVisible()) << "an empty field cannot be confirmed";
             focusOut(editor);
         },
         "Old"},
        {"at most 255 characters", typeAndPress(QString(300, QLatin1Char('x')), Qt::Key_Return),
         QString(255, QLatin1Char('x'))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(edit(*item,
                       [&c](QLineEdit *editor) {
                           // The editor covers the row from x = 20 to its right edge.
                           EXPECT_EQ(editor->geometry(), QRect(20, 0, 280, 20));
                           EXPECT_EQ(editor->maxLength(), 255);
                           c.typing(editor);
                       }),
                  c.result)
            << c.what;
        // editName leaves the row's name as it was; only its return value carries the edit.
        EXPECT_EQ(item->name(), "Old") << "the row's name is left to the caller";
        EXPECT_EQ(item->editor(), nullptr);
    }

    // A row deleted while it edits ends the edit with the name it had.
    EXPECT_EQ(edit(*item, [item](QLineEdit *) { delete item; }), "Old");
}

} // namespace
