/*
 * Exercises ColorCircleSlider through its public surface: how setValue rounds and clamps, the
 * static arc and tick geometry it paints from, stepping by pointer drag and wheel, how typed text
 * is committed, the enabled and hover colours, and the layout rectangles. Each widget test builds
 * a fresh dial and sets props and decimals before setValue. It then reads the result back through
 * value(), the valueChanged signal and the text of input(). The arc test needs no widget, since
 * valueArc and zeroTick take the rectangle and range directly.
 */
#include "uielements/kit/ColorCircleSlider.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using kittest::mouse;

namespace {

// Sends a synthetic wheel event at local point (5,5) with a purely vertical angle delta; 120 is
// one standard notch, and the tests expect each notch to move the dial by one scrollStep.
void wheel(QWidget *widget, int delta)
{
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ColorCircleSlider, SetValueRoundsClampsEmitsAndShowsTheText)
{
    struct Case
    {
        const char *name;
        int decimals;
        float min, max;
        float given;
        float stored;
        const char *text;
    };
    // Each row gives the range and decimals, the value passed, the value expected after rounding
    // to those decimals and clamping to [min, max], and the exact field text. In the NaN row the
    // value lands on the minimum, and the text still shows the row's one decimal, as -12.0.
    const Case cases[] = {
        {"rounds to whole hertz", 0, 20.0f, 24000.0f, 1000.6f, 1001.0f, "1001"},
        {"below the range", 0, 20.0f, 24000.0f, 5.0f, 20.0f, "20"},
        {"above the range", 0, 20.0f, 24000.0f, 30000.0f, 24000.0f, "24000"},
        {"one decimal", 1, -12.0f, 12.0f, 3.14f, 3.1f, "3.1"},
        {"not a number ends at the minimum", 1, -12.0f, 12.0f, std::nanf(""), -12.0f, "-12.0"},
        {"unchanged still emits", 3, 0.0f, 40000.0f, 0.0f, 0.0f, "0.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorCircleSlider dial;
        dial.props.scaleMin = c.min;
        dial.props.scaleMax = c.max;
        dial.setDecimals(c.decimals);
        // The spy is attached only after setDecimals, so it counts just the emissions of setValue.
        QSignalSpy changed(&dial, &ColorCircleSlider::valueChanged);
        dial.setValue(c.given);
        EXPECT_FLOAT_EQ(dial.value(), c.stored);
        // Exactly one emission is expected in every row, including the last, where the value
        // passed equals the one the dial already holds.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_FLOAT_EQ(changed.first().first().toFloat(), c.stored);
        EXPECT_EQ(dial.input()->text(), c.text);
    }
}

TEST(ColorCircleSlider, ArcAnglesRunClockwiseFromSixOClock)
{
    // Qt angles in sixteenths of a degree: 1440 is twelve o'clock, 0 three o'clock, 2880 nine.
    struct Case
    {
        const char *name;
        float min, max, value;
        int start;
        float span;
    };
    // For -12..12 the 24-unit range is one full turn, so 6 units is 90 degrees (1440) and the
    // maximum is 180 degrees (-2880); a negative span runs clockwise in Qt. With a symmetric
    // range, zero sits at twelve o'clock. For 0..40 the zero point is the minimum at six o'clock
    // (4320), and 10 of 40 units is a quarter turn.
    const Case cases[] = {
        {"symmetric range, value at zero", -12.0f, 12.0f, 0.0f, 1440, 0.0f},
        {"a quarter turn clockwise to three", -12.0f, 12.0f, 6.0f, 1440, -1440.0f},
        {"a quarter turn back to nine", -12.0f, 12.0f, -6.0f, 1440, 1440.0f},
        {"the maximum is a half turn clockwise", -12.0f, 12.0f, 12.0f, 1440, -2880.0f},
        {"a range from zero starts at six", 0.0f, 40.0f, 10.0f, 4320, -1440.0f},
    };
    const QRect rect(0, 0, 80, 80);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PaintEllipse arc = ColorCircleSlider::valueArc(rect, c.value, c.min, c.max);
        EXPECT_EQ(arc.kind, PaintEllipse::Arc);
        EXPECT_EQ(arc.startAngle(), c.start);
        EXPECT_FLOAT_EQ(arc.span, c.span);
        const PaintEllipse tick = ColorCircleSlider::zeroTick(rect, c.min, c.max);
        // The tick is 48 sixteenths (3 degrees) wide, so it must start 24 below the zero point;
        // int(span)/2 adds that offset back.
        EXPECT_EQ(tick.startAngle() + int(tick.span) / 2, c.start) << "the tick is centred on the zero point";
        EXPECT_FLOAT_EQ(tick.span, 48.0f);
    }
}

TEST(ColorCircleSlider, DraggingAndTheWheelStepTheValue)
{
    ColorCircleSlider dial;
    dial.props.scaleMax = 100.0f;
    dial.props.scrollStep = 1.0f;
    dial.setDecimals(0);
    dial.resize(80, 100);
    dial.setValue(50.0f);
    // The drag starts at (40,40) and moves to (35,30), 10 pixels up and 5 left, and the value is
    // expected to rise by 5 from 50.
    EXPECT_TRUE(mouse(&dial, QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton, Qt::LeftButton));
    mouse(&dial, QEvent::MouseMove, QPoint(35, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(dial.value(), 55.0f) << "10 up and 5 left";

    // One notch up adds scrollStep and each notch down subtracts it: 55 to 56, then 56 to 54.
    wheel(&dial, 120);
    EXPECT_FLOAT_EQ(dial.value(), 56.0f);
    wheel(&dial, -120);
    wheel(&dial, -120);
    EXPECT_FLOAT_EQ(dial.value(), 54.0f);

    dial.props.scrollStep = 0.01f; // below the last decimal: rounds back
    wheel(&dial, 120);
    // 54 + 0.01 rounds back to 54 at zero decimals, so a step finer than the shown precision
    // leaves the value unchanged.
    EXPECT_FLOAT_EQ(dial.value(), 54.0f);
}

TEST(ColorCircleSlider, TypedTextIsCommittedByReturnFocusLossAndHiding)
{
    enum How { Return, FocusElsewhere, Hide };
    struct Case
    {
        const char *name;
        const char *typed;
        How how;
        float committed;
    };
    // Return needs acceptable text; a lone minus is only intermediate, so it stays until the
    // field loses the focus.
    const Case cases[] = {
        {"a number by Return", "7.5", Return, 7.5f},
        {"a number by hiding the dial", "7.5", Hide, 7.5f},
        {"a lone minus by focus loss is zero, then clamped", "-", FocusElsewhere, 1.0f},
        {"a lone minus by hiding", "-", Hide, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 200);
        ColorCircleSlider dial(&window);
        QLineEdit elsewhere(&window);
        elsewhere.move(100, 100);
        dial.props.scaleMin = 1.0f;
        dial.props.scaleMax = 10.0f;
        dial.setDecimals(1);
        dial.setGeometry(0, 0, 80, 100);
        window.show();
        // The window is shown and made active so that setFocus can take effect, which the next
        // line asserts.
        QApplication::setActiveWindow(&window);
        dial.input()->setFocus();
        ASSERT_TRUE(dial.input()->hasFocus());
        dial.input()->setText(c.typed);
        // The spy starts after setText, so it counts only the commit caused by Return, focus loss
        // or hiding.
        QSignalSpy changed(&dial, &ColorCircleSlider::valueChanged);
        if (c.how == Return) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(dial.input(), &enter);
        } else if (c.how == FocusElsewhere) {
            elsewhere.setFocus();
        } else {
            dial.hide();
        }
        // The field loses the focus in every case, Return included.
        EXPECT_FALSE(dial.input()->hasFocus());
        ASSERT_EQ(changed.count(), 1);
        EXPECT_FLOAT_EQ(dial.value(), c.committed);
        // After a commit the field is rewritten with one decimal, so a lone minus becomes 1.0.
        EXPECT_EQ(dial.input()->text(), QString::number(double(c.committed), 'f', 1));
    }
}

TEST(ColorCircleSlider, TypedTextIsReadInTheLocaleItIsShownInWhateverTheUsersLocale)
{
    const QLocale userLocale;
    // The default locale becomes German, where the comma is the decimal separator, to show that
    // the field still reads and writes a dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        const char *typed;
        const char *field; // what the field holds once typed
        float committed;
    };
    // The comma is no decimal point in the shown format: the field refuses it, so it never
    // holds text that would read as something else than it shows.
    for (const Case &c : {Case{"1.5", "1.5", 1.5f}, Case{"1,5", "15", 15.0f}, Case{"0.7", "0.7", 0.7f}}) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        ColorCircleSlider dial(&window);
        dial.props.scaleMin = 0.2f;
        dial.props.scaleMax = 20.0f;
        dial.setDecimals(1);
        dial.setGeometry(0, 0, 80, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        dial.input()->setFocus();
        dial.input()->clear();
        QTest::keyClicks(dial.input(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dial.input()->text(), c.field);
        QTest::keyClick(dial.input(), Qt::Key_Return);
        EXPECT_FLOAT_EQ(dial.value(), c.committed);
        EXPECT_EQ(dial.input()->text(), QString::number(double(c.committed), 'f', 1));
    }
    // The user's locale is restored so later tests in the same process do not run under the German
    // default.
    QLocale::setDefault(userLocale);
}

TEST(ColorCircleSlider, ADisabledDialStaysFaded)
{
    ColorCircleSlider dial;
    dial.props.textColors = ColorSet(QColor(250, 0, 0), QColor(200, 0, 0), QColor(100, 0, 0));
    // A dial left at its defaults supplies the constructor's colours to compare against.
    ColorCircleSlider fresh;
    dial.resize(80, 100);
    dial.setEnabled(false);
    // Hovering a disabled dial must not switch its input to the hover colour.
    kittest::hover(&dial, true);
    // The input keeps the faded palette of the constructor (the owner's colours at that time).
    EXPECT_EQ(dial.input()->palette().color(QPalette::Text), fresh.input()->palette().color(QPalette::Text));
    dial.setEnabled(true);
    kittest::hover(&dial, true);
    // Once enabled, hovering gives the first colour of textColors, and leaving gives the second.
    EXPECT_EQ(dial.input()->palette().color(QPalette::Text), QColor(250, 0, 0));
    kittest::hover(&dial, false);
    EXPECT_EQ(dial.input()->palette().color(QPalette::Text), QColor(200, 0, 0));
}

TEST(ColorCircleSlider, LayoutPlacesTheDialAboveItsCaption)
{
    ColorCircleSlider dial;
    dial.props.caption = "Frequency";
    dial.props.units = "Hz";
    dial.resize(80, 100);
    kittest::render(&dial);
    const QRect knob = dial.knobRect();
    EXPECT_EQ(knob.top(), 0);
    EXPECT_EQ(knob.width(), knob.height());
    EXPECT_LE(knob.width(), 80);
    // The ring is the knob inset by 5 pixels on every side, and the text input sits exactly over
    // valueRect.
    EXPECT_EQ(dial.ringRect(), knob.adjusted(5, 5, -5, -5));
    EXPECT_EQ(dial.input()->geometry(), dial.valueRect());
    // The caption starts below the knob and spans the full 80-pixel width.
    EXPECT_GT(dial.captionRect().top(), knob.bottom() - 1);
    EXPECT_EQ(dial.captionRect().width(), 80);
}
