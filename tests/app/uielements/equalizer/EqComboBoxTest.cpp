// The T-EQ window's preset combo: its entries as drawn, and clicks on its text.
#include "app/uielements/equalizer/EqWindowTestSupport.h"
#include "uielements/base/AppHints.h"

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

using namespace eqwindowtest;

namespace {

// These helpers rely on EqWindowFixture for combo(), open(), storePreset(), entryOf() and
// lineEdit().
class EqComboBoxTest : public EqWindowFixture
{
protected:
    // One entry drawn by the combo's delegate into a picture of its own.
    QImage paintEntry(int index, QStyle::State state, QSize size = QSize(300, 24)) const
    {
        QImage picture(size, QImage::Format_ARGB32);
        // The black fill makes any pixel the delegate leaves unpainted differ from gray.
        picture.fill(Qt::black);
        QPainter painter(&picture);
        QStyleOptionViewItem option;
        option.initFrom(combo().view());
        option.rect = QRect(QPoint(0, 0), size);
        // The enabled flag is always added to the requested state, and the entry is painted across
        // the whole picture.
        option.state = state | QStyle::State_Enabled;
        option.font = combo().font();
        option.fontMetrics = QFontMetrics(option.font);
        combo().itemDelegate()->paint(&painter, option, combo().model()->index(index, 0));
        return picture;
    }

    static bool hasDots(const QImage &picture)
    {
        // This is true only if every dot's centre pixel is exactly gray. A single mismatch returns
        // false.
        for (const QRect &dot : EqComboBox::CustComboBoxItemDelegate::dotRects(picture.rect()))
            if (picture.pixelColor(dot.center()) != QColor(Qt::gray))
                return false;
        return true;
    }

    bool popupShown() const { return combo().view()->isVisible(); }
};

} // namespace

TEST_F(EqComboBoxTest, EntriesWithoutAStoredPresetAreCommandsAndTwoAdjacentThinSeparators)
{
    open();
    const QStringList texts = {QStringLiteral("Save changes"),
                               QStringLiteral("Save as New Preset"),
                               QStringLiteral("Reset to default"),
                               QString(),
                               QString(),
                               QStringLiteral("Import Preset..."),
                               QStringLiteral("Export All Presets...")};
    ASSERT_EQ(combo().count(), texts.size());
    // This holds each entry's command number, with -1 marking a separator. For example, entry 0,
    // "Save changes", carries command 3.
    const int commands[] = {3, 4, 5, -1, -1, 1, 2};
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 24);
    for (int i = 0; i < combo().count(); ++i) {
        SCOPED_TRACE(i);
        const QModelIndex entry = combo().model()->index(i, 0);
        const bool separator = commands[i] < 0;
        EXPECT_EQ(EqComboBox::CustComboBoxItemDelegate::isSeparator(entry), separator);
        // A separator's size hint is exactly 3 pixels high, and no command entry has that height.
        EXPECT_EQ(combo().itemDelegate()->sizeHint(option, entry).height() == 3, separator);
        if (!separator) {
            EXPECT_EQ(combo().itemText(i), texts[i]);
            EXPECT_EQ(combo().itemData(i).value<PresetNameCommand>().command, commands[i]);
        }
    }
}

TEST_F(EqComboBoxTest, StoredPresetsAreListedSortedCaseSensitivelyBetweenTheSeparators)
{
    // The presets are stored as b, A, a, B and listed as A, B, a, b at entries 4 to 7, with
    // uppercase first. With no presets, the separators at 3 and 4 are adjacent. With presets, they
    // sit at 3 and 8.
    for (const char *name : {"b", "A", "a", "B"})
        storePreset(QString::fromLatin1(name));
    open();
    EXPECT_EQ(entryOf(QStringLiteral("A")), 4);
    EXPECT_EQ(entryOf(QStringLiteral("B")), 5);
    EXPECT_EQ(entryOf(QStringLiteral("a")), 6);
    EXPECT_EQ(entryOf(QStringLiteral("b")), 7);
    EXPECT_EQ(combo().itemData(7).value<PresetNameCommand>().name, QStringLiteral("b"));
    EXPECT_TRUE(EqComboBox::CustComboBoxItemDelegate::isSeparator(combo().model()->index(8, 0)));
}

TEST_F(EqComboBoxTest, DotsOnlyOnAHoveredPresetAndItsNameElidedBeforeThem)
{
    storePreset(QStringLiteral("Warm"));
    // A 60-letter name is too wide for a 300-pixel entry, so it must be elided.
    storePreset(QString(60, QLatin1Char('W')));
    open();
    const int preset = entryOf(QStringLiteral("Warm"));
    // Dots appear only in the mouse-over state, and only on a preset, never on a command entry.
    EXPECT_TRUE(hasDots(paintEntry(preset, QStyle::State_MouseOver)));
    EXPECT_FALSE(hasDots(paintEntry(preset, QStyle::State_Selected)));
    EXPECT_FALSE(hasDots(paintEntry(preset, QStyle::State_None)));
    EXPECT_FALSE(hasDots(paintEntry(entryOf(QStringLiteral("Save changes")), QStyle::State_MouseOver)));

    // The long name stops before the dots: above them the highlight shows, no letter.
    const QImage longName = paintEntry(entryOf(QString(60, QLatin1Char('W'))), QStyle::State_MouseOver);
    const QList<QRect> dots = EqComboBox::CustComboBoxItemDelegate::dotRects(longName.rect());
    int letterPixels = 0;
    // The span runs from the last dot's left edge to the first dot's right edge. Rows from 3 down
    // to just above the dots must hold only the Grey51 highlight.
    for (int x = dots.last().left(); x <= dots.first().right(); ++x)
        for (int y = 3; y < dots.first().top() - 1; ++y)
            letterPixels += longName.pixelColor(x, y) != Palette::Grey51;
    EXPECT_EQ(letterPixels, 0);
    // Further left the name is drawn.
    int shownPixels = 0;
    // Columns 10 to 39 on the same rows must contain some non-highlight pixels, so the name is
    // drawn there.
    for (int x = 10; x < 40; ++x)
        for (int y = 3; y < dots.first().top() - 1; ++y)
            shownPixels += longName.pixelColor(x, y) != Palette::Grey51;
    EXPECT_GT(shownPixels, 0);
}

TEST_F(EqComboBoxTest, ClicksOnTheReadOnlyTextTogglePopupAndPassThroughWhileEditable)
{
    storePreset(QStringLiteral("Warm"));
    open();
    QLineEdit &text = lineEdit();
    // In read-only state, a click on the text opens the popup instead of placing a cursor.
    QTest::mouseClick(&text, Qt::LeftButton, Qt::NoModifier, text.rect().center());
    EXPECT_TRUE(popupShown());
    EXPECT_FALSE(combo().isPopupClosed());
    // A click on the combo at (5,5) closes the popup again, and isPopupClosed follows.
    QTest::mouseClick(&combo(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(combo().isPopupClosed());

    combo().setEditableState();
    text.setText(QStringLiteral("Some name"));
    text.setCursorPosition(0);
    // The cursor was at 0, so ending at the text's end shows that the click near the right edge
    // reached the line edit and did not open the popup.
    QTest::mouseClick(&text, Qt::LeftButton, Qt::NoModifier, QPoint(text.width() - 3, text.height() / 2));
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(text.cursorPosition(), text.text().size());
}

TEST_F(EqComboBoxTest, ToolTipIsTheHoverHintWhileHintsAreOn)
{
    open();
    AppHints::setEnabled(true);
    // The help event at (5,5) makes the combo set its tooltip from the registered hint for the
    // presets combo.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), combo().mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&combo(), &help);
    EXPECT_EQ(combo().toolTip(), QStringLiteral("Save/load EQ presets"));
    AppHints::setEnabled(false);
    QApplication::sendEvent(&combo(), &help);
    // The same event with hints off leaves the tooltip empty.
    EXPECT_TRUE(combo().toolTip().isEmpty());
}
