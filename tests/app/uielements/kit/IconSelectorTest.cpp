/*
 * Checks IconSelector, which cycles through entries that each hold a value and an optional
 * picture. Clicks and wheel notches step to the next entry and wrap, and each change emits
 * valueChanged with the new entry's value. Helpers send synthetic press and wheel events and read
 * the emitted values back from a QSignalSpy. CountedPixmap writes its deletions into a caller's
 * counter, so the tests can see when the selector deletes a picture it owns.
 */
#include "uielements/kit/IconSelector.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A picture that counts its deletions.
class CountedPixmap : public QPixmap
{
public:
    // The counter is held by reference, so it must outlive the pixmap. The 4 x 4 white fill makes
    // the picture non-null.
    explicit CountedPixmap(int &deletions)
        : QPixmap(4, 4)
        , m_deletions(deletions)
    {
        fill(Qt::white);
    }
    // Counts every destruction, whether the selector deletes the picture or a stack copy leaves
    // scope.
    ~CountedPixmap() override { ++m_deletions; }

private:
    int &m_deletions;
};

void click(IconSelector &selector)
{
    // A press alone steps the selection; these tests never send a release.
    kittest::mouse(&selector, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
}

void wheel(IconSelector &selector, int delta)
{
    // The fourth argument is the angle delta. 120 is one notch up and -120 one notch down, and 0
    // is expected to step nowhere.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&selector, &event);
}

// Collects the first argument of each emission as uint, in emission order.
QList<uint> emitted(const QSignalSpy &spy)
{
    QList<uint> values;
    for (const QList<QVariant> &arguments : spy)
        values << arguments.first().toUInt();
    return values;
}

} // namespace

TEST(IconSelector, ANewSelectorHasTwoSilentEntries)
{
    IconSelector selector;
    ASSERT_EQ(selector.entries().size(), 2u);
    QSignalSpy changed(&selector, &IconSelector::valueChanged);
    // Both entries start with value 0, so setValue(0) finds entry 0, which is already current, and
    // stays silent. The click then moves to entry 1 and emits its value, 0.
    selector.setValue(0);
    EXPECT_TRUE(changed.isEmpty());
    click(selector);
    EXPECT_EQ(selector.current(), 1);
    EXPECT_EQ(emitted(changed), QList<uint>({0u}));
}

TEST(IconSelector, ClicksAndTheWheelStepAndWrap)
{
    int deletions = 0; // outlives the selector, which deletes the pictures
    IconSelector selector;
    ASSERT_TRUE(selector.setIcon(0, 0, new CountedPixmap(deletions)));
    ASSERT_TRUE(selector.setIcon(1, 1, new CountedPixmap(deletions)));
    QSignalSpy changed(&selector, &IconSelector::valueChanged);

    // With values 0 and 1 the trace is: wheel down 0→1 emits 1, click 1→0 emits 0, wheel up 0→1
    // emits 1. The zero wheel, the unknown value 7 and the current value 1 add nothing.
    wheel(selector, -120); // from entry 0 back round to entry 1
    click(selector); // wraps to entry 0
    wheel(selector, 120);
    wheel(selector, 0); // nothing
    selector.setValue(7); // no entry has it
    selector.setValue(1); // already current
    EXPECT_EQ(emitted(changed), QList<uint>({1u, 0u, 1u}));
    EXPECT_EQ(selector.current(), 1);
}

TEST(IconSelector, SetIconChecksTheIndexAndOwnsThePicture)
{
    int deletions = 0;
    {
        IconSelector selector;
        // Index 2 and -1 are both outside the two entries. The refused stack pictures are not
        // taken over, so they end at the loop's scope: 2 deletions.
        for (const int index : {2, -1}) {
            CountedPixmap refused(deletions);
            EXPECT_FALSE(selector.setIcon(index, 5, &refused)) << index;
        }
        EXPECT_EQ(deletions, 2) << "only the caller's own pictures ended";
        deletions = 0;

        ASSERT_TRUE(selector.setIcon(1, 3, new CountedPixmap(deletions)));
        // Replacing entry 1's picture deletes the old one and takes value 4. The current entry
        // stays 0.
        ASSERT_TRUE(selector.setIcon(1, 4, new CountedPixmap(deletions)));
        EXPECT_EQ(deletions, 1) << "the replaced picture";
        EXPECT_EQ(selector.entries()[1].value, 4u);
        EXPECT_EQ(selector.current(), 0);
    }
    // The selector's destructor deletes the remaining picture, which brings the count to 2: the
    // replaced one and the last one.
    EXPECT_EQ(deletions, 2) << "the last picture goes with the selector";
}

TEST(IconSelector, SetValueSelectsTheEntryHoldingTheValue)
{
    IconSelector selector;
    // A null picture is accepted as well, so entries can hold a value without an image.
    selector.setIcon(0, 9, nullptr);
    selector.setIcon(1, 2, nullptr);
    QSignalSpy changed(&selector, &IconSelector::valueChanged);
    selector.setValue(2);
    EXPECT_EQ(selector.current(), 1);
    selector.setValue(9);
    EXPECT_EQ(selector.current(), 0);
    // After the swap, entry 1 holds 9. setValue(9) moves from entry 0 to entry 1, and the spy
    // records a third emission even though the value is the same as before.
    selector.setIcon(1, 9, nullptr);
    selector.setIcon(0, 2, nullptr);
    selector.setValue(9);
    EXPECT_EQ(selector.current(), 1);
    EXPECT_EQ(emitted(changed), QList<uint>({2u, 9u, 9u}));
}

TEST(IconSelector, TheCurrentEntryIsHighlightedAlsoWhenDisabled)
{
    IconSelector selector;
    // Distinct reds and greens, so each pixel check tells which slot of which set was used.
    selector.props.baseColors = ColorSet(QColor(250, 0, 0), QColor(200, 0, 0), QColor(100, 0, 0));
    selector.props.textColors = ColorSet(QColor(0, 250, 0), QColor(0, 200, 0), QColor(0, 100, 0));
    selector.props.radius = 0;
    selector.resize(60, 60);
    selector.setEnabled(false);
    kittest::hover(&selector, true);
    const QImage image = kittest::render(&selector);
    // Frame 5..54; rows of 25 pixels: entry 0 from 5 to 29.
    EXPECT_EQ(kittest::pixel(image, 30, 15), QColor(250, 0, 0)) << "current entry";
    // Alpha 0 means nothing was painted there on kittest::render's transparent ground.
    EXPECT_EQ(kittest::pixel(image, 30, 45).alpha(), 0) << "the other entry is clear";
    // The frame's pen straddles its left edge at 5.
    EXPECT_EQ(kittest::pixel(image, 4, 40), QColor(0, 200, 0)) << "faded frame";
}
