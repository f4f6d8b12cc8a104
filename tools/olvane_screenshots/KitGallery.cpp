// The editor kit's gallery: every knob look at its minimum, half and maximum, hovered and disabled;
// buttons, tick boxes and toggles on and off; combo boxes with and without a selection; one popup
// menu per menu look; both meters at their test levels.

#include "ScreenshotRegistry.h"

#include "editor/ButtonLooks.h"
#include "editor/KnobLooks.h"
#include "editor/LevelMeters.h"
#include "editor/PanelLooks.h"
#include "presets/PresetControls.h"

#include "OlvaneData.h"

namespace
{
// The editor's dark ground, used as the sheet fill here and again behind the meter pictures and
// every artwork picture.
const juce::Colour sheetBackground { 0xff1d1f22 };
const juce::Colour captionColour { 0xffb8bcc4 };
// Each cell is a caption strip of this height above the control area, and cells sit this many
// pixels apart and from the sheet's edge.
constexpr int captionHeight = 20;
constexpr int padding = 10;

// A grid of captioned cells on the editor's dark ground. It owns its looks and controls; the looks
// are declared first, so every control is gone before its look.
class Sheet : public juce::Component
{
public:
    // Columns must be at least one, because cellBounds and layOut divide and take the remainder by
    // it.
    Sheet (int columnCount, int cellWidth, int cellHeight) : columns (columnCount), cellSize (cellWidth, cellHeight) { }

    // Detaches every control from its look and destroys the controls while all looks still exist;
    // the looks vector is only destroyed after this body runs.
    ~Sheet() override
    {
        for (auto& control : controls)
            control->setLookAndFeel (nullptr);
        controls.clear();
    }

    // The look is owned by the sheet; the returned reference stays valid as more looks are added,
    // because the vector moves only the pointers and not the looks.
    template <typename Look> Look& addLook()
    {
        looks.push_back (std::make_unique<Look>());
        return static_cast<Look&> (*looks.back());
    }

    // Adds a control filling its cell, or of the given size centred in it.
    template <typename Control>
    Control& add (std::unique_ptr<Control> control, const juce::String& caption, juce::LookAndFeel* look = nullptr,
                  juce::Point<int> fixedSize = {})
    {
        // The reference is taken before the pointer is moved into the vector, so it still names
        // the control afterwards and lets callers chain a setter.
        auto& added = *control;
        if (look != nullptr)
            added.setLookAndFeel (look);
        // Captions, fixed sizes and controls are parallel lists: index i in each belongs to cell
        // i, which is what paint and layOut rely on.
        captions.add (caption);
        fixedSizes.push_back (fixedSize);
        addAndMakeVisible (added);
        controls.push_back (std::move (control));
        // Every add lays out all cells again and resizes the sheet, so the sheet has its final
        // size once the last control is in.
        layOut();
        return added;
    }

    // Cells run left to right, then wrap. For example, with 5 columns and 120 x 120 cells, index 7
    // is column 2, row 1, giving x = 10 + 2 * 130 = 270, y = 10 + 1 * 150 = 160 and a size of 120
    // x 140.
    juce::Rectangle<int> cellBounds (int index) const
    {
        const auto column = index % columns;
        const auto row = index / columns;
        return { padding + column * (cellSize.x + padding), padding + row * (cellSize.y + captionHeight + padding),
                 cellSize.x, cellSize.y + captionHeight };
    }

    // Only the ground and the captions are drawn here; the controls are child components and paint
    // over their own areas.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        g.setColour (captionColour);
        g.setFont (juce::Font (13.0f));
        // Each caption is fitted into its cell's top strip on a single line.
        for (int i = 0; i < captions.size(); ++i)
            g.drawFittedText (captions[i], cellBounds (i).removeFromTop (captionHeight), juce::Justification::centred,
                              1);
    }

private:
    void layOut()
    {
        const auto count = (int)controls.size();
        // Rows are rounded up. For example, 12 controls in 4 columns give 3 rows; with 150 x 48
        // cells the sheet is 10 + 4 * 160 = 650 wide and 10 + 3 * 78 = 244 high.
        const auto rows = (count + columns - 1) / columns;
        setSize (padding + juce::jmin (count, columns) * (cellSize.x + padding),
                 padding + rows * (cellSize.y + captionHeight + padding));
        for (int i = 0; i < count; ++i)
        {
            // The control area is the cell without its caption strip, inset by 4 pixels on each
            // side.
            const auto area = cellBounds (i).withTrimmedTop (captionHeight).reduced (4);
            const auto size = fixedSizes[(size_t)i];
            // A fixed size of (0, 0), the default, means fill the area; any other size is centred
            // in it.
            controls[(size_t)i]->setBounds (size.isOrigin() ? area : area.withSizeKeepingCentre (size.x, size.y));
        }
    }

    int columns;
    juce::Point<int> cellSize;
    std::vector<std::unique_ptr<juce::LookAndFeel>> looks;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<juce::Point<int>> fixedSizes;
    juce::StringArray captions;
};

// One knob look at its minimum, half and maximum, hovered (at half) and disabled (at half).
template <typename Look> juce::Image knobSheet (int cellWidth, int cellHeight, bool panelAngles)
{
    // Five columns put all five states on one row.
    Sheet sheet (5, cellWidth, cellHeight);
    auto& look = sheet.addLook<Look>();
    // Hovered and disabled both sit at 50 so that they compare directly with the plain half knob.
    const std::pair<const char*, double> states[]
        = { { "minimum", 0.0 }, { "half", 50.0 }, { "maximum", 100.0 }, { "hovered", 50.0 }, { "disabled", 50.0 } };
    // The loop sets this pointer because the list contains a "hovered" entry; the hover call below
    // dereferences it.
    juce::Slider* hovered = nullptr;
    for (const auto& [caption, value] : states)
    {
        auto knob
            = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        if (panelAngles)
            knob->setRotaryParameters (juce::MathConstants<float>::pi, juce::MathConstants<float>::pi * 2.99f, true);
        knob->setRange (0.0, 100.0);
        // No notification is sent, so setting the start value triggers no listener.
        knob->setValue (value, juce::dontSendNotification);
        auto& added = sheet.add (std::move (knob), caption, &look);
        if (juce::String (caption) == "disabled")
            added.setEnabled (false);
        if (juce::String (caption) == "hovered")
            hovered = &added;
    }

    // The hover is applied at the hovered knob's centre, in sheet coordinates, before the picture
    // is taken.
    DesktopStage stage (sheet);
    stage.hover (hovered->getBounds().getCentre());
    return snapshotOf (sheet);
}

juce::Image buttonSheet()
{
    // Twelve controls in four columns make three rows.
    Sheet sheet (4, 150, 48);
    auto& textButtonLook = sheet.addLook<CustomTextButton>();
    auto& toggleLook = sheet.addLook<CustomToggleButton>();
    auto& otherLook = sheet.addLook<OtherLookAndFeel>();
    auto& panelLook = sheet.addLook<juce::CustomLook>();

    // No look is passed for these buttons, so Sheet leaves their look unchanged.
    sheet.add (std::make_unique<keffa_core::TextButton> ("Prev"), "preset bar, off");
    sheet.add (std::make_unique<keffa_core::TextButton> ("Next"), "preset bar, on")
        .setToggleState (true, juce::dontSendNotification);
    sheet.add (std::make_unique<keffa_core::TextButton> ("Next"), "preset bar, disabled").setEnabled (false);
    sheet.add (std::make_unique<juce::TextButton> ("Apply"), "flat button", &textButtonLook);

    sheet.add (std::make_unique<juce::TextButton> ("Discard changes"), "flat button, on", &textButtonLook)
        .setToggleState (true, juce::dontSendNotification);
    sheet.add (std::make_unique<juce::TextButton> ("Control Mode"), "caption look button", &otherLook);
    sheet.add (std::make_unique<juce::ToggleButton> ("Enable Scaling"), "tick box, off", &toggleLook);
    sheet.add (std::make_unique<juce::ToggleButton> ("Enable Scaling"), "tick box, on", &toggleLook)
        .setToggleState (true, juce::dontSendNotification);

    // The power and panel toggles sit on square buttons and small boxes in the panels.
    const juce::Point<int> powerSize { 40, 40 }, panelToggleSize { 44, 26 };
    // The 40 x 40 size fits exactly into the 142 x 40 control area of a 150 x 48 cell, centred
    // across its width.
    sheet.add (std::make_unique<juce::ToggleButton>(), "power toggle, off", &otherLook, powerSize);
    sheet.add (std::make_unique<juce::ToggleButton>(), "power toggle, on", &otherLook, powerSize)
        .setToggleState (true, juce::dontSendNotification);
    sheet.add (std::make_unique<juce::ToggleButton>(), "panel toggle, off", &panelLook, panelToggleSize);
    sheet.add (std::make_unique<juce::ToggleButton>(), "panel toggle, on", &panelLook, panelToggleSize)
        .setToggleState (true, juce::dontSendNotification);
    return snapshotOf (sheet);
}

std::unique_ptr<juce::ComboBox> presetChoices (std::unique_ptr<juce::ComboBox> box, bool selected)
{
    // Item IDs start at 1, so Clear All is 1, Bright 2, Warm 3 and Soft Comp 4.
    box->addItemList ({ "Clear All", "Bright", "Warm", "Soft Comp" }, 1);
    box->setTextWhenNothingSelected ("Presets");
    // ID 3 selects Warm; unselected boxes show the "Presets" text instead.
    if (selected)
        box->setSelectedId (3, juce::dontSendNotification);
    return box;
}

juce::Image comboSheet()
{
    // Eight boxes in two columns make four rows.
    Sheet sheet (2, 200, 40);
    auto& otherLook = sheet.addLook<OtherLookAndFeel>();
    auto& driveLook = sheet.addLook<DriveLookAndFeel>();
    auto& panelLook = sheet.addLook<juce::CustomLook>();
    auto& cotLook = sheet.addLook<juce::CoTLook>();

    sheet.add (presetChoices (std::make_unique<keffa_core::Menu>(), false), "preset menu, nothing chosen");
    sheet.add (presetChoices (std::make_unique<keffa_core::Menu>(), true), "preset menu, Warm");
    sheet.add (presetChoices (std::make_unique<juce::ComboBox>(), false), "caption look, nothing chosen", &otherLook);
    sheet.add (presetChoices (std::make_unique<juce::ComboBox>(), true), "caption look, Warm", &otherLook);
    sheet.add (presetChoices (std::make_unique<juce::ComboBox>(), false), "editor look, nothing chosen", &driveLook);
    sheet.add (presetChoices (std::make_unique<juce::ComboBox>(), true), "editor look, Warm", &driveLook);
    sheet.add (presetChoices (std::make_unique<juce::ComboBox>(), false), "panel look, nothing chosen", &panelLook);
    sheet.add (presetChoices (std::make_unique<juce::ComboBox>(), true), "output look, Warm", &cotLook);
    return snapshotOf (sheet);
}

// A popup menu drawn through the look: plain, highlighted, ticked, separator, disabled and shortcut rows
// on a grey backdrop, so that rounded or see-through corners show.
juce::Image popupMenu (juce::LookAndFeel& look, int rowHeight)
{
    constexpr int width = 220;
    constexpr int margin = 12;
    struct Row
    {
        const char* text;
        bool separator, active, highlighted, ticked;
        const char* shortcut;
    };
    // Field order is text, separator, active, highlighted, ticked, then shortcut text.
    const Row rows[] = {
        { "Clear All", false, true, false, false, "" },      { "Warm", false, true, true, false, "" },
        { "Bright", false, true, false, true, "" },          { "", true, true, false, false, "" },
        { "Not available", false, false, false, false, "" }, { "Save preset", false, true, false, false, "Ctrl+S" }
    };
    // Each row gets its full height, plus 4 pixels above the first row and 4 below the last. For
    // example, 20-pixel rows give 6 * 20 + 8 = 128.
    const auto height = rowHeight * (int)std::size (rows) + 8;

    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true);
    juce::Graphics g (image);
    // The backdrop is filled before the origin moves, so it also covers the margins around the
    // menu.
    g.fillAll (juce::Colour (0xff4a4e55));
    // Moving the origin lets the look draw at (0, 0), as it would inside a menu window.
    g.setOrigin (margin, margin);
    look.drawPopupMenuBackground (g, width, height);
    int y = 4;
    for (const auto& row : rows)
    {
        // These rows have no submenu, no icon and no text colour override.
        look.drawPopupMenuItem (g, { 0, y, width, rowHeight }, row.separator, row.active, row.highlighted, row.ticked,
                                false, row.text, row.shortcut, nullptr, nullptr);
        y += rowHeight;
    }
    return image;
}

// Captions and value fields: "Futura" labels in the three knob looks, and a text field.
juce::Image labelSheet()
{
    Sheet sheet (4, 150, 36);
    auto& driveLook = sheet.addLook<DriveLookAndFeel>();
    auto& otherLook = sheet.addLook<OtherLookAndFeel>();
    auto& knobLook = sheet.addLook<CustomKnob>();

    const auto label = [] (const juce::String& text, juce::Colour background)
    {
        // The text doubles as the label's component name.
        auto made = std::make_unique<juce::Label> (text, text);
        made->setJustificationType (juce::Justification::centred);
        made->setColour (juce::Label::backgroundColourId, background);
        return made;
    };
    sheet.add (label ("Threshold", juce::Colour (0xff282828)), "editor look label", &driveLook);
    sheet.add (label ("Control Mode", juce::Colours::transparentBlack), "caption look label", &otherLook);
    sheet.add (label ("OLVANE", juce::Colour (0xff282828)), "macro knob look label", &knobLook);
    auto field = std::make_unique<juce::TextEditor>();
    field->setText ("My preset");
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff282828));
    sheet.add (std::move (field), "text field, editor look", &driveLook);
    return snapshotOf (sheet);
}

juce::Image meterSheet()
{
    Sheet sheet (4, 200, 24);
    // The levels include one above 0 dB and one far below, so both ends of the meter show.
    for (auto level : { 0.0f, -30.0f, -100.0f, 3.0f })
        sheet.add (std::make_unique<Gui::horizanmeter>(), "module meter " + juce::String (level, 0) + " dB").level
            = level;

    Sheet vertical (3, 60, 220);
    for (auto level : { -60.0f, 0.0f, 12.0f })
        vertical.add (std::make_unique<Gui::VerticalGradientMeter>(), juce::String (level, 0) + " dB").level = level;

    // Both sheets on one picture, the vertical meters below.
    juce::Image image (juce::Image::ARGB, juce::jmax (sheet.getWidth(), vertical.getWidth()),
                       sheet.getHeight() + vertical.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (sheetBackground);
    g.drawImageAt (snapshotOf (sheet), 0, 0);
    // The vertical sheet starts right where the horizontal sheet ends.
    g.drawImageAt (snapshotOf (vertical), 0, sheet.getHeight());
    return image;
}
} // namespace

void registerKitGallery (ScreenshotRegistry& registry)
{
    // Cell sizes differ per look; the last four looks use the panel arc set by panelAngles.
    registry.add ("kit", "knobs_drive", [] { return knobSheet<DriveLookAndFeel> (120, 120, false); });
    registry.add ("kit", "knobs_other", [] { return knobSheet<OtherLookAndFeel> (120, 120, false); });
    registry.add ("kit", "knobs_custom_knob", [] { return knobSheet<CustomKnob> (150, 150, false); });
    registry.add ("kit", "knobs_custom_look", [] { return knobSheet<juce::CustomLook> (110, 70, true); });
    registry.add ("kit", "knobs_comp_custom_look", [] { return knobSheet<juce::myCompCustomLook> (110, 70, true); });
    registry.add ("kit", "knobs_ds_custom_look", [] { return knobSheet<juce::myDsCustomLook> (110, 70, true); });
    registry.add ("kit", "knobs_cot_look", [] { return knobSheet<juce::CoTLook> (110, 70, true); });
    // Functions that take no arguments are registered directly, without a lambda.
    registry.add ("kit", "buttons_and_toggles", buttonSheet);
    registry.add ("kit", "combo_boxes", comboSheet);
    registry.add ("kit", "labels", labelSheet);
    registry.add ("kit", "menu_preset",
                  []
                  {
                      // The menu is created only for its look, which it keeps alive until the
                      // picture has been drawn.
                      keffa_core::Menu menu;
                      return popupMenu (menu.getLookAndFeel(), 20);
                  });
    registry.add ("kit", "menu_other",
                  []
                  {
                      OtherLookAndFeel look;
                      return popupMenu (look, 24);
                  });
    registry.add ("kit", "menu_custom_look",
                  []
                  {
                      juce::CustomLook look;
                      return popupMenu (look, 26);
                  });
    registry.add ("kit", "menu_cot_look",
                  []
                  {
                      juce::CoTLook look;
                      return popupMenu (look, 26);
                  });
    registry.add ("kit", "meters", meterSheet);
}

void registerArtworkSheets (ScreenshotRegistry& registry)
{
    // Every picture the plug-in embeds, at its own size on the editor's ground.
    for (int i = 0; i < OlvaneData::namedResourceListSize; ++i)
    {
        const juce::String resource (OlvaneData::namedResourceList[i]);
        // Only resources whose names end in "_png" become pictures.
        if (!resource.endsWith ("_png"))
            continue;
        // Dropping the four characters of "_png" leaves the base name, so "name_png" is registered
        // as "name".
        registry.add ("artwork", resource.dropLastCharacters (4),
                      [resource]
                      {
                          int size = 0;
                          // The size argument is filled in by the lookup and then passed to the
                          // decoder.
                          const auto* data = OlvaneData::getNamedResource (resource.toRawUTF8(), size);
                          const auto picture = juce::ImageCache::getFromMemory (data, size);
                          // The sheet matches the picture's size and gets the editor's ground, so
                          // transparent pixels show against that ground.
                          juce::Image sheet (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
                          juce::Graphics g (sheet);
                          g.fillAll (sheetBackground);
                          g.drawImageAt (picture, 0, 0);
                          return sheet;
                      });
    }
}
