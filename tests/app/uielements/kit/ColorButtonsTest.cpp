/*
 * Table-driven tests for the kit's buttons and switch. Each case builds a fresh widget, sets its
 * props and fakes hovering and mouse releases with the kittest helpers. It then samples one
 * rendered pixel, reads a layout rectangle or counts emitted signals. Tooltip cases send a real
 * ToolTip help event so the widget resolves props.hint through AppHints, and HintsOn keeps hints
 * on for one test.
 */
#include "uielements/kit/ColorButtons.h"
#include "uielements/base/AppHints.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QHelpEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using kittest::pixel;
using kittest::release;
using kittest::render;

namespace {

// Three distinct pure colours, so a sampled pixel shows which member of the set was drawn.
const ColorSet Body(QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200));

// Sends a ToolTip help event at widget point (2, 2), with its matching global position, straight
// to the widget so it resolves its tooltip now.
void askForTooltip(QWidget *widget)
{
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

class HintsOn
{
public:
    // Leaves hints off when it goes, whatever state it found.
    HintsOn() { AppHints::setEnabled(true); }
    ~HintsOn() { AppHints::setEnabled(false); }
};

} // namespace

TEST(ColorButton, ActiveFlagAndHoverChooseTheColoursAndClicks)
{
    struct Case
    {
        const char *name;
        bool active;
        bool hovered;
        QColor body;
        int clicks;
    };
    // The active flag alone decides whether a release clicks. Hovering picks regular over faded,
    // and an inactive button draws its inactive colour either way.
    const Case cases[] = {
        {"active, pointer away", true, false, Body.faded, 1},
        {"active, pointer over", true, true, Body.regular, 1},
        {"inactive, pointer over", false, true, Body.inactive, 0},
        {"inactive, pointer away", false, false, Body.inactive, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorButton button;
        button.props.baseColors = Body;
        button.props.active = c.active;
        // The default picture is removed so the pixel at (60, 2) shows the body colour.
        button.props.icon = QPixmap();
        button.resize(120, 30);
        kittest::hover(&button, c.hovered);
        EXPECT_EQ(pixel(render(&button), 60, 2), c.body);

        QSignalSpy clicked(&button, &ColorButton::clicked);
        // A right-button release is taken in every case, but only an active button emits clicked;
        // clearing props.active leaves the widget enabled.
        EXPECT_TRUE(release(&button, QPoint(10, 10), Qt::RightButton));
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_TRUE(button.isEnabled());
    }
}

TEST(ColorButton, LabelAndPictureAreasFollowTheIconAlignment)
{
    struct Case
    {
        const char *name;
        bool withIcon;
        int iconAlign;
        QRect label;
        QRect icon;
    };
    // 100 x 40, border 5, textSize 12: the label row starts at (40 - 12) / 2 = 14.
    const Case cases[] = {
        {"picture right", true, Qt::AlignRight, QRect(5, 14, 100 - 15 - 12, 12),
         QRect(100 - 12 - 5, 14, 12, 12)},
        {"picture left", true, Qt::AlignLeft, QRect(12 + 10, 14, 100 - 15 - 12, 12), QRect(5, 14, 12, 12)},
        {"no picture, left alignment ignored", false, Qt::AlignLeft, QRect(5, 14, 90, 12),
         QRect(5, 14, 12, 12)},
        {"no picture", false, Qt::AlignRight, QRect(5, 14, 90, 12), QRect(100 - 12 - 5, 14, 12, 12)},
    };
    // With the picture on the right, the label keeps x 5 and is 100 - 15 - 12 = 73 wide, and the
    // 12 px picture sits at 100 - 12 - 5 = 83. On the left, the picture takes x 5 and the label
    // starts at 12 + 10 = 22. Without a picture the label spans all 90 px, while iconRect still
    // follows the alignment.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorButton button;
        if (!c.withIcon)
            button.props.icon = QPixmap();
        // A button must load a default picture, or the rows with a picture would test nothing.
        ASSERT_EQ(button.props.icon.isNull(), !c.withIcon) << "the default picture loads";
        button.props.iconAlign = c.iconAlign;
        button.resize(100, 40);
        render(&button);
        EXPECT_EQ(button.labelRect(), c.label);
        EXPECT_EQ(button.iconRect(), c.icon);
    }
}

TEST(ColorButton, ALongLabelIsShortenedInsideItsArea)
{
    ColorButton button;
    button.props.icon = QPixmap();
    button.props.label = "A label far too long for this small button";
    button.props.textColors = ColorSet(Qt::white, Qt::white, Qt::white);
    button.resize(80, 24);
    // All text colours are white, so any text pixel is easy to spot; the scan below starts at
    // labelRect().right() + 2, one column past the area.
    const QImage image = render(&button);
    // Text pixels stay inside the label area: nothing white in the right border.
    for (int y = 0; y < image.height(); ++y)
        for (int x = button.labelRect().right() + 2; x < image.width(); ++x)
            ASSERT_NE(pixel(image, x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(ColorButton, TooltipsComeFromTheHintTable)
{
    HintsOn hints;
    struct Case
    {
        const char *name;
        QString hint;
        bool hintsOn;
        QString tooltip;
    };
    // A path that the hint table holds, and the text it gives, read before the cases run.
    const QString known = "mixerScreen/monitorButton";
    const QString text = AppHints::hint(known);
    // An empty hint leaves the owner's tooltip alone. Any other hint replaces it: with the table's
    // text on an exact match, and with nothing when hints are off or the path differs in case or
    // by a trailing blank.
    const Case cases[] = {
        {"empty hint keeps the tooltip", "", true, "set by the owner"},
        {"known path", known, true, text},
        {"hints off", known, false, ""},
        {"one letter in another case", "mixerScreen/MonitorButton", true, ""},
        {"an extra blank", "mixerScreen/monitorButton ", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets hints itself; HintsOn only makes sure they are off after the test.
        AppHints::setEnabled(c.hintsOn);
        ColorButton button;
        EXPECT_TRUE(button.toolTip().isEmpty());
        button.setToolTip("set by the owner");
        button.props.hint = c.hint;
        askForTooltip(&button);
        EXPECT_EQ(button.toolTip(), c.tooltip);
    }
}

TEST(ColorLightButton, ClicksToggleAndTintThePicture)
{
    // White 8 x 8 pictures show only their tint. With iconRatio 1 and radius 0, the centre pixel
    // (10, 10) is sampled as the tinted picture.
    QPixmap square(8, 8);
    square.fill(Qt::white);
    ColorLightButton button;
    button.props.onPixmap = square;
    button.props.offPixmap = square;
    button.props.iconRatio = 1.0f;
    button.props.radius = 0;
    button.props.lightColors = ColorSet(QColor(250, 0, 0), QColor(200, 0, 0), QColor(1, 1, 1));
    button.props.neutralLightColors = ColorSet(QColor(0, 250, 0), QColor(0, 200, 0), QColor(1, 1, 1));
    button.resize(20, 20);
    QSignalSpy clicked(&button, &ColorLightButton::clicked);

    struct Step
    {
        const char *name;
        bool click;
        bool hovered;
        bool checked;
        QColor picture;
    };
    // Unchecked uses neutralLightColors and checked uses lightColors. Hovering picks each set's
    // first colour, 250, and the pointer away picks its second, 200.
    const Step steps[] = {
        {"unchecked, away", false, false, false, QColor(0, 200, 0)},
        {"unchecked, over", false, true, false, QColor(0, 250, 0)},
        {"first click checks", true, true, true, QColor(250, 0, 0)},
        {"checked, away", false, false, true, QColor(200, 0, 0)},
        {"second click returns", true, false, false, QColor(0, 200, 0)},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        kittest::hover(&button, step.hovered);
        if (step.click) {
            // Middle-button releases are taken and toggle; the second comes with the pointer away,
            // so the picture lands back on the neutral 200 green.
            EXPECT_TRUE(release(&button, QPoint(5, 5), Qt::MiddleButton));
        }
        EXPECT_EQ(button.props.checked, step.checked);
        EXPECT_EQ(pixel(render(&button), 10, 10), step.picture);
    }
    EXPECT_EQ(clicked.count(), 2);

    // Writing checked through the property system changes the state without emitting clicked.
    button.setProperty("checked", true);
    EXPECT_EQ(clicked.count(), 2) << "writing the state is no click";
}

TEST(ColorLightButton, AnEmptyHintEmptiesTheTooltip)
{
    HintsOn hints;
    ColorLightButton light;
    light.setToolTip("set by the owner");
    // Unlike ColorButton, a ColorLightButton with no hint clears the tooltip its owner set.
    askForTooltip(&light);
    EXPECT_TRUE(light.toolTip().isEmpty());

    light.props.hint = "mixerScreen/channel/muteButton";
    askForTooltip(&light);
    // A known hint gives the table's text, and ColorLightPushButton resolves its hint the same
    // way.
    EXPECT_EQ(light.toolTip(), "Mutes this channel");

    ColorLightPushButton push;
    push.props.hint = "mixerScreen/samplePad/arrows";
    askForTooltip(&push);
    EXPECT_EQ(push.toolTip(), AppHints::hint("mixerScreen/samplePad/arrows"));
}

TEST(ColorLightPushButton, EveryReleaseClicks)
{
    ColorLightPushButton button;
    button.resize(20, 20);
    QSignalSpy clicked(&button, &ColorLightPushButton::clicked);
    // Releases of the left and the right button both emit clicked.
    EXPECT_TRUE(release(&button, QPoint(3, 3), Qt::LeftButton));
    EXPECT_TRUE(release(&button, QPoint(3, 3), Qt::RightButton));
    EXPECT_EQ(clicked.count(), 2);
}

TEST(ColorSwitch, ClicksOnTheTrackToggleAndTheStatePicksTheColours)
{
    const ColorSet on(QColor(0, 250, 0), QColor(0, 200, 0), QColor(0, 100, 0));
    const ColorSet off(QColor(250, 0, 0), QColor(200, 0, 0), QColor(100, 0, 0));
    struct Case
    {
        const char *name;
        bool checked;
        bool enabled;
        bool active;
        QPoint releaseAt;
        bool accepted;
        bool checkedAfter;
        int emitted;
        QColor track; // drawn after the release, pointer away
    };
    // A 60 x 30 widget: the 30 x 15 track runs from (15, 7) to (44, 21).
    const Case cases[] = {
        {"click on the track turns it on", false, true, true, QPoint(20, 10), true, true, 1, on.faded},
        {"click on the track turns it off", true, true, true, QPoint(44, 21), true, false, 1, off.faded},
        {"outside the track propagates", false, true, true, QPoint(14, 10), false, false, 0, off.faded},
        {"below the track propagates", true, true, true, QPoint(20, 22), false, true, 0, on.faded},
        {"inactive ignores the click", false, true, false, QPoint(20, 10), true, false, 0, off.inactive},
        {"inactive and on", true, true, false, QPoint(20, 10), true, true, 0, on.inactive},
    };
    // The track covers x 15 to 44 and y 7 to 21 inclusive, so (44, 21) is inside while (14, 10)
    // and (20, 22) lie one pixel out and are not accepted. An enabled but inactive switch takes
    // the release, keeps its state, emits nothing and draws its inactive colour.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorSwitch toggle;
        toggle.props.lightColors = on;
        toggle.props.negativeLightColors = off;
        toggle.setChecked(c.checked);
        toggle.setEnabled(c.enabled);
        toggle.active = c.active;
        toggle.resize(60, 30);
        render(&toggle);
        // The track is checked first, since every release point is chosen against it.
        ASSERT_EQ(toggle.trackRect(), QRect(15, 7, 30, 15));
        QSignalSpy changed(&toggle, &ColorSwitch::checkedChanged);
        EXPECT_EQ(release(&toggle, c.releaseAt), c.accepted);
        EXPECT_EQ(toggle.isChecked(), c.checkedAfter);
        EXPECT_EQ(changed.count(), c.emitted);
        // The track beside the knob, which covers the right half when on and the left half when off.
        EXPECT_EQ(pixel(render(&toggle), c.checkedAfter ? 20 : 38, 14), c.track);
    }
}

TEST(ColorSwitch, ADisabledCheckedSwitchIsDrawnOffAndSettingTheSameStateIsSilent)
{
    ColorSwitch toggle;
    toggle.props.lightColors = ColorSet(QColor(0, 250, 0), QColor(0, 200, 0), QColor(0, 100, 0));
    toggle.props.negativeLightColors = ColorSet(QColor(250, 0, 0), QColor(200, 0, 0), QColor(100, 0, 0));
    toggle.resize(60, 30);
    QSignalSpy changed(&toggle, &ColorSwitch::checkedChanged);
    // Setting the state it already has emits checkedChanged no second time.
    toggle.setChecked(true);
    toggle.setChecked(true);
    EXPECT_EQ(changed.count(), 1);

    toggle.setEnabled(false);
    const QImage image = render(&toggle);
    // Disabled while checked, the switch draws its track in the off set's second colour, 200 red.
    EXPECT_EQ(pixel(image, 38, 14), QColor(200, 0, 0));
    // The knob sits at the left end of the track, in the off knob colour.
    EXPECT_EQ(pixel(image, 22, 14), toggle.props.negativeCircleColors.faded);
}
