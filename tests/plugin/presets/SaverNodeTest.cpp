// The one-knob setup: a module page's fields (checks, tidy numbers, what Apply reads) and the window's pages,
// rows, headers, dividers and single-page title.
#include "plugin/support/ImageProbes.h"
#include "presets/ParameterSaverWindow.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Types text into a field as the user does: the field's editor opens, takes the keys, and Return closes it.
void type (juce::Label& field, const juce::String& text)
{
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (text);
    field.hideEditor (false);
}

// One row "X" loaded with Start 0 and End 3, limits -10 to 20; a second row "Y" to check the page as a whole.
struct Page
{
    Page()
    {
        page.setSize (960, 288);
        page.setRows ({ { "X", "Ex" }, { "Y", "Why" } }, { { "X", { 0.0, 3.0 } }, { "Y", { 1.0, 2.0 } } },
                      { { "X", { -10.0, 20.0 } }, { "Y", { 0.0, 5.0 } } }, { { "X", true } });
    }
    juce::Label& start() { return *page.getStartField ("X"); }
    juce::Label& end() { return *page.getEndField ("X"); }
    SaverNode page { "Test" };
};

juce::StringArray rowIds (SaverNode& page)
{
    juce::StringArray ids;
    for (auto* toggle : page.toggles)
        ids.add (toggle->getName());
    return ids;
}
} // namespace

TEST (SaverNode, TypedNumbersAreCheckedAndTidied)
{
    struct Case
    {
        bool startField;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        { true, "-", SaverNode::invalidNumberText },
        { true, ".", SaverNode::invalidNumberText },
        { true, "1.23456", "1.235" },
        { true, "-0.0004", "-0" },
        { true, "1-2", "1" },
        { true, "1.2.3", "1.2" },
        { true, "5", "-10" }, // not below End (3): the minimum
        { true, "-11", "-10" }, // below the minimum
        { false, "0", "20" }, // equal to Start: the maximum
        { false, "12.34567", "12.346" },
        { false, "25", "20" },
        { true, "-10", "-10" }, // the limits themselves are accepted
    };
    for (const auto& c : cases)
    {
        Page p;
        type (c.startField ? p.start() : p.end(), c.typed);
        EXPECT_EQ ((c.startField ? p.start() : p.end()).getText(), c.shown) << c.typed;
    }
}

TEST (SaverNode, ClearedFieldTakesItsLoadedValueAndInvalidFieldsBlockEveryEdit)
{
    Page p;
    type (p.start(), "2");
    type (p.start(), "");
    EXPECT_EQ (p.start().getText(), "0");
    type (p.end(), "");
    EXPECT_EQ (p.end().getText(), "3");

    type (p.end(), "-");
    EXPECT_EQ (p.end().getText(), SaverNode::invalidNumberText);
    // While one field holds no number, every edit of the page ends in the message.
    type (*p.page.getStartField ("Y"), "1.5");
    EXPECT_EQ (p.page.getStartField ("Y")->getText(), SaverNode::invalidNumberText);
}

TEST (SaverNode, ANoticeFitsItsFieldAndANumberTakesTheUsualType)
{
    Page p;
    const auto usual = p.start().getFont().getHeight();
    for (const auto* typed : { "-", "." })
    {
        type (p.start(), typed);
        auto& field = p.start();
        const auto font = field.getFont();
        const auto area = field.getBorderSize().subtractedFrom (field.getLocalBounds());
        // Two lines, each narrowed at most as far as the field allows: no "..." in place of the words.
        EXPECT_LE (2.0f * font.getHeight(), (float)area.getHeight());
        for (const auto* line : { "Enter a valid", "number" })
            EXPECT_LE (font.getStringWidthFloat (line) * SaverNode::noticeHorizontalScale, (float)area.getWidth())
                << line;
        EXPECT_GE (font.getHeight(), 9.0f);
    }
    type (p.start(), "-5");
    EXPECT_EQ (p.start().getText(), "-5");
    EXPECT_FLOAT_EQ (p.start().getFont().getHeight(), usual);
}

TEST (SaverNode, FieldsTakeTenCharactersOfDigitsPointAndMinus)
{
    Page p;
    p.start().showEditor();
    auto* editor = p.start().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret ("12a3 4567890123");
    EXPECT_EQ (editor->getText(), "1234567890");
    p.start().hideEditor (true);
}

TEST (SaverNode, RangesGiveTheShownNumbersOrTheLoadedRange)
{
    Page p;
    type (p.start(), "1.23456");
    EXPECT_EQ (p.page.getRanges().at ("X"), (SaverNode::Bounds { 1.235f, 3.0 }));

    // A field without a number keeps the row at its loaded range; so does Start not below End.
    type (p.end(), ".");
    EXPECT_EQ (p.page.getRanges().at ("X"), (SaverNode::Bounds { 0.0, 3.0 }));
    p.end().setText ("1", juce::dontSendNotification);
    p.start().setText ("1", juce::dontSendNotification);
    EXPECT_EQ (p.page.getRanges().at ("X"), (SaverNode::Bounds { 0.0, 3.0 }));
    EXPECT_EQ (p.page.getRanges().at ("Y"), (SaverNode::Bounds { 1.0, 2.0 }));
}

TEST (SaverNode, LoadedNumbersInGeneralNotation)
{
    EXPECT_EQ (SaverNode::formatLoadedNumber (-24.0), "-24");
    EXPECT_EQ (SaverNode::formatLoadedNumber ((double)0.71f), "0.71");
    EXPECT_EQ (SaverNode::formatLoadedNumber ((double)200.1f), "200.1");
    EXPECT_EQ (SaverNode::formatLoadedNumber (20000.0), "20000");
    EXPECT_EQ (SaverNode::tidyNumber (-24.0), "-24");
    EXPECT_EQ (SaverNode::tidyNumber (0.71), "0.71");
}

TEST (ParameterSaverWindow, PagesListTheirRowsInIdOrder)
{
    OlvaneAudioProcessor processor;
    ParameterSaverWindow window (processor);
    EXPECT_EQ (rowIds (*window.pages[SaverNodeIndex::gate]),
               juce::StringArray ({ "GATE_HOLD", "GATE_RANGE", "GATE_THRESHOLD" }));
    EXPECT_EQ (
        rowIds (*window.pages[SaverNodeIndex::compressor]),
        juce::StringArray ({ "COMPRESSOR_ATTACK", "COMPRESSOR_RATIO", "COMPRESSOR_RELEASE", "COMPRESSOR_THRESHOLD" }));
    EXPECT_EQ (rowIds (*window.pages[SaverNodeIndex::deEsser]),
               juce::StringArray ({ "DEESSER_CROSSOVERFREQ", "DEESSER_RANGE", "DEESSER_THRESHOLD", "DEESSER_WIDTH" }));
    const auto eq = rowIds (*window.pages[SaverNodeIndex::eq]);
    ASSERT_EQ (eq.size(), 15);
    EXPECT_EQ (eq[0], "EQ_BAND_A_GAIN_0");
    EXPECT_EQ (eq[5], "EQ_BAND_FREQ_0");
    EXPECT_EQ (eq[14], "EQ_BAND_QF_4");
    EXPECT_EQ (window.pages[SaverNodeIndex::eq]->nameLabels[10]->getText(), "Band Q 1");
    EXPECT_EQ (window.pages[SaverNodeIndex::eq]->getStartField ("EQ_BAND_A_GAIN_0")->getText(), "-24");
    EXPECT_EQ (window.pages[SaverNodeIndex::eq]->getStartField ("EQ_BAND_QF_0")->getText(), "0.01");
    EXPECT_EQ (window.pages[SaverNodeIndex::gate]->getStartField ("GATE_THRESHOLD")->getText(), "-60");

    // A mapping written meanwhile shows at the next refresh.
    processor.writeMappings (
        [] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabled)
        {
            ranges.set ("GATE_THRESHOLD", ModdedNormalisableRange<float> (-40.0f, -10.0f));
            enabled.set ("GATE_THRESHOLD", true);
        });
    window.refreshNodes (processor);
    auto& gate = *window.pages[SaverNodeIndex::gate];
    EXPECT_EQ (gate.getStartField ("GATE_THRESHOLD")->getText(), "-40");
    EXPECT_EQ (gate.getEndField ("GATE_THRESHOLD")->getText(), "-10");
    EXPECT_TRUE (gate.toggles[2]->getToggleState());
    EXPECT_FALSE (gate.toggles[0]->getToggleState());
}

TEST (ParameterSaverWindow, EqPageHasThreeColumnsNineHeadersAndDividers)
{
    OlvaneAudioProcessor processor;
    ParameterSaverWindow window (processor);
    window.setSize (960, 288);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the EQ button's asynchronous click

    ASSERT_EQ (window.getSelectedNode(), window.pages[SaverNodeIndex::eq]);
    auto& eq = *window.pages[SaverNodeIndex::eq];
    EXPECT_TRUE (eq.isVisible());
    EXPECT_EQ (eq.toggles[0]->getX(), (int)(0.13 * 960));
    EXPECT_EQ (eq.toggles[5]->getX(), (int)(0.13 * 960 + 0.25 * 960));
    EXPECT_EQ (eq.toggles[10]->getX(), (int)(0.13 * 960 + 0.5 * 960));
    EXPECT_EQ (eq.toggles[5]->getY(), eq.toggles[0]->getY());
    for (auto* header : window.columnHeaders)
        EXPECT_TRUE (header->isVisible());

    const auto picture = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt ((int)(0.366 * 960), 200), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (picture.getPixelAt ((int)(0.616 * 960), 200), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (picture.getPixelAt ((int)(0.366 * 960), 60 * 288 / 100), juce::Colour (0xff2a2a2a));

    // The Gate page: one centred column, the middle headers only, no dividers.
    window.pageButtons[SaverNodeIndex::gate]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto& gate = *window.pages[SaverNodeIndex::gate];
    EXPECT_TRUE (gate.isVisible());
    EXPECT_FALSE (eq.isVisible());
    EXPECT_EQ (gate.toggles[0]->getX(), (int)(0.38 * 960));
    for (int i = 0; i < window.columnHeaders.size(); ++i)
        EXPECT_EQ (window.columnHeaders[i]->isVisible(), i >= 3 && i < 6) << i;
    const auto gatePicture = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_EQ (gatePicture.getPixelAt ((int)(0.366 * 960), 200), juce::Colour (0xff222222));

    // Clicking the button that is on leaves it on.
    window.pageButtons[SaverNodeIndex::gate]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (window.getSelectedNode(), &gate);

    // The single-page view titles the window over the page buttons.
    window.setSingleNodeView (1, "Gate");
    EXPECT_TRUE (window.titleLabel.isVisible());
    EXPECT_EQ (window.titleLabel.getBounds(), juce::Rectangle<int> (0, 4, 960, 28));
    EXPECT_EQ (window.titleLabel.getText(), "Gate");
    window.setSingleNodeView (0, {});
    EXPECT_FALSE (window.titleLabel.isVisible());
    EXPECT_TRUE (window.titleLabel.getText().isEmpty());
}
