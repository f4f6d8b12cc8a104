// The editor's texts at each of its five scales: every caption fits the place the layout gives it (no top or
// bottom cut off), none is under 9 pixels at 100%, the mode buttons' texts do not overlap, and the size menu
// names the window's size, also one it does not list.
#include "editor/PluginEditor.h"
#include "plugin/support/InjectedInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
class EditorTextFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three Advanced flags and isOn are set before createEditorIfNeeded, so the editor is
        // built in the pro view with the advanced panels' captions among those measured below.
        processor.isOn = true;
        processor.compressorEditorAdvanced = processor.gateEditorAdvanced = processor.deEsserEditorAdvanced = true;
        editor.reset (dynamic_cast<OlvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<testsupport::DesktopWindow> (*editor);
        // Handles the messages queued by showing the window before any test measures the layout.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // The window is made on the editor, so it goes first.
    void TearDown() override
    {
        window.reset();
        editor.reset();
    }

    // Every showing label with a text under the component, with the font its look draws it in.
    static void forEachCaption (juce::Component& component,
                                const std::function<void (juce::Label&, const juce::Font&)>& visit)
    {
        // Visits depth first; a child that is not showing is skipped together with its whole
        // subtree, since the continue comes before the recursion, and isShowing is false whenever
        // any parent is hidden.
        for (auto* child : component.getChildren())
        {
            if (!child->isShowing())
                continue;
            // A label with empty text is not visited, but its children still are.
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().isNotEmpty())
                visit (*label, label->getLookAndFeel().getLabelFont (*label));
            forEachCaption (*child, visit);
        }
    }

    OlvaneAudioProcessor processor;
    std::unique_ptr<OlvaneAudioProcessorEditor> editor;
    std::unique_ptr<testsupport::DesktopWindow> window;
};
} // namespace

TEST_F (EditorTextFitTest, CaptionsFitTheirPlacesAtEveryScaleAndAreReadableAt100)
{
    for (auto pro : { true, false })
    {
        // processor.isOn is kept equal to the view shown, as it is in the restored states
        // elsewhere.
        editor->setProMode (pro);
        processor.isOn = pro;
        for (int index = 0; index < EditorScaleIndex::count; ++index)
        {
            // setWindowScale resizes the editor at once, so no message loop is run before the
            // checks.
            editor->setWindowScale (index);
            const juce::String scale (EditorScaleIndex::menuTexts[(size_t)index]);
            int captions = 0;
            forEachCaption (*editor,
                            [&] (juce::Label& label, const juce::Font& font)
                            {
                                ++captions;
                                // The place is the label's bounds less the border its look gives;
                                // the 0.01 allows for float rounding of a font that exactly fills
                                // it.
                                const auto area = label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (
                                    label.getLocalBounds());
                                EXPECT_LE (font.getHeight(), (float)area.getHeight() + 0.01f)
                                    << "\"" << label.getText() << "\" at " << scale << (pro ? " pro" : " easy");
                                // The 9 pixel floor holds only at the default index (100%);
                                // smaller scales may go under it.
                                if (index == EditorScaleIndex::defaultIndex)
                                {
                                    EXPECT_GE (font.getHeight(), 9.0f) << "\"" << label.getText() << "\" at 100%";
                                }
                            });
            // A floor on the count: if nothing were showing, every label would be skipped and the
            // checks above would pass with nothing checked.
            EXPECT_GE (captions, pro ? 10 : 2) << scale;

            // The knob captions grow with the window rather than keeping one size.
            if (pro)
            {
                // Expected height is 14 times the scale, capped at the label's height: at 1.5 that
                // is 21 unless the label is shorter, within 0.6.
                auto& knee = editor->getCompressorEditor().kneeLabel;
                EXPECT_NEAR (
                    knee.getFont().getHeight(),
                    juce::jmin (14.0f * (float)EditorScaleIndex::scales[(size_t)index], (float)knee.getHeight()), 0.6f)
                    << scale;
                // The equaliser strip's menu stops growing at 100%; its text goes on with the window.
                auto& menu = editor->getEqualizerEditor().getPresetBrowser().getMenu();
                for (auto* child : menu.getChildren())
                    if (auto* text = dynamic_cast<juce::Label*> (child))
                    {
                        // Below 100% the factor is 1, so the text is 0.4 of the menu's height; at
                        // 1.5 it is 0.6 of it.
                        EXPECT_NEAR (text->getFont().getHeight(),
                                     0.4f * (float)menu.getHeight()
                                         * juce::jmax (1.0f, (float)EditorScaleIndex::scales[(size_t)index]),
                                     0.6f)
                            << scale;
                    }
                // The module bars' titles grow with the panels as their knob captions do, keep inside the box
                // and end before the chevron (the face's last tenth).
                const auto checkModuleTitle = [&] (auto& panel)
                {
                    auto& bar = panel.presetBrowser.getMenu();
                    // Only showing captions with non-empty bounds count towards the largest, so
                    // hidden knobs do not raise the floor.
                    auto largestCaption = 0.0f;
                    for (auto& caption : panel.knobLabels)
                        if (caption.isShowing() && !caption.getBounds().isEmpty())
                            largestCaption = juce::jmax (largestCaption, caption.getFont().getHeight());
                    for (auto* child : bar.getChildren())
                        if (auto* text = dynamic_cast<juce::Label*> (child))
                        {
                            // With nothing selected the label is empty, and the bar's placeholder
                            // text is what gets drawn and measured.
                            const auto title
                                = text->getText().isNotEmpty() ? text->getText() : bar.getTextWhenNothingSelected();
                            const auto font = text->getFont();
                            const auto where = "\"" + title + "\" at " + scale;
                            EXPECT_LE (font.getHeight(), (float)bar.getHeight()) << where;
                            // A title keeps at least three quarters of the largest knob caption:
                            // with captions of 14 pixels, no less than 10.5.
                            EXPECT_GE (font.getHeight(), 0.75f * largestCaption) << where;
                            if (index == EditorScaleIndex::defaultIndex)
                            {
                                EXPECT_GE (font.getHeight(), 9.0f) << where;
                            }
                            // The text is taken as centred 10 pixels right of the label's middle.
                            const auto centre = (float)text->getX() + 10.0f + (float)text->getWidth() / 2.0f;
                            // The title's right end must lie within 90% of the bar's width: at 200
                            // pixels wide, by x = 180.
                            EXPECT_LE (centre + font.getStringWidthFloat (title) / 2.0f, 0.9f * (float)bar.getWidth())
                                << where;
                        }
                };
                checkModuleTitle (editor->getGateEditor());
                checkModuleTitle (editor->getCompressorEditor());
                checkModuleTitle (editor->getDeEsserEditor());
                // "Knee" starts below its switch.
                EXPECT_GE (knee.getY() + knee.getBorderSize().getTop(),
                           editor->getCompressorEditor().kneeButton.getBottom())
                    << scale;
            }
        }
    }
}

TEST_F (EditorTextFitTest, ModeButtonTextsDoNotOverlapAndTheSizeBoxEndsAtTheWindowsEdge)
{
    for (int index = 0; index < EditorScaleIndex::count; ++index)
    {
        editor->setWindowScale (index);
        const juce::String scale (EditorScaleIndex::menuTexts[(size_t)index]);
        auto& easy = editor->getEasyButton();
        auto& pro = editor->getProButton();
        // The places overlap as the layout gives them; Easy's text keeps left of Pro's place.
        ASSERT_GT (easy.getRight(), pro.getX()) << scale;
        const auto easyFont = editor->getPanelLook().getTextButtonFont (easy, easy.getHeight());
        // The text's width is the smaller of its natural width and that width scaled by 0.8 ×
        // button height / font height: for a 20 pixel button with a 20 pixel font, 80% of it.
        const auto easyTextWidth = juce::jmin (easyFont.getStringWidthFloat ("Easy"),
                                               0.8f * (float)easy.getHeight() / easyFont.getHeight()
                                                   * easyFont.getStringWidthFloat ("Easy"));
        EXPECT_LE (easyTextWidth, (float)(pro.getX() - easy.getX())) << scale;

        auto& menu = editor->getWindowSizeMenu();
        // The size box's own bounds run past the editor's right edge, while each of its labels,
        // moved to editor coordinates by menu.getX(), must end inside it.
        ASSERT_GT (menu.getRight(), editor->getWidth()) << scale;
        for (auto* child : menu.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                EXPECT_LE (menu.getX() + label->getRight(), editor->getWidth()) << scale;
            }
        EXPECT_EQ (menu.getText(), scale);
    }
}

TEST_F (EditorTextFitTest, ACornerResizeToAnUnlistedSizeShowsItsPercentage)
{
    editor->setWindowScale (EditorScaleIndex::defaultIndex);
    // A size not in the list, as a corner drag gives.
    editor->setSize (1468, 734);
    EXPECT_EQ (editor->getWindowSizeMenu().getText(), "115%");
    // Id 0 means no listed item is selected while the text still shows the percentage.
    EXPECT_EQ (editor->getWindowSizeMenu().getSelectedId(), 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // After the queued messages are handled, the stored scale index is still the default and the
    // width is not snapped to a listed size.
    EXPECT_EQ (processor.editorScale, EditorScaleIndex::defaultIndex);
    EXPECT_EQ (editor->getWidth(), 1468);

    editor->setSize (1920, 960);
    EXPECT_EQ (editor->getWindowSizeMenu().getText(), "150%");
}
