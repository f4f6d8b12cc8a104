/*
 * Builds and checks one page of scaling rows. setRows rebuilds the name labels, tick boxes and
 * Start/End field pairs in the key order of the ID maps, and resized relies on that shared order
 * to match each field pair to its name label by position. Each field edit comes back through
 * labelTextChanged. It restores the loaded bound for an empty field, shows a notice for text that
 * is not a number, and otherwise clamps the number to the limits and the row's other bound.
 * Numbers are written with the classic locale, so the decimal mark is always '.', the only one
 * readNumber accepts.
 */
#include "presets/SaverNode.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace
{
const juce::Colour nameColour (OlvaneColours::grey98);
const juce::Colour fieldTextColour (OlvaneColours::withAlpha (OlvaneColours::grey98, 0xbf));
const juce::Colour fieldOutlineColour (OlvaneColours::withAlpha (OlvaneColours::grey98, 0x59));

juce::Font helvetica (float height)
{
    return juce::Font ("Helvetica", "Regular", juce::jmax (1.0f, height));
}

// Fixed notation with six decimals, whatever the process's locale.
juce::String withSixDecimals (double value)
{
    // 0.5 gives "0.500000" even where the locale's decimal mark is a comma.
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (6) << value;
    return stream.str();
}
} // namespace

SaverNode::SaverNode (const juce::String& pageTitle) : title (pageTitle)
{
    setOpaque (true);
}

SaverNode::~SaverNode()
{
    // toggleLook is declared after toggles, so it is destroyed before them; the pointers are
    // cleared first so that no toggle is left using a deleted look.
    for (auto* toggle : toggles)
        toggle->setLookAndFeel (nullptr);
    for (auto& [id, fields] : valueFields)
    {
        fields.start->removeListener (this);
        fields.end->removeListener (this);
    }
}

// Uses the stream's default of six significant digits: 0.25 gives "0.25", 1234567 gives
// "1.23457e+06" and 0.00001 gives "1e-05".
juce::String SaverNode::formatLoadedNumber (double value)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << value;
    return stream.str();
}

juce::String SaverNode::tidyNumber (double value)
{
    // Rounds in float, matching the float precision readNumber returns; 12.34567 becomes 12346
    // thousandths.
    const auto rounded = std::round ((float)value * 1000.0f) / 1000.0f;
    auto text = withSixDecimals ((double)rounded);
    const auto point = text.indexOfChar ('.');
    // The rounded float can show extra digits at six decimals (1234.567 as a float prints as
    // "1234.567017"). So the text is cut after three decimals, and then trailing zeros and the
    // point are dropped: "-24.000000" becomes "-24.000", then "-24".
    if (point >= 0)
        text = text.substring (0, point + 4);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    while (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text;
}

SaverNode::Reading SaverNode::readNumber (const juce::String& text)
{
    // The longest leading part that forms a number: sign, digits, a point, digits, and an exponent (which only
    // the loaded texts of very small or large bounds carry).
    const auto chars = text.toStdString();
    size_t i = 0;
    if (i < chars.size() && (chars[i] == '-' || chars[i] == '+'))
        ++i;
    // digits counts both sides of the point, so ".5" and "5." read as numbers, while "-", "." and
    // "-." give invalidNumberText.
    size_t digits = 0;
    while (i < chars.size() && std::isdigit ((unsigned char)chars[i]))
        ++i, ++digits;
    if (i < chars.size() && chars[i] == '.')
    {
        ++i;
        while (i < chars.size() && std::isdigit ((unsigned char)chars[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return { std::nullopt, invalidNumberText };
    // An exponent is taken only when a digit follows the e and its sign: "2e" and "2e-" read as 2.
    if (i < chars.size() && (chars[i] == 'e' || chars[i] == 'E'))
    {
        auto j = i + 1;
        if (j < chars.size() && (chars[j] == '-' || chars[j] == '+'))
            ++j;
        if (j < chars.size() && std::isdigit ((unsigned char)chars[j]))
        {
            while (j < chars.size() && std::isdigit ((unsigned char)chars[j]))
                ++j;
            i = j;
        }
    }

    // A value beyond float range, such as a loaded "1e39", gives unexpectedErrorText instead of a
    // float that would be infinite.
    const auto value = juce::String (chars.substr (0, i)).getDoubleValue();
    if (!std::isfinite (value) || std::abs (value) > (double)std::numeric_limits<float>::max())
        return { std::nullopt, unexpectedErrorText };
    return { (double)(float)value, nullptr };
}

void SaverNode::setRows (const std::map<juce::String, juce::String>& names,
                         const std::map<juce::String, Bounds>& ranges,
                         const std::map<juce::String, Bounds>& parameterLimits,
                         const std::map<juce::String, bool>& enabled)
{
    rowNames = names;
    loadedRanges = ranges;
    limits = parameterLimits;

    nameLabels.clear();
    for (const auto& [id, name] : rowNames)
    {
        auto* label = nameLabels.add (new juce::Label (id + "Name", name));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, nameColour);
        addAndMakeVisible (label);
    }

    for (auto* toggle : toggles)
        toggle->setLookAndFeel (nullptr);
    toggles.clear();
    for (const auto& [id, name] : rowNames)
    {
        auto* toggle = toggles.add (new juce::ToggleButton());
        toggle->setName (id);
        toggle->setColour (juce::ToggleButton::tickColourId, juce::Colour (OlvaneColours::leafGreen));
        toggle->setColour (juce::ToggleButton::tickDisabledColourId,
                           juce::Colour (OlvaneColours::withAlpha (OlvaneColours::grey98, 0x59)));
        toggle->setLookAndFeel (&toggleLook);
        const auto flag = enabled.find (id);
        toggle->setToggleState (flag != enabled.end() && flag->second, juce::dontSendNotification);
        addAndMakeVisible (toggle);
    }

    for (auto& [id, fields] : valueFields)
    {
        fields.start->removeListener (this);
        fields.end->removeListener (this);
    }
    valueFields.clear();
    for (const auto& [id, name] : rowNames)
    {
        const auto range = loadedRanges.count (id) != 0 ? loadedRanges.at (id) : Bounds { 0.0, 0.0 };
        auto& fields = valueFields[id];
        // The listener is added only after the text is set, so loaded bounds show as
        // formatLoadedNumber writes them and are not clamped or tidied until edited.
        fields.start = std::make_unique<juce::Label> (id + "Start", formatLoadedNumber (range.first));
        fields.end = std::make_unique<juce::Label> (id + "End", formatLoadedNumber (range.second));
        for (auto* field : { fields.start.get(), fields.end.get() })
        {
            field->setJustificationType (juce::Justification::centred);
            field->setColour (juce::Label::textColourId, fieldTextColour);
            field->setColour (juce::Label::outlineColourId, fieldOutlineColour);
            field->setEditable (true, false, false);
            field->addListener (this);
            addAndMakeVisible (field);
        }
    }
    resized();
}

juce::Label* SaverNode::getStartField (const juce::String& id)
{
    const auto found = valueFields.find (id);
    return found != valueFields.end() ? found->second.start.get() : nullptr;
}

juce::Label* SaverNode::getEndField (const juce::String& id)
{
    const auto found = valueFields.find (id);
    return found != valueFields.end() ? found->second.end.get() : nullptr;
}

std::map<juce::String, SaverNode::Bounds> SaverNode::getRanges() const
{
    std::map<juce::String, Bounds> ranges;
    for (const auto& [id, fields] : valueFields)
    {
        const auto start = readNumber (fields.start->getText()).value;
        const auto end = readNumber (fields.end->getText()).value;
        // A row whose fields fail falls back to its loaded range, or to (0, 1) when none was
        // loaded; for example, Start "5" with End "2" gives the loaded range.
        const auto loaded = loadedRanges.count (id) != 0 ? loadedRanges.at (id) : Bounds { 0.0, 1.0 };
        ranges[id] = start && end && *start < *end ? Bounds { *start, *end } : loaded;
    }
    return ranges;
}

void SaverNode::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setInputRestrictions (maxFieldCharacters, fieldCharacters);
}

void SaverNode::labelTextChanged (juce::Label* field)
{
    juce::String id;
    bool isStart = false;
    // Finds the edited field's row and side by comparing pointers; a label that belongs to no row
    // is ignored.
    for (const auto& [rowId, fields] : valueFields)
        if (fields.start.get() == field || fields.end.get() == field)
        {
            id = rowId;
            isStart = fields.start.get() == field;
        }
    if (id.isEmpty())
        return;
    // Fits the font to the incoming text. Every later setText here either comes back through this
    // method or writes a number again.
    fitFieldText (*field);

    const auto text = field->getText();
    if (text.isEmpty())
    {
        // Back to the loaded bound; the notification brings the text through here again.
        const auto& loaded = loadedRanges[id];
        field->setText (withSixDecimals (isStart ? loaded.first : loaded.second), juce::sendNotificationSync);
        return;
    }

    const auto reading = readNumber (text);
    if (!reading.value)
    {
        // The synchronous notification runs this method again on the notice text. The chain ends
        // once setText is given the text the field already holds, because a Label then notifies no
        // one.
        field->setText (reading.error, juce::sendNotificationSync);
        return;
    }

    // Every field of the page must hold a number before any is accepted.
    for (const auto& [rowId, fields] : valueFields)
        for (auto* other : { fields.start.get(), fields.end.get() })
            if (!readNumber (other->getText()).value)
            {
                // A notice in any other field makes the edited field show invalidNumberText too,
                // even though its own text reads as a number.
                field->setText (invalidNumberText, juce::sendNotificationSync);
                return;
            }

    auto value = *reading.value;
    const auto& fields = valueFields[id];
    const auto& [minimum, maximum] = limits[id];
    // A Start below the minimum or not below End becomes the minimum; an End above the maximum or
    // not above Start becomes the maximum. With limits (-24, 24) and End 10, typing 12 as Start
    // gives "-24", and typing 3.14159 gives "3.142".
    if (isStart)
    {
        const auto end = *readNumber (fields.end->getText()).value;
        if (minimum > value || value >= end)
            value = minimum;
    }
    else
    {
        const auto start = *readNumber (fields.start->getText()).value;
        if (value > maximum || start >= value)
            value = maximum;
    }
    // No notification is sent, so the tidied text does not run these checks again.
    field->setText (tidyNumber (value), juce::dontSendNotification);
}

void SaverNode::resized()
{
    const auto W = (double)getWidth();
    const auto H = (double)getHeight();
    const auto rows = (int)rowNames.size();

    // Rows fill columns of five, set 25% of the width apart. A page of up to five rows starts its
    // column at 38% of the width, a longer one at 13%. At a height of 500 the row tops are 200,
    // 240, 280, 320 and 360, each row 50 high.
    auto left = (rows <= 5 ? 0.38 : 0.13) * W;
    for (int j = 0; j < rows; ++j)
    {
        if (j == 5 || j == 10)
            left += 0.25 * W;
        const auto top = (int)(0.4 * H + (j % 5) * 0.08 * H);
        const auto height = (int)(0.1 * H);
        auto* toggle = toggles[j];
        auto* name = nameLabels[j];
        if (toggle == nullptr || name == nullptr)
            continue;
        toggle->setBounds ((int)left, top, (int)(0.03 * W), height);
        name->setBounds (toggle->getRight(), top, (int)(0.1 * W), height);
        name->setFont (helvetica ((float)(0.042 * H)));
    }

    int j = 0;
    for (auto& [id, fields] : valueFields)
    {
        // valueFields and nameLabels were both built from rowNames' keys, so the jth field pair
        // belongs to the jth name label.
        auto* name = nameLabels[j++];
        if (name == nullptr)
            break;
        // Each field is 45% as wide as the first name label and 70% of its row's height, centred
        // vertically; the End field sits 2 pixels after Start.
        const auto fieldWidth = (int)(0.45 * nameLabels[0]->getWidth());
        const auto fieldHeight = (int)(0.7 * name->getHeight());
        const auto top = (int)(name->getY() + 0.15 * name->getHeight());
        fields.start->setBounds (name->getRight(), top, fieldWidth, fieldHeight);
        fields.end->setBounds (fields.start->getRight() + 2, top, fieldWidth, fieldHeight);
        for (auto* field : { fields.start.get(), fields.end.get() })
            fitFieldText (*field);
    }
}

void SaverNode::fitFieldText (juce::Label& field)
{
    const auto nominal = (float)(0.042 * getHeight());
    if (readNumber (field.getText()).value)
    {
        field.setBorderSize ({ 1, 5, 1, 5 });
        field.setMinimumHorizontalScale (0.0f);
        field.setFont (helvetica (nominal));
        return;
    }
    // A notice is longer than a number: two narrowed lines in the field's own place, rather than "Enter ...".
    field.setBorderSize ({ 0, 1, 0, 1 });
    field.setMinimumHorizontalScale (noticeHorizontalScale);
    field.setFont (helvetica (juce::jmin (nominal, (float)field.getHeight() / 2.0f)));
}
