// The preset bars in their named states: the whole-plug-in bar and the four module bars at the editor's 100%
// sizes, and the whole bar's open menu with its User and Factory > Vocals submenus. They work on a processor
// whose Documents folder is a temporary one, with two user presets.
#include "PresetScene.h"
#include "ScreenshotRegistry.h"

#include "presets/PresetBrowser.h"
#include "processor/PluginProcessor.h"

namespace
{
const juce::Colour editorGround { 0xff1b1d22 };

juce::Image onEditorGround (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (editorGround);
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image wholeBar()
{
    PresetScene scene;
    auto& bar = *scene.bar;
    bar.setBounds (0, 0, 245, 32);
    return onEditorGround (bar);
}

juce::Image moduleBar (int moduleIndex, const char* name, const char* title, int width, int height)
{
    PresetScene scene;
    PresetBrowser bar (name, *scene.processor);
    bar.copyPresetLists (scene.processor->presetLibrary);
    bar.setModuleIndex (moduleIndex);
    bar.setTitle (title);
    bar.onMenuChanged(); // what the rescan's change notification does: the title, nothing selected
    bar.setBounds (0, 0, width, height);
    return onEditorGround (bar);
}

// One column of popup rows drawn through the menu's look; highlighted names the row shown under the mouse.
int drawColumn (juce::Graphics& g, juce::LookAndFeel& look, const juce::PopupMenu& menu, juce::Point<int> origin,
                int width, int rowHeight, const juce::String& highlighted, int* highlightedRowY = nullptr)
{
    int height = 8;
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        height += item.getItem().isSeparator ? rowHeight / 2 : rowHeight;

    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (origin);
    g.reduceClipRegion (0, 0, width, height); // the look fills its whole clip
    look.drawPopupMenuBackground (g, width, height);
    int y = 4;
    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        const auto rowSize = item.isSeparator ? rowHeight / 2 : rowHeight;
        const auto isHighlighted = !item.isSeparator && item.text == highlighted;
        if (isHighlighted && highlightedRowY != nullptr)
            *highlightedRowY = origin.y + y;
        look.drawPopupMenuItem (g, { 0, y, width, rowSize }, item.isSeparator, item.isEnabled, isHighlighted, false,
                                item.subMenu != nullptr, item.text, {}, nullptr, nullptr);
        y += rowSize;
    }
    return height;
}

const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        if (item.getItem().text == text)
            return item.getItem().subMenu.get();
    return nullptr;
}

// The bar with its menu open below it: the root menu, then the submenus along path, each beside the row that
// opens it.
juce::Image openMenu (const juce::StringArray& path)
{
    PresetScene scene;
    auto& bar = *scene.bar;
    bar.setBounds (0, 0, 245, 32);
    auto& menu = bar.getMenu();
    auto& look = menu.getLookAndFeel();
    constexpr int columnWidth = 170;
    constexpr int rowHeight = 24;
    const auto menuLeft = menu.getX();

    juce::Image image (juce::Image::ARGB, menuLeft + columnWidth * (path.size() + 1) + 8, 420, true);
    juce::Graphics g (image);
    g.fillAll (editorGround);
    g.drawImageAt (onEditorGround (bar), 0, 0);

    const auto* column = menu.getRootMenu();
    juce::Point<int> origin (menuLeft, bar.getBottom() + 2);
    int bottom = 0;
    for (int i = 0; column != nullptr; ++i)
    {
        int rowY = origin.y;
        bottom = juce::jmax (bottom,
                             origin.y + drawColumn (g, look, *column, origin, columnWidth, rowHeight, path[i], &rowY));
        column = i < path.size() ? findSubMenu (*column, path[i]) : nullptr;
        origin = { origin.x + columnWidth, rowY - 4 };
    }
    return image.getClippedImage ({ 0, 0, image.getWidth(), bottom + 8 });
}
} // namespace

void registerPresetBars (ScreenshotRegistry& registry)
{
    registry.add ("presets", "main_bar", wholeBar);
    registry.add ("presets", "main_menu_user", [] { return openMenu ({ "User" }); });
    registry.add ("presets", "main_menu_factory_vocals", [] { return openMenu ({ "Factory", "Vocals" }); });
    registry.add ("presets", "gate_bar", [] { return moduleBar (0, "Noise Gate", "Noise Gate", 144, 28); });
    registry.add ("presets", "deesser_bar", [] { return moduleBar (1, "De-Esser", "De-esser", 144, 28); });
    registry.add ("presets", "compressor_bar", [] { return moduleBar (3, "Compressor", "Compressor", 157, 28); });
    registry.add ("presets", "equalizer_bar", [] { return moduleBar (2, "Equalizer", "Equalizer", 139, 30); });
}
