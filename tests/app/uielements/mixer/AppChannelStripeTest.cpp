/*
 * Checks AppChannelStripeElement at the height the mixer screen gives it, 124 x 437. The tests
 * cover base size, the order of the property block, and which properties the strip forwards to its
 * header. They also check the fixed child geometry and which children each state shows. Further
 * checks cover a mute click reaching the fader at once, children's looks and hint paths, and a
 * fader that ignores presses at base height. The last test counts which objects the container
 * item's event filters cover. Helpers list the shown children by role and count pixels near a
 * colour.
 */
#include "uielements/mixer/AppChannelStripe.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

using kittest::pixel;
using kittest::release;
using kittest::render;

namespace {

// A strip as the mixer screen creates it: named right away, at the screen's strip height.
class StripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip.setDevname("Virtual input A");
        strip.setName("Game");
        strip.resize(124, 437);
        strip.show();
        QCoreApplication::processEvents();
    }

    // The strip's children that are shown, by their role.
    QStringList shownChildren() const
    {
        // Roles are listed in a fixed order, so the result can be compared with OnlineControls as
        // an ordered list.
        const std::pair<QWidget *, const char *> children[] = {
            {strip.header, "header"},   {strip.leftMeter, "left meter"}, {strip.rightMeter, "right meter"},
            {strip.fader, "fader"},     {strip.muteButton, "mute"},      {strip.soloButton, "solo"},
            {strip.linkButton, "link"}, {strip.olvaneButton, "OLVANE"},  {strip.tfxButton, "T-FX"},
        };
        QStringList shown;
        // isVisibleTo(&strip) checks visibility relative to the strip, whether or not the strip
        // itself is on screen.
        for (const auto &[child, role] : children)
            if (child->isVisibleTo(&strip))
                shown << role;
        return shown;
    }
    // Counts opaque pixels within 8 of the colour on every channel.
    static int countNear(const QImage &image, const QRect &area, const QColor &color)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor seen = pixel(image, x, y);
                if (seen.alpha() == 255 && qAbs(seen.red() - color.red()) < 8
                    && qAbs(seen.green() - color.green()) < 8 && qAbs(seen.blue() - color.blue()) < 8)
                    ++count;
            }
        return count;
    }

    AppChannelStripeElement strip;
};

// Every control but the link button.
const QStringList OnlineControls
    = {"header", "left meter", "right meter", "fader", "mute", "solo", "OLVANE", "T-FX"};

// Records which objects pass events through it.
class Recorder : public QObject
{
public:
    QSet<QObject *> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only QEvent::User probes are recorded, and returning false lets them go on to the
        // object.
        if (event->type() == QEvent::User)
            seen.insert(watched);
        return false;
    }
};

} // namespace

TEST_F(StripTest, BaseSizeAndPropertyBlock)
{
    // The base size, 124 x 242, is independent of the 437 px height set in the fixture.
    EXPECT_EQ(strip.baseSize(), QSize(124, 242));
    QStringList names;
    // Skips QWidget's properties plus 34 more, reaching the strip's own block.
    for (int i = QWidget::staticMetaObject.propertyCount() + 34; i < strip.metaObject()->propertyCount(); ++i)
        names << strip.metaObject()->property(i).name();
    EXPECT_EQ(names,
              QStringList({"defaultWidth", "defaultHeight", "extBorder", "frameRadius", "frameThickness",
                           "border", "headerWidth", "headerHeight", "buttonsHeight", "controlsHeight",
                           "VUMeterWidth", "state", "name", "devname", "icon", "color"}));
    // Name, device, state, icon and colour are the header's.
    EXPECT_EQ(strip.header->name(), "Game");
    EXPECT_EQ(strip.header->devname(), "Virtual input A");
    // Writing color on the strip goes to the header.
    EXPECT_TRUE(strip.setProperty("color", QColor(1, 2, 3)));
    EXPECT_EQ(strip.header->color(), QColor(1, 2, 3));
    // The strip turns editing on and removing off for its header.
    EXPECT_TRUE(strip.header->props.editEnable);
    EXPECT_FALSE(strip.header->props.removeEnable);
}

TEST_F(StripTest, LayoutAtTheMixerScreensHeight)
{
    // The frame sits 4 px in: 124 - 8 = 116 wide and 437 - 8 = 429 high. Solo and mute sit at the
    // two ends of the 96 px controls row, at x 13 and 109 - 40 = 69.
    EXPECT_EQ(strip.frameRect(), QRect(4, 4, 116, 429));
    EXPECT_EQ(strip.header->geometry(), QRect(13, 14, 96, 96));
    EXPECT_EQ(strip.bodyRect(), QRect(13, 120, 96, 303));
    EXPECT_EQ(strip.olvaneButton->geometry(), QRect(13, 120, 96, 24));
    EXPECT_EQ(strip.tfxButton->geometry(), QRect(13, 154, 96, 24));
    EXPECT_EQ(strip.controlsRect(), QRect(13, 382, 96, 40));
    EXPECT_EQ(strip.soloButton->geometry(), QRect(13, 382, 40, 40));
    EXPECT_EQ(strip.muteButton->geometry(), QRect(69, 382, 40, 40));
    EXPECT_EQ(strip.faderAreaRect(), QRect(7, 187, 106, 185));
    EXPECT_EQ(strip.leftMeter->geometry(), QRect(22, 187, 4, 185));
    EXPECT_EQ(strip.rightMeter->geometry(), QRect(30, 187, 4, 185));
    EXPECT_EQ(strip.fader->geometry(), QRect(67, 187, 46, 185));
    EXPECT_EQ(strip.linkButton->geometry(), QRect(38, 262, 35, 35));
    EXPECT_EQ(strip.disconnectedRect(), QRect(35, 182, 50, 178));
}

TEST_F(StripTest, OfflineShowsTheHeaderFrameAndDisconnectedPictureOnly)
{
    // A new strip is in state 0, so only the header shows.
    EXPECT_EQ(shownChildren(), QStringList({"header"}));
    const QImage image = render(&strip);
    EXPECT_GT(countNear(image, strip.disconnectedRect(), QColor(105, 105, 105)), 200);
    // The frame's outline in the faded base colour, left edge and bottom edge.
    EXPECT_GT(countNear(image, QRect(3, 150, 3, 100), QColor(34, 34, 34)), 100);
    EXPECT_GT(countNear(image, QRect(30, 431, 60, 3), QColor(34, 34, 34)), 60);
    // Nothing else is drawn inside the body.
    EXPECT_EQ(countNear(image, strip.bodyRect(), QColor(0, 0, 0, 255)), 0);
}

TEST_F(StripTest, OnlineShowsTheSevenControlsButTheLinkKeepsItsVisibility)
{
    strip.setState(1);
    EXPECT_EQ(shownChildren(), OnlineControls);
    QImage own(strip.size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    // Empty render flags leave out the children, so only the strip's own painting is checked: no
    // disconnected picture once online.
    strip.render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(countNear(own, strip.disconnectedRect(), QColor(105, 105, 105)), 0);

    // The screen shows the link button on the submixes that can link; it stays through state 1.
    strip.linkButton->show();
    strip.applyState();
    EXPECT_TRUE(strip.linkButton->isVisibleTo(&strip));
    // Any other state changes no visibility; state 0 hides the link button too.
    EXPECT_TRUE(strip.setProperty("state", 2));
    EXPECT_EQ(shownChildren().size(), 9);
    // State 0 hides the link button too, and returning to state 1 leaves it hidden.
    strip.setState(0);
    EXPECT_EQ(shownChildren(), QStringList({"header"}));
    strip.setState(1);
    EXPECT_EQ(shownChildren(), OnlineControls);
}

TEST_F(StripTest, EveryPropertyWriteAppliesTheState)
{
    // The header's state is changed directly, so the strip's children stay as they were until a
    // property write applies the state again.
    strip.header->setState(1); // behind the strip's back
    EXPECT_EQ(shownChildren(), QStringList({"header"}));
    EXPECT_TRUE(strip.setProperty("frameRadius", 6));
    EXPECT_EQ(shownChildren(), OnlineControls);
    strip.header->setState(0);
    // setIcon applies the state too, so the header's state 0 hides the controls again.
    strip.setIcon(QPixmap(":/resources/usb.png"));
    EXPECT_EQ(shownChildren(), QStringList({"header"}));
}

TEST_F(StripTest, AMuteClickTurnsTheHandleRedAtOnce)
{
    strip.setState(1);
    // Pending events are processed so the fader's handle rectangle is final before it is read.
    QCoreApplication::processEvents();
    QSignalSpy clicked(strip.muteButton, &ColorLightButton::clicked);
    const QRect handle = strip.fader->handleRect();
    EXPECT_NE(pixel(render(strip.fader), handle.center().x(), handle.center().y()), QColor(238, 53, 36));

    // One release toggles mute on: the button is checked and the fader is muted, so the next
    // render paints the handle red. A second release turns it off.
    release(strip.muteButton, QPoint(20, 20));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_TRUE(strip.muteButton->props.checked);
    EXPECT_TRUE(strip.fader->muted);
    EXPECT_EQ(pixel(render(strip.fader), handle.center().x(), handle.center().y()), QColor(238, 53, 36));

    release(strip.muteButton, QPoint(20, 20));
    EXPECT_FALSE(strip.fader->muted);
}

TEST_F(StripTest, ChildrenLooksAndHints)
{
    for (QWidget *child :
         std::initializer_list<QWidget *>{strip.header, strip.fader, strip.olvaneButton, strip.muteButton}) {
        // These four children are opaque, on a black background.
        EXPECT_FALSE(child->property("transparency").toBool()) << child->metaObject()->className();
        EXPECT_EQ(child->property("backgroundColor").value<QColor>(), QColor(0, 0, 0));
    }
    EXPECT_TRUE(strip.linkButton->props.transparency);
    EXPECT_EQ(strip.olvaneButton->props.label, "OLVANE");
    EXPECT_EQ(strip.tfxButton->props.label, "T-FX");
    EXPECT_EQ(strip.olvaneButton->props.hint, "mixerScreen/channel/OlvaneButton");
    EXPECT_EQ(strip.tfxButton->props.hint, "mixerScreen/channel/TFXButton");
    EXPECT_EQ(strip.fader->props.hint, "mixerScreen/channel/volumeSlider");
    EXPECT_EQ(strip.soloButton->props.hint, "mixerScreen/channel/soloButton");
    EXPECT_EQ(strip.muteButton->props.hint, "mixerScreen/channel/muteButton");
    EXPECT_TRUE(strip.linkButton->props.hint.isEmpty());
    EXPECT_EQ(strip.leftMeter->props.orientation, Qt::Vertical);
    EXPECT_EQ(strip.rightMeter->props.orientation, Qt::Vertical);
    // Each button's off picture equals its named resource image, pixel for pixel.
    for (const auto &[button, name] :
         {std::pair{strip.muteButton, "sound_on"}, std::pair{strip.linkButton, "vunlink"},
          std::pair{strip.soloButton, "phones"}})
        EXPECT_EQ(button->props.offPixmap.toImage(),
                  QPixmap(QString(":/resources/%1.png").arg(name)).toImage());
    EXPECT_FALSE(strip.muteButton->props.onPixmap.isNull());
    EXPECT_FALSE(strip.linkButton->props.onPixmap.isNull());
}

TEST(ChannelStrip, AtItsBaseHeightTheFaderIgnoresPresses)
{
    AppChannelStripeElement strip;
    strip.setState(1);
    strip.resize(strip.baseSize());
    strip.show();
    QCoreApplication::processEvents();
    // At base size the fader has no travel left, so the press at (10, 0) emits no valueChanged.
    EXPECT_LE(strip.fader->travel(), 0);
    QSignalSpy changed(strip.fader, &AppSynchronizedSlider::valueChanged);
    kittest::mouse(strip.fader, QEvent::MouseButtonPress, QPoint(10, 0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(changed.isEmpty());
}

TEST(ChannelStripContainerItem, TheContainerFiltersExactlyNineObjects)
{
    AppChannelStripeContainerItem item;
    Recorder container;
    // The same User probe is sent to ten objects. Only the nine expected ones, all but the link
    // button, pass it through the container.
    item.installEventFilters(&container);
    const QSet<QObject *> expected
        = {&item,           item.header,     item.leftMeter,    item.rightMeter, item.fader,
           item.soloButton, item.muteButton, item.olvaneButton, item.tfxButton};
    for (QObject *object : std::initializer_list<QObject *>{
             &item, item.header, item.leftMeter, item.rightMeter, item.fader, item.muteButton,
             item.soloButton, item.linkButton, item.olvaneButton, item.tfxButton}) {
        QEvent probe(QEvent::User);
        QCoreApplication::sendEvent(object, &probe);
    }
    EXPECT_EQ(container.seen, expected);
}
