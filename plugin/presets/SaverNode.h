#pragma once

#include "editor/ButtonLooks.h"
#include "editor/Colours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

// One module page of the one-knob setup window: a row per parameter the macro knob can scale, each with an
// "Enable Scaling" tick box, the parameter's name and its Start and End fields. Typed numbers are checked
// against the parameter's limits and the row's other bound and kept to three decimals. The page never writes
// processor state: the editor reads the tick boxes and getRanges on "Apply". Message thread only.
class SaverNode : public juce::Component, public juce::ActionBroadcaster, public juce::Label::Listener
{
public:
    using Bounds = std::pair<double, double>; // (Start, End) or (min, max)

    static constexpr int maxFieldCharacters = 10;
    static constexpr const char* fieldCharacters = "0123456789.-";
    static constexpr const char* invalidNumberText = "Enter a valid number";
    static constexpr const char* unexpectedErrorText = "An unexpected error occurred";

    explicit SaverNode (const juce::String& title);
    ~SaverNode() override;

    // Replaces every row; the maps are keyed by parameter ID, which is also the row order.
    void setRows (const std::map<juce::String, juce::String>& names, const std::map<juce::String, Bounds>& ranges,
                  const std::map<juce::String, Bounds>& parameterLimits, const std::map<juce::String, bool>& enabled);

    // Every row's (Start, End) as its fields show them. A row with a field that holds no number, or whose Start
    // is not below its End, gives the range it was loaded with instead, so that no such range is ever applied.
    std::map<juce::String, Bounds> getRanges() const;

    // The leading number of a field's text ("1-2" reads as 1, "1.2.3" as 1.2); nothing when none can be read,
    // and the text of the error to show when there is one.
    struct Reading
    {
        std::optional<double> value;
        const char* error = nullptr;
    };
    static Reading readNumber (const juce::String& text);
    // A value kept to three decimals, as the fields show it: 12.34567 gives "12.346", -24 gives "-24".
    static juce::String tidyNumber (double value);
    // A loaded bound as the fields first show it: six significant digits, trailing zeros dropped.
    static juce::String formatLoadedNumber (double value);

    void editorShown (juce::Label*, juce::TextEditor&) override;
    void labelTextChanged (juce::Label*) override;

    void resized() override;
    // The field's type: a number's, or for a notice two narrowed lines that fit the field.
    void fitFieldText (juce::Label& field);
    static constexpr float noticeHorizontalScale = 0.55f;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (OlvaneColours::grey22)); }

    const juce::String& getTitle() const { return title; }
    int getNumRows() const { return (int)rowNames.size(); }
    juce::Label* getStartField (const juce::String& id);
    juce::Label* getEndField (const juce::String& id);

    std::map<juce::String, juce::String> rowNames;
    juce::OwnedArray<juce::Label> nameLabels;
    juce::OwnedArray<juce::ToggleButton> toggles; // component name: the parameter ID

private:
    struct FieldPair
    {
        std::unique_ptr<juce::Label> start, end;
    };

    CustomToggleButton toggleLook;
    std::map<juce::String, FieldPair> valueFields;
    std::map<juce::String, Bounds> loadedRanges;
    std::map<juce::String, Bounds> limits;
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaverNode)
};
