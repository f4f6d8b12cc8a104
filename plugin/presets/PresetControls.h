#pragma once

#include "editor/Colours.h"
#include "editor/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace keffa_core
{

// Look of the preset bars' buttons: rounded corners of 6, a 2-pixel outline only while the button is off,
// bold "Helvetica" text at 0.4 of the button's height, smaller where the word would not fit.
class CustomTextButton : public juce::LookAndFeel_V4
{
public:
    static constexpr int textMargin = 2; // left and right of the text

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    SharedDefaultLook defaultLook;
};

// The "Prev" and "Next" buttons of the whole-plug-in preset bar.
class TextButton : public juce::TextButton
{
public:
    explicit TextButton (const juce::String& name);
    ~TextButton() override;

    // Sets the bar's colours and the button's own look, then repaints.
    void setColours();

private:
    CustomTextButton look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton)
};

// Look of the preset menus: a rounded face with a chevron, bold "Helvetica" text, flat popup rows.
class CustomMenu : public juce::LookAndFeel_V4
{
public:
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    // The fonts of a popup row of the given height and of its shortcut text.
    static juce::Font getItemFont (int itemHeight);
    static juce::Font getShortcutFont (int itemHeight);

    // The face's corner: square inside a property panel's choice row, 6 elsewhere.
    static float getCornerSize (const juce::ComboBox&);

    // The face's text follows the window's scale where the box's height does not (the equaliser's strip).
    float textScale = 1.0f;

private:
    SharedDefaultLook defaultLook;
};

// The preset menu of the whole-plug-in and module preset bars.
class Menu : public juce::ComboBox
{
public:
    Menu();
    ~Menu() override;

    // What an item of the preset bars' menu stands for.
    enum class Pick
    {
        nothing,
        preset,
        save,
        load
    };

    // Rebuilds the preset bars' menu: User (ids 1 to userNames.size()), Factory > Vocals (the ids that follow),
    // a separator, "Save" and "Load". Nothing is selected afterwards.
    void rebuild (const juce::StringArray& userNames, const juce::StringArray& factoryNames);
    // What the item of id stands for in the menu rebuild made.
    Pick pickFor (int id) const;
    // The id of the last preset item; below 1 when there is none.
    int lastPresetId() const { return getNumItems() - 2; }

    // Runs just before the popup opens, so that the bar can rescan its folder then rather than ahead of time.
    std::function<void()> onPopupOpening;

    // Hands a preset bar its menu's events: a pick goes to its onMenuChanged, an opening rescans its folder
    // and reports what the scan left out. detach lets the bar go first.
    template <typename Bar> void attachTo (Bar& bar)
    {
        onChange = [&bar] { bar.onMenuChanged(); };
        onPopupOpening = [&bar]
        {
            bar.refreshPresetList();
            bar.reportFolderProblems();
        };
    }
    void detach()
    {
        onChange = nullptr;
        onPopupOpening = nullptr;
    }
    void showPopup() override;

    // Scales the face's text by the window's scale, as far as the box's height leaves room.
    void setTextScale (float scale);

private:
    CustomMenu look;
    juce::Colour popupBackground { OlvaneColours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Menu)
};

} // namespace keffa_core
