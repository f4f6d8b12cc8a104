/*
 * Checks the Qt property interface of the kit widgets in one table: each class's meta-object
 * declares the shared colour-style block first and then its own properties in a fixed order, all
 * with the same attributes. The tests also check the ColorSet meta type, the link between a set
 * property and its three single-colour properties, and each class's default colours. kitClasses()
 * is the table every test iterates, so a listed class whose own properties change must change its
 * entry here or the first test fails.
 */
#include "app/uielements/kit/KitTestSupport.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelSettingsDialog.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/ColorMenu.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/IconSelector.h"

#include <QMetaProperty>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct KitClass
{
    // Must equal the class name its meta-object reports.
    const char *name;
    // Builds a fresh default-constructed widget each time it is called.
    std::function<std::unique_ptr<QWidget>()> make;
    // The class's own property names in declaration order, following the shared colour block.
    std::vector<const char *> ownProperties;
};

template <typename Widget> std::function<std::unique_ptr<QWidget>()> maker()
{
    return [] { return std::make_unique<Widget>(); };
}

std::vector<KitClass> kitClasses()
{
    return {
        {"ColorButton",
         maker<ColorButton>(),
         {"icon", "iconSize", "radius", "border", "textSize", "label", "align", "iconAlign", "hint", "bold",
          "underscored", "active"}},
        {"ColorLightButton",
         maker<ColorLightButton>(),
         {"onPixmap", "offPixmap", "iconRatio", "radius", "hint", "checked"}},
        {"ColorLightPushButton", maker<ColorLightPushButton>(), {"icon", "scaleFactor", "radius", "hint"}},
        {"ColorSwitch",
         maker<ColorSwitch>(),
         {"circleColors", "circleColorRegular", "circleColorFaded", "circleColorInactive",
          "negativeCircleColors", "negativeCircleColorRegular", "negativeCircleColorFaded",
          "negativeCircleColorInactive", "switchWidth", "switchHeight"}},
        {"ColorMenu",
         maker<ColorMenu>(),
         {"hasButtonMenuOpenedIcon",
          "hasButtonMenuClosedIcon",
          "hasItemCheckedIcon",
          "hasItemUncheckedIcon",
          "hasItemSubmenuIcon",
          "buttonMenuOpenedIcon",
          "buttonMenuClosedIcon",
          "itemCheckedIcon",
          "itemUncheckedIcon",
          "itemSubmenuIcon",
          "buttonFontSize",
          "buttonLabelFontSize",
          "menuFontSize",
          "headerFontSize",
          "radius",
          "menuItemHeight",
          "menuBorder",
          "selectionFrameBorder",
          "selectionFrameRadius",
          "iconScaleFactor",
          "iconBorder",
          "menuOpenIconSize",
          "keepSelected",
          "enableMenuOpenIcon",
          "connectWithMenuButton"}},
        {"AppComboBox", maker<AppComboBox>(), {"showCheck", "hint"}},
        {"ColorChoser", maker<ColorChoser>(), {}},
        {"ColorIconChoser", maker<ColorIconChoser>(), {}},
        {"ColorIconFileChoser", maker<ColorIconFileChoser>(), {"textSize", "radius"}},
        {"ColorChannelSettingsDialog",
         maker<ColorChannelSettingsDialog>(),
         {"dial",
          "shadowColor",
          "width",
          "topTriangleHeight",
          "radius",
          "border",
          "nameInputHeight",
          "colorChoserHeight",
          "iconChoserHeight",
          "iconFileChoserHeight",
          "labelsHeight",
          "labelsBorder",
          "shadowIntensivity",
          "shadowRadius",
          "name",
          "color",
          "icon",
          "selectedIcon",
          "nameInputBackgroundColor",
          "nameInputFontColor",
          "nameInputSelectionColor",
          "nameInputSelectedFontColor",
          "nameInputFontSize",
          "nameInputRadius",
          "colorChoserChoseIcon",
          "colorChoserChoseColor",
          "colorChoserDefaultColor",
          "colorChoserChoseIconScaleFactor",
          "colorChoserPalette_00",
          "colorChoserPalette_01",
          "colorChoserPalette_02",
          "colorChoserPalette_03",
          "colorChoserPalette_04",
          "colorChoserPalette_05",
          "colorChoserPalette_06",
          "colorChoserPalette_07",
          "colorChoserPalette_08",
          "colorChoserPalette_09",
          "colorChoserPalette_10",
          "colorChoserPalette_11",
          "colorChoserPalette_12",
          "colorChoserPalette_13",
          "colorChoserPalette_14",
          "colorChoserPalette_15",
          "colorChoserGridSize",
          "iconChoserSelectionFrameColor",
          "iconChoserBaseColor",
          "iconChoserPalette_00",
          "iconChoserPalette_01",
          "iconChoserPalette_02",
          "iconChoserPalette_03",
          "iconChoserPalette_04",
          "iconChoserPalette_05",
          "iconChoserPalette_06",
          "iconChoserPalette_07",
          "iconChoserPalette_08",
          "iconChoserPalette_09",
          "iconChoserPalette_10",
          "iconChoserPalette_11",
          "iconChoserPalette_12",
          "iconChoserPalette_13",
          "iconChoserPalette_14",
          "iconChoserPalette_15",
          "iconChoserGridSize",
          "iconFileChoserBaseColor",
          "iconFileChoserTextColor",
          "iconFileChoserTextSize",
          "iconFileChoserRadius"}},
    };
}

// The properties a class declares itself, after QWidget's.
std::vector<std::string> declaredProperties(const QMetaObject *meta)
{
    std::vector<std::string> names;
    // Starting at QWidget's property count skips what QWidget and its bases declare, leaving the
    // kit properties in declaration order.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names.emplace_back(meta->property(i).name());
    return names;
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace

TEST(ColorStyleProperties, EveryKitClassListsTheColourBlockThenItsOwnProperties)
{
    for (const KitClass &kitClass : kitClasses()) {
        SCOPED_TRACE(kitClass.name);
        const auto widget = kitClass.make();
        const QMetaObject *meta = widget->metaObject();
        EXPECT_STREQ(meta->className(), kitClass.name);
        std::vector<std::string> expected(std::begin(kit::ColorStylePropertyNames),
                                          std::end(kit::ColorStylePropertyNames));
        // Expected order: kit::ColorStylePropertyNames, then the class's own names.
        expected.insert(expected.end(), kitClass.ownProperties.begin(), kitClass.ownProperties.end());
        EXPECT_EQ(declaredProperties(meta), expected);
        for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            SCOPED_TRACE(property.name());
            // Every declared property must be readable, writable, designable, scriptable and
            // stored, with no notify signal and no reset.
            EXPECT_TRUE(property.isReadable() && property.isWritable() && property.isDesignable()
                        && property.isScriptable() && property.isStored());
            EXPECT_FALSE(property.hasNotifySignal());
            EXPECT_FALSE(property.isResettable());
        }
        // baseColors comes from the shared block, so every class must report its type as ColorSet.
        EXPECT_STREQ(meta->property(meta->indexOfProperty("baseColors")).typeName(), "ColorSet");
    }
}

TEST(ColorStyleProperties, ColorSetIsAMetaTypeNamedColorSet)
{
    // A ColorButton is built before the lookup, since QMetaType::fromName finds only types already
    // registered.
    ColorButton registers;
    const QMetaType type = QMetaType::fromName("ColorSet");
    ASSERT_TRUE(type.isValid());
    // The name must resolve to the same meta type as the C++ ColorSet.
    EXPECT_EQ(type, QMetaType::fromType<ColorSet>());
}

TEST(ColorStyleProperties, WritingASetChangesItsThreeSingleColoursAndRepaints)
{
    for (const KitClass &kitClass : kitClasses()) {
        SCOPED_TRACE(kitClass.name);
        const auto widget = kitClass.make();
        UpdateCounter updates(widget.get());
        const ColorSet written(rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9));
        // setProperty returns true only for a declared property that accepts the value, so a false
        // here means baseColors is missing.
        ASSERT_TRUE(widget->setProperty("baseColors", QVariant::fromValue(written)));
        EXPECT_EQ(widget->property("baseColorRegular").value<QColor>(), rgb(1, 2, 3));
        EXPECT_EQ(widget->property("baseColorFaded").value<QColor>(), rgb(4, 5, 6));
        EXPECT_EQ(widget->property("baseColorInactive").value<QColor>(), rgb(7, 8, 9));
        EXPECT_GE(updates.count(), 1);

        // The link also runs the other way: writing one single colour changes that member of the
        // set and leaves the others at their defaults, black for this set.
        ASSERT_TRUE(widget->setProperty("neutralContrastLightColorFaded", rgb(10, 11, 12)));
        const ColorSet read = widget->property("neutralContrastLightColors").value<ColorSet>();
        EXPECT_EQ(read.faded, rgb(10, 11, 12));
        EXPECT_EQ(read.regular, rgb(0, 0, 0));
    }
}

TEST(ColorStyleProperties, TransparencyTogglesOpaquePainting)
{
    ColorButton button;
    // Kit widgets start transparent with WA_OpaquePaintEvent off; writing false sets the attribute
    // and writing true clears it again.
    EXPECT_TRUE(button.transparency());
    EXPECT_FALSE(button.testAttribute(Qt::WA_OpaquePaintEvent));
    button.setProperty("transparency", false);
    EXPECT_TRUE(button.testAttribute(Qt::WA_OpaquePaintEvent));
    button.setProperty("transparency", true);
    EXPECT_FALSE(button.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(ColorStyleProperties, ClassDefaultsAreTheStandardSets)
{
    struct Row
    {
        const char *set;
        QColor regular, faded, inactive;
    };
    // Regular, faded and inactive defaults per set, expected for every class unless deviations
    // names that class and set.
    const Row standard[] = {
        {"baseColors", rgb(51, 51, 51), rgb(34, 34, 34), rgb(24, 24, 24)},
        {"textColors", rgb(160, 160, 160), rgb(105, 105, 105), rgb(51, 51, 51)},
        {"lightColors", rgb(160, 160, 160), rgb(105, 105, 105), rgb(51, 51, 51)},
        {"lightContrastColors", rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)},
        {"negativeLightColors", rgb(51, 51, 51), rgb(34, 34, 34), rgb(24, 24, 24)},
        {"negativeContrastLightColors", rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)},
        {"neutralLightColors", rgb(160, 160, 160), rgb(105, 105, 105), rgb(51, 51, 51)},
        {"neutralContrastLightColors", rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)},
    };
    // The slider and the meter draw their light parts green, and the meter its overscale red.
    const ColorSet green(rgb(156, 204, 86), rgb(78, 185, 108), rgb(78, 185, 108));
    const ColorSet red(rgb(238, 53, 36), rgb(238, 53, 36), rgb(238, 53, 36));
    // Keyed by class name and set name; a match replaces the standard row for that pair.
    const std::map<std::pair<std::string, std::string>, ColorSet> deviations = {
        {{"ColorSliderFloat", "lightColors"}, green},
        {{"ColorVUMeter", "lightColors"}, green},
        {{"ColorVUMeter", "negativeLightColors"}, red},
        {{"ColorMenu", "lightColors"}, green},
        {{"AppComboBox", "lightColors"}, green},
        {{"ColorChannelSettingsDialog", "lightColors"}, green},
    };
    for (const KitClass &kitClass : kitClasses()) {
        SCOPED_TRACE(kitClass.name);
        const auto widget = kitClass.make();
        // Every class also starts transparent with a fully transparent background colour.
        EXPECT_TRUE(widget->property("transparency").toBool());
        EXPECT_EQ(widget->property("backgroundColor").value<QColor>(), QColor(Qt::transparent));
        for (const Row &row : standard) {
            SCOPED_TRACE(row.set);
            const ColorSet set = widget->property(row.set).value<ColorSet>();
            const auto deviation = deviations.find({kitClass.name, row.set});
            const ColorSet expected = deviation != deviations.end()
                ? deviation->second
                : ColorSet(row.regular, row.faded, row.inactive);
            EXPECT_EQ(set.regular, expected.regular);
            EXPECT_EQ(set.faded, expected.faded);
            EXPECT_EQ(set.inactive, expected.inactive);
        }
    }
}
