// The hover and hint rules every widget on kit::HoverWidget takes from its constructor: which
// widgets become hovered while disabled, and which fill their tooltip from their hint path.
#include "uielements/base/AppHints.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorMenu.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/IconSelector.h"
#include "uielements/mixer/AppChannelHeader.h"
#include "uielements/mixer/AppPresetsList.h"
#include "uielements/mixer/AppSynchronizedSlider.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QHelpEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row of the table: a name for SCOPED_TRACE, a factory for a fresh widget, and whether that
// widget turns hovered while disabled.
struct HoverClass
{
    const char *name;
    std::function<std::unique_ptr<kit::HoverWidget>()> make;
    bool hoversWhileDisabled;
};

// This generic factory only fits default-constructible widgets. ColorDialogButton needs
// constructor arguments, so it gets its own lambda below.
template <typename Widget> std::function<std::unique_ptr<kit::HoverWidget>()> maker()
{
    return [] { return std::make_unique<Widget>(); };
}

// Only ColorCircleSlider and IconSelector are expected to refuse hover while disabled. The list is
// rebuilt on each call, so every test gets new factories.
std::vector<HoverClass> hoverClasses()
{
    return {
        {"ColorButton", maker<ColorButton>(), true},
        {"ColorLightButton", maker<ColorLightButton>(), true},
        {"ColorLightPushButton", maker<ColorLightPushButton>(), true},
        {"ColorSwitch", maker<ColorSwitch>(), true},
        {"ColorSliderFloat", maker<ColorSliderFloat>(), true},
        {"ColorCircleSlider", maker<ColorCircleSlider>(), false},
        {"IconSelector", maker<IconSelector>(), false},
        {"ColorMenu", maker<ColorMenu>(), true},
        {"AppChannelHeader", maker<AppChannelHeader>(), true},
        {"AppSynchronizedSlider", maker<AppSynchronizedSlider>(), true},
        {"AppPresetListItem", maker<AppPresetListItem>(), true},
        {"ColorDialogButton",
         [] { return std::make_unique<ColorDialogButton>(nullptr, QStringLiteral("OK"), 1, ColorSet()); },
         true},
    };
}

void askForTooltip(QWidget *widget)
{
    // The local point (2, 2) lies inside the widget, and the global point is mapped from it.
    // Handlers that read either position therefore see the same spot.
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(HoverWidget, EnterHoversByEachWidgetsRuleAndLeaveClears)
{
    for (const HoverClass &hoverClass : hoverClasses()) {
        SCOPED_TRACE(hoverClass.name);
        const auto widget = hoverClass.make();
        EXPECT_FALSE(widget->isHovered());
        kittest::hover(widget.get(), true);
        EXPECT_TRUE(widget->isHovered());
        kittest::hover(widget.get(), false);
        EXPECT_FALSE(widget->isHovered());

        // The widget is disabled only after a leave, so the next enter starts from an unhovered
        // widget.
        widget->setEnabled(false);
        kittest::hover(widget.get(), true);
        EXPECT_EQ(widget->isHovered(), hoverClass.hoversWhileDisabled);
        kittest::hover(widget.get(), false);
        // A leave clears the hover both when enabled and when disabled.
        EXPECT_FALSE(widget->isHovered());
    }
}

TEST(HoverWidget, HintWidgetsTakeTheirTooltipFromTheHintTable)
{
    // AppHints is global state. It is switched on for the cases and off again at the end, so later
    // tests start with hints off.
    AppHints::setEnabled(true);
    const QString path = QStringLiteral("mixerScreen/channel/muteButton");
    struct Case
    {
        const char *name;
        std::unique_ptr<QWidget> widget;
        bool emptyPathClears; // false: an empty path leaves the owner's tooltip
    };
    Case cases[] = {
        {"ColorButton", std::make_unique<ColorButton>(), false},
        {"ColorLightButton", std::make_unique<ColorLightButton>(), true},
        {"ColorLightPushButton", std::make_unique<ColorLightPushButton>(), true},
        {"ColorSliderFloat", std::make_unique<ColorSliderFloat>(), true},
        {"AppSynchronizedSlider", std::make_unique<AppSynchronizedSlider>(), true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *widget = c.widget.get();
        // The owner's tooltip is set before any hint path exists, to see whether an empty path
        // keeps it or clears it.
        widget->setToolTip(QStringLiteral("set by the owner"));
        askForTooltip(widget);
        // With no hint path, only ColorButton keeps the owner's tooltip; the other four clear it.
        EXPECT_EQ(widget->toolTip(), c.emptyPathClears ? QString() : QStringLiteral("set by the owner"));

        widget->setProperty("hint", path);
        askForTooltip(widget);
        // The hint table maps this path to "Mutes this channel", and the ToolTip event copies that
        // text into toolTip().
        EXPECT_EQ(widget->toolTip(), QStringLiteral("Mutes this channel"));

        AppHints::setEnabled(false);
        askForTooltip(widget);
        EXPECT_TRUE(widget->toolTip().isEmpty()) << "hints switched off";
        // Hints are switched back on for the next case, because the switch is global.
        AppHints::setEnabled(true);
    }
    AppHints::setEnabled(false);
}
