/*
 * Builds the one-knob setup panel: four SaverNode pages, a radio group of page buttons that
 * decides which page is visible, two action buttons that only broadcast editor messages, two
 * heading texts and nine column headers. refreshNodes copies names, mapping ranges, parameter
 * limits and enabled flags into local PageRows while holding the processor's mappingLock. It hands
 * them to the pages after the lock is released. Layout is proportional to the current size in
 * resized, and paintOverChildren draws the EQ dividers above the opaque page. The constructor
 * creates every child before its first resized and before the EQ click that runs showPage, since
 * both index these arrays.
 */
#include "presets/ParameterSaverWindow.h"

#include "editor/Colours.h"
#include "editor/EditorMessages.h"
#include "processor/PluginProcessor.h"

namespace
{
juce::Font helvetica (float height, const char* style = "Regular")
{
    // jmax keeps the font at least 1 high, so a zero-sized window, as during construction, still
    // gives a usable font.
    return juce::Font ("Helvetica", style, juce::jmax (1.0f, height));
}

// The rows of one page: for each ID its name, mapping range, parameter limits and flag.
struct PageRows
{
    std::map<juce::String, juce::String> names;
    std::map<juce::String, SaverNode::Bounds> ranges, limits;
    std::map<juce::String, bool> enabled;

    // A repeated ID overwrites its earlier entries in all four maps, so the last add for an ID
    // wins.
    void add (OlvaneAudioProcessor& processor, const juce::String& id, const juce::String& name)
    {
        names[id] = name;
        const auto range = processor.mappingRanges[id];
        ranges[id] = { (double)range.start, (double)range.end };
        // An ID missing from the parameter tree gets limits of 0 to 1 instead of its own range.
        if (auto* parameter = processor.apvts.getParameter (id))
        {
            const auto& own = parameter->getNormalisableRange();
            limits[id] = { (double)own.start, (double)own.end };
        }
        else
        {
            limits[id] = { 0.0, 1.0 };
        }
        // The contains check comes first, so an ID with no entry in mappingEnabled reads as
        // disabled.
        enabled[id] = processor.mappingEnabled.contains (id) && processor.mappingEnabled[id];
    }
};

// Gains, times and amounts are not the macro's to move on the gate and de-esser pages.
bool isSkippedOnDynamicsPage (const juce::String& id)
{
    // "GAIN", "ATTACK" and "RELEASE" match case-sensitively, "_MIX" in any case: an ID holding
    // "_mix" is skipped, one holding lowercase "gain" is kept.
    return id.contains ("GAIN") || id.contains ("ATTACK") || id.contains ("RELEASE") || id.containsIgnoreCase ("_MIX");
}

bool isSkippedOnCompressorPage (const juce::String& id)
{
    // Unlike the dynamics pages, attack and release stay on the compressor page; gain, mix and
    // knee are left out.
    return id.contains ("GAIN") || id.containsIgnoreCase ("_MIX") || id.containsIgnoreCase ("_KNEE");
}
} // namespace

ParameterSaverWindow::ParameterSaverWindow (OlvaneAudioProcessor& processor)
{
    // Titles are added in SaverNodeIndex order, because pages are looked up by that index and
    // paired with pageButtons by position.
    for (const auto* title : { "EQ", "Gate", "Compressor", "De-Esser" })
        pages.add (new SaverNode (title));
    refreshNodes (processor);
    for (auto* page : pages)
        addAndMakeVisible (page);

    buildColumnHeaders();
    setTextButtonsProps();
    buildTexts();

    titleLabel.setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::grey18));
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colour (OlvaneColours::appleGreen));
    titleLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (titleLabel);

    // Lays the children out with whatever size the window has now; the fonts stay valid even at
    // zero size.
    resized();
    setLookAndFeel (&windowLook);
    setVisible (false);

    // The EQ page is the first one seen.
    pageButtons[SaverNodeIndex::eq]->triggerClick();
}

ParameterSaverWindow::~ParameterSaverWindow()
{
    // buttonLook and windowLook are declared after the button arrays and so are destroyed before
    // them; detaching here means no button still points at a destroyed look.
    for (auto* list : { &actionButtons, &pageButtons })
        for (auto* button : *list)
            button->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void ParameterSaverWindow::refreshNodes (OlvaneAudioProcessor& processor)
{
    // Rows are gathered under the lock into this local array; the setRows calls below run after
    // the lock's scope ends.
    std::array<PageRows, SaverNodeIndex::count> rows;
    {
        const juce::ScopedLock lock (processor.mappingLock);
        for (size_t i = 0; i < gateParameterIds.size(); ++i)
            if (!isSkippedOnDynamicsPage (gateParameterIds[i]))
                rows[SaverNodeIndex::gate].add (processor, gateParameterIds[i], gateParameterNames[i]);
        for (size_t i = 0; i < deEsserParameterIds.size(); ++i)
            if (!isSkippedOnDynamicsPage (deEsserParameterIds[i]))
                rows[SaverNodeIndex::deEsser].add (processor, deEsserParameterIds[i], deEsserParameterNames[i]);
        // EQ rows are not filtered: every band adds its gain, frequency and Q, so N bands give 3N
        // entries, gain included.
        const auto eqIds = EqualizerSettings::getParameterIds();
        const auto eqNames = EqualizerSettings::getParameterNames();
        for (size_t band = 0; band < eqIds.bands.size(); ++band)
        {
            const auto& ids = eqIds.bands[band];
            const auto& names = eqNames.bands[band];
            rows[SaverNodeIndex::eq].add (processor, ids.gain, names.gain);
            rows[SaverNodeIndex::eq].add (processor, ids.frequency, names.frequency);
            rows[SaverNodeIndex::eq].add (processor, ids.q, names.q);
        }
        for (size_t i = 0; i < compressorParameterIds.size(); ++i)
            if (!isSkippedOnCompressorPage (compressorParameterIds[i]))
                rows[SaverNodeIndex::compressor].add (processor, compressorParameterIds[i],
                                                      compressorParameterNames[i]);
    }
    // pages holds one page per SaverNodeIndex slot, so rows[i] goes to the page at the same index.
    for (int i = 0; i < SaverNodeIndex::count; ++i)
    {
        const auto& page = rows[(size_t)i];
        pages[i]->setRows (page.names, page.ranges, page.limits, page.enabled);
    }
}

void ParameterSaverWindow::buildColumnHeaders()
{
    // Three groups of three give nine headers; indices 3 to 5 form the middle group that showPage
    // keeps for the non-EQ pages.
    for (int group = 0; group < 3; ++group)
        for (const auto* text : { "Enable Scaling", "Min", "Max" })
        {
            auto* header = columnHeaders.add (new juce::Label ({}, text));
            header->setColour (juce::Label::textColourId,
                               juce::Colour (OlvaneColours::withAlpha (OlvaneColours::grey98, 0xbf)));
            header->setJustificationType (juce::Justification::centred);
            header->setEditable (false);
            addChildComponent (header);
        }
}

void ParameterSaverWindow::setTextButtonsProps()
{
    const auto makeAction = [this] (const char* text, juce::Colour textColour)
    {
        auto* button = actionButtons.add (new juce::TextButton (text));
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (OlvaneColours::grey33));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (OlvaneColours::appleGreen));
        button->setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::grey33));
        button->setColour (juce::TextButton::textColourOffId, textColour);
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (OlvaneColours::grey33));
        button->setLookAndFeel (&buttonLook);
        addAndMakeVisible (button);
        return button;
    };
    // "Discard changes" only asks for the window to close; nothing on the pages is sent.
    makeAction ("Discard changes", juce::Colour (OlvaneColours::withAlpha (OlvaneColours::red, 0xcc)))->onClick
        = [this] { sendActionMessage (EditorMessages::closeParamChooserWindow); };
    makeAction ("Apply", juce::Colour (OlvaneColours::appleGreen))->onClick = [this]
    {
        // applyAllNodes is sent before the close message, so listeners read the pages while the
        // window is still open.
        sendActionMessage (EditorMessages::applyAllNodes);
        sendActionMessage (EditorMessages::closeParamChooserWindow);
    };

    for (const auto* text : { "EQ", "Gate", "Comp", "De-Esser" })
    {
        auto* button = pageButtons.add (new juce::TextButton (text));
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (OlvaneColours::grey18));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (OlvaneColours::appleGreen));
        button->setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::grey18));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (OlvaneColours::knobTextGrey));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (OlvaneColours::grey33));
        // Toggling plus a radio group means clicking one page button turns the others off, so at
        // most one is on.
        button->setClickingTogglesState (true);
        button->setRadioGroupId (pageRadioGroup);
        button->setLookAndFeel (&buttonLook);
        // onClick runs after the toggle state has changed, so showPage sees the new selection.
        button->onClick = [this] { showPage(); };
        addAndMakeVisible (button);
    }
}

void ParameterSaverWindow::buildTexts()
{
    auto* heading = texts.add (new juce::Label ({}, "1-Knob Parameter Setup"));
    heading->setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::appleGreen));
    heading->setJustificationType (juce::Justification::centredBottom);
    auto* explanation
        = texts.add (new juce::Label ({}, "Selected parameters will scale when the Easy Mode knob is adjusted"));
    explanation->setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::lightGrey));
    explanation->setJustificationType (juce::Justification::centredTop);
    for (auto* text : texts)
        addAndMakeVisible (text);
}

void ParameterSaverWindow::setSingleNodeView (int mode, const juce::String& title)
{
    viewMode = mode;
    // Mode 0 hides the title; any other mode shows it over the page-button row, which has the same
    // bounds.
    titleLabel.setVisible (mode != 0);
    titleLabel.setText (title, juce::dontSendNotification);
    resized();
}

SaverNode* ParameterSaverWindow::getSelectedNode()
{
    // Returns the first page whose button is on; with the radio group that is the only one.
    for (int i = 0; i < pageButtons.size(); ++i)
        if (pageButtons[i]->getToggleState())
            return pages[i];
    return nullptr;
}

void ParameterSaverWindow::showPage()
{
    // Each page's visibility follows the page button at the same index, so both arrays must have
    // the same length.
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->setVisible (pageButtons[i]->getToggleState());

    const auto eqShown = pageButtons[SaverNodeIndex::eq]->getToggleState();
    for (int i = 0; i < columnHeaders.size(); ++i)
        columnHeaders[i]->setVisible (eqShown || (i >= 3 && i < 6));
    repaint();
}

void ParameterSaverWindow::resized()
{
    const auto W = (double)getWidth();
    const auto H = (double)getHeight();

    for (auto* page : pages)
        page->setBounds (getLocalBounds());

    // Both action buttons are 12% wide at 91% height; with W = 1000, "Discard changes" starts at x
    // 30 and "Apply" at 850, ending 30 from the right edge.
    const auto actionWidth = (int)(0.12 * W);
    const auto actionHeight = (int)(0.065 * H);
    actionButtons[0]->setBounds ((int)(0.03 * W), (int)(0.91 * H), actionWidth, actionHeight);
    actionButtons[1]->setBounds ((int)(W - 0.03 * W - 0.12 * W), (int)(0.91 * H), actionWidth, actionHeight);

    // Buttons are 24.6% wide with 0.3% gaps from a 0.5% margin; with W = 1000 they start at 5,
    // 254, 503 and 752, the last ending at 998.
    for (int i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setBounds ((int)(0.005 * W + i * (0.003 * W + 0.246 * W)), (int)(0.015 * H), (int)(0.246 * W),
                                   (int)(0.1 * H));

    titleLabel.setBounds (0, (int)(0.015 * H), getWidth(), (int)(0.1 * H));
    titleLabel.setFont (helvetica ((float)(0.06 * H), "Bold"));

    const auto textWidth = (int)(0.6 * W);
    const auto textLeft = (getWidth() - textWidth) / 2;
    texts[0]->setBounds (textLeft, (int)(0.13 * H), textWidth, (int)(0.11 * H));
    texts[0]->setFont (helvetica ((float)(0.06 * H)));
    // 0.13 × 1.95 puts the explanation at about 0.254 of the height, just under the heading, which
    // ends at 0.24.
    texts[1]->setBounds (textLeft, (int)(0.13 * H * 1.95), textWidth, (int)(0.11 * H));
    texts[1]->setFont (helvetica ((float)(0.042 * H)));

    // Steps accumulate from 0.126 W, giving groups at 0.126, 0.375 and 0.624 W, each with headers
    // at +0, +0.093 and +0.143; the dividers at 0.366 and 0.616 fall just left of the second and
    // third groups. There must be one step per header.
    const double steps[] = { 0.0, 0.093, 0.05, 0.106, 0.093, 0.05, 0.106, 0.093, 0.05 };
    auto left = 0.126 * W;
    for (int i = 0; i < columnHeaders.size(); ++i)
    {
        left += steps[i] * W;
        columnHeaders[i]->setBounds ((int)left, (int)(0.32 * H), (int)(0.1 * W), (int)(0.1 * H));
        columnHeaders[i]->setFont (helvetica ((float)(0.042 * H)));
    }
}

void ParameterSaverWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (OlvaneColours::grey22));
}

void ParameterSaverWindow::paintOverChildren (juce::Graphics& g)
{
    // Dividers belong to the EQ page only.
    if (!pageButtons[SaverNodeIndex::eq]->getToggleState())
        return;
    const auto W = (double)getWidth();
    const auto H = (double)getHeight();
    g.setColour (juce::Colour (OlvaneColours::grey2a));
    for (const auto x : dividerPositions)
        g.fillRect (juce::Rectangle<float> ((float)(int)(x * W), (float)(int)(0.33 * H), 1.0f,
                                            (float)((int)(0.81 * H) - (int)(0.33 * H))));
}
