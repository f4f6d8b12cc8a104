/*
 * Builds the gate, compressor and de-esser panels from one template. Each module supplies a static
 * PanelRecord holding its parameter IDs, captions, bypass ID, preset data, layout factors and
 * bounds functions. ModulePanel<Module> reads that record to create and attach its knobs, labels,
 * buttons, preset browser and amount knob. The advanced toggle writes the module's flag on the
 * processor and switches between the full knob set and the simple view with the amount knob.
 * Layout is proportional: resized derives each bound from the panel's size, truncating toward
 * zero, and a timer polls the module processor for the meter.
 */
#include "editor/ModulePanels.h"

#include "editor/Colours.h"
#include "processor/PluginProcessor.h"

#include "OlvaneData.h"

#include <cmath>

juce::String RatioTextSlider::getTextFromValue (double value)
{
    // With showsRatio set, a value of 4.0 reads "4.00:1". Otherwise the slider's own text,
    // including its suffix, is used.
    if (showsRatio)
        return juce::String (value, 2) + ":1";
    return juce::Slider::getTextFromValue (value);
}

namespace olvane
{
namespace
{
int trunc (double value)
{
    // The cast drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2. Every bound in
    // this file passes through it, so sizes round down.
    return (int)value;
}

juce::Image embeddedImage (const juce::String& name)
{
    int size = 0;
    // The resource name gets "_png" appended, so "bypass_gate" looks up "bypass_gate_png". A
    // missing resource asserts in debug builds and yields an empty image.
    const auto* data = OlvaneData::getNamedResource ((name + "_png").toRawUTF8(), size);
    jassert (data != nullptr);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

void setButtonImages (juce::ImageButton& button, const juce::String& normal, const juce::String& down)
{
    const auto normalImage = embeddedImage (normal);
    const juce::Colour none (OlvaneColours::transparentBlack);
    // The normal image also serves as the hover image, so only pressing or a toggled-on state
    // shows the second image. Images rescale with the button and keep their proportions.
    button.setImages (false, true, true, normalImage, 1.0f, none, normalImage, 1.0f, none, embeddedImage (down), 1.0f,
                      none, 0.0f);
}

// The knob bounds of the three tables share these sizes.
struct KnobSizes
{
    // For a 345-pixel-wide panel: m = 75.9, M = 75, S = (int)52.785 = 52.
    explicit KnobSizes (double width) : m (width * 0.22), M (trunc (m)), S (trunc (width * 0.153)) { }
    double m;
    int M, S;
};
} // namespace

float moduleMeterReading (bool bypassed, float meterValue)
{
    // A bypassed module reads 0 dB. Otherwise linear gain becomes dB, clamped at -100. For
    // example, 0.5 gives about -6.02, 0.000001 would give -120 and reads -100, and zero or a
    // negative value reads -100.
    if (bypassed)
        return 0.0f;
    return meterValue > 0.0f ? juce::jmax (20.0f * std::log10 (meterValue), -100.0f) : -100.0f;
}

//==============================================================================
namespace
{
juce::Rectangle<int> gateKnobBounds (int knob, double W, double H)
{
    const KnobSizes k (W);
    // Knob 0 on a 345 x 280 panel: x = (int)(345 x 0.273) = 94, y = (int)50.4 = 50, width =
    // (int)(75.9 x 1.2) = 91, height = 75. Other indices get an empty rectangle, which resized
    // skips.
    switch (knob)
    {
    case 0:
        return { trunc (W * 0.26 * 1.05), trunc (H * 0.18), trunc (k.m * 1.2), k.M };
    case 1:
        return { trunc (W * 0.57 * 1.25), trunc (H * 0.18 * 2.4), k.M, k.S };
    case 2:
        return { trunc (W * 0.12 * 1.1), trunc (H * 0.18 * 2.4), k.M, k.S };
    case 3:
        return { trunc (W * 0.41 * 1.39), trunc (H * 0.18), k.M, k.M };
    case 4:
        return { trunc (W * 0.41 * 1.05), trunc (H * 0.18 * 2.4), k.M, k.S };
    default:
        return {};
    }
}

juce::Rectangle<int> gateAmountBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.57 * 0.6), trunc (H * 0.18 * 1.45), trunc (k.m * 3), trunc (k.m * 1.3) };
}

juce::Rectangle<int> gateCaptionBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.57 * 0.729), trunc (H * 0.18 * 2.3), trunc (k.m * 1.3), trunc (k.m * 1.3) };
}

juce::Rectangle<int> compressorKnobBounds (int knob, double W, double H)
{
    const KnobSizes k (W);
    switch (knob)
    {
    case 0:
        return { trunc (W * 0.12 * 1.1), trunc (H * 0.18), trunc (k.m * 1.1), k.M };
    case 1:
        return { trunc (W * 0.12 * 1.2), trunc (H * 0.099 * 4.4), k.M, k.S };
    case 2:
        return { trunc (W * 0.57 * 1.3), trunc (H * 0.099 * 4.4), k.M, k.S };
    case 3:
        return { trunc (W * 0.41 * 1.1), trunc (H * 0.099 * 1.8), k.M, k.M };
    case 4:
        return { trunc (W * 0.57 * 1.3), trunc (H * 0.099 * 1.8), k.M, k.M };
    default:
        return {};
    }
}

juce::Rectangle<int> compressorAmountBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.57 * 0.6), trunc (H * 0.099 * 2.6), trunc (k.m * 3), trunc (k.m * 1.3) };
}

juce::Rectangle<int> compressorCaptionBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.57 * 0.733), trunc (H * 0.099 * 4.2), trunc (k.m * 1.3), trunc (k.m * 1.3) };
}

juce::Rectangle<int> compressorKneeButtonBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.41 * 1.19), trunc (H * 0.099 * 4.68), k.S, trunc (W * 0.153 * 1.1) };
}

juce::Rectangle<int> compressorKneeLabelBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.41 * 1.1), trunc (H * 0.099 * 5.37), k.M, k.S };
}

juce::Rectangle<int> deEsserKnobBounds (int knob, double W, double H)
{
    const KnobSizes k (W);
    // Knobs 1 and 2 fall to the empty default, so resized never places them. This matches the
    // de-esser's hidden knobs.
    switch (knob)
    {
    case 0:
        return { trunc (W * 0.14 * 1.8), trunc (H * 0.18), trunc (k.m * 1.2), k.M };
    case 3:
        return { trunc (W * 0.43 * 1.5), trunc (H * 0.18), k.M, k.M };
    case 4:
        return { trunc (W * 0.14 * 1.8), trunc (H * 0.099 * 4.39), trunc (k.m * 1.2), k.S };
    case 5:
        return { trunc (W * 0.43 * 1.5), trunc (H * 0.099 * 4.39), k.M, k.S };
    default:
        return {};
    }
}

juce::Rectangle<int> deEsserAmountBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.59 * 0.6), trunc (H * 0.18 * 1.4), trunc (k.m * 3), trunc (k.m * 1.3) };
}

juce::Rectangle<int> deEsserCaptionBounds (double W, double H)
{
    const KnobSizes k (W);
    return { trunc (W * 0.59 * 0.72), trunc (H * 0.099 * 4.18), trunc (k.m * 1.3), trunc (k.m * 1.3) };
}
} // namespace

// The record's ID list and the panel's knob arrays are indexed together, so each module's knob
// count must equal the size of its ID table.
static_assert (GatePanelModule::numKnobs == (int)std::tuple_size_v<decltype (gateParameterIds)>);
static_assert (CompressorPanelModule::numKnobs == (int)std::tuple_size_v<decltype (compressorParameterIds)>);
static_assert (DeEsserPanelModule::numKnobs == (int)std::tuple_size_v<decltype (deEsserParameterIds)>);

const PanelRecord& GatePanelModule::record()
{
    // Built once on first use and shared by every gate panel. The braces fill PanelRecord's
    // members in declaration order, so entries must stay in that order.
    static const PanelRecord gate {
        { gateParameterIds.begin(), gateParameterIds.end() },
        { gateParameterNames.begin(), gateParameterNames.end() },
        ParameterId::gateBypass,
        0,
        "Noise Gate",
        "Noise Gate",
        EditorMessages::gatePage,
        "bypass_gate",
        33,
        -1,
        true,
        { 1.5, 3.5, 1.25, 0.1, 0.06 },
        [] (OlvaneAudioProcessor& p) -> bool& { return p.gateEditorAdvanced; },
        { { "dB", 0 }, { "dB", 3 }, { "ms", 1 }, { "ms", 4 }, { "ms", 2 }, { "%", -1 } },
        { 0, 1, 2, 3, 4 },
        {},
        { " dB", " ms", " ms", " dB", " ms", " %" },
        gateKnobBounds,
        gateAmountBounds,
        gateCaptionBounds,
    };
    return gate;
}

const PanelRecord& CompressorPanelModule::record()
{
    // The compressor's is the only record given the two extra bounds functions, for the knee
    // switch and its caption.
    static const PanelRecord compressor {
        { compressorParameterIds.begin(), compressorParameterIds.end() },
        { compressorParameterNames.begin(), compressorParameterNames.end() },
        ParameterId::compressorBypass,
        3,
        "Compressor",
        "Compressor",
        EditorMessages::compressorPage,
        "bypass_compressor",
        41,
        3,
        false,
        { 1.6, 3.8, 1.22, 0.14, 0.05 },
        [] (OlvaneAudioProcessor& p) -> bool& { return p.compressorEditorAdvanced; },
        { { "dB", 0 }, { "dB", 4 }, { "ms", 1 }, { "ms", 2 }, { "%", -1 }, { "", 3 } },
        { 0, 1, 2, 3, 4 },
        {},
        { " dB", " ms", " ms", "", " dB", " %", "" },
        compressorKnobBounds,
        compressorAmountBounds,
        compressorCaptionBounds,
        compressorKneeButtonBounds,
        compressorKneeLabelBounds,
    };
    return compressor;
}

const PanelRecord& DeEsserPanelModule::record()
{
    // Its knob indices skip 1 and 2 in the advanced list. Its unit labels sit under knobs 0, 4, 5
    // and 3, plus the percent label under the amount knob.
    static const PanelRecord deEsser {
        { deEsserParameterIds.begin(), deEsserParameterIds.end() },
        { deEsserParameterNames.begin(), deEsserParameterNames.end() },
        ParameterId::deEsserBypass,
        1,
        "De-Esser",
        "De-esser",
        EditorMessages::deEsserPage,
        "bypass_deesser",
        33,
        3,
        false,
        { 1.5, 3.5, 1.25, 0.14, 0.05 },
        [] (OlvaneAudioProcessor& p) -> bool& { return p.deEsserEditorAdvanced; },
        { { "dB", 0 }, { "Hz", 4 }, { "Q", 5 }, { "%", -1 }, { "", 3 } },
        { 0, 3, 4, 5 },
        // The attack and release follow the threshold through the macro, so the panel never shows them.
        { 1, 2 },
        { " dB", " ms", " ms", "", " Hz", " %", "" },
        deEsserKnobBounds,
        deEsserAmountBounds,
        deEsserCaptionBounds,
    };
    return deEsser;
}

//==============================================================================
template <typename Module>
ModulePanel<Module>::ModulePanel (OlvaneAudioProcessor& processor)
    : audioProcessor (processor), presetBrowser (Module::record().presetName, processor)
{
    // The variant's prefix lets the amount knob find this module's "<prefix>_OLVANE_OFFSET"
    // parameter.
    amountKnob = std::make_unique<typename Module::AmountKnob> (processor.apvts, Module::AmountVariant::modulePrefix);
    presetBrowser.copyPresetLists (processor.presetLibrary);

    const auto& record = Module::record();
    const auto& ids = record.ids;
    const auto& names = record.names;
    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = knobs[(size_t)i];
        // Attachments are pushed in knob order and bind knob i to ids[i]. The destructor releases
        // them before clearing the knobs' looks.
        knobAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            processor.apvts, ids[(size_t)i], knob));
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setLookAndFeel (&moduleKnobLook);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 60, 15);
        // The value bubble is parented to this panel and disappears 2000 ms after the last change.
        knob.setPopupDisplayEnabled (true, true, this, 2000);
        // The panel also receives the knobs' mouse events, so its mouseDown and mouseUp run around
        // every knob drag.
        knob.addMouseListener (this, true);
        knob.setName (ids[(size_t)i]);
        // Only a knob that really is a RatioTextSlider switches to ratio text. A -1 index never
        // matches.
        if (i == record.ratioKnob)
            if (auto* ratio = dynamic_cast<RatioTextSlider*> (&knob))
                ratio->showsRatio = true;
        knob.setAlwaysOnTop (true);
        addAndMakeVisible (knob);
        knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (OlvaneColours::denim));
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (OlvaneColours::orange));
        knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (OlvaneColours::grey0f).withAlpha (0.5f));
        knob.setVelocityBasedMode (false);
        // Same travel as the amount knob: from the bottom, 1.99 pi clockwise, stopping at the
        // ends.
        knob.setRotaryParameters (juce::MathConstants<float>::pi, juce::MathConstants<float>::pi * 2.99f, true);

        auto& label = knobLabels[(size_t)i];
        // Attaching follows the knob around. resized sets the label's bounds after the knob's, so
        // the explicit placement below the knob is the one that holds.
        label.attachToComponent (&knob, false);
        // The de-esser's range parameter is always captioned "Ratio", whatever its name in the
        // record.
        const auto isDeEsserRange = ids[(size_t)i] == ParameterId::deEsserRange;
        label.setText (isDeEsserRange ? juce::String ("Ratio") : names[(size_t)i], juce::dontSendNotification);
        label.setFont (juce::Font (14.0f, juce::Font::plain));
        label.setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::knobTrackGrey));
        label.setJustificationType (juce::Justification::centred);
        label.setLookAndFeel (&moduleKnobLook);
        label.setEditable (false);
        addAndMakeVisible (label);
    }

    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t)i].setTextValueSuffix (record.suffixes[(size_t)i]);

    for (const auto& spec : record.unitLabels)
    {
        // Labels are added in spec order, so unitLabels[i] always matches record.unitLabels[i].
        // getPercentLabel and isUnitAdvanced rely on that.
        auto* label = unitLabels.add (std::make_unique<juce::Label> (juce::String(), spec.text));
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        addAndMakeVisible (label);
    }

    addAndMakeVisible (*amountKnob);

    // The flag lives on the processor, so a new panel starts in whichever mode the flag holds.
    auto& advancedFlag = record.advancedFlag (processor);
    advancedToggle.setClickingTogglesState (true);
    setButtonImages (advancedToggle, "advanced_off", "advanced_on");
    addAndMakeVisible (advancedToggle);
    advancedToggle.setToggleState (advancedFlag, juce::dontSendNotification);
    // The flag is written before the mode changes, so the processor and the view agree after every
    // click.
    advancedToggle.onClick = [this]
    {
        Module::record().advancedFlag (audioProcessor) = advancedToggle.getToggleState();
        setAdvancedMode (advancedToggle.getToggleState());
    };
    advancedToggle.setAlwaysOnTop (true);

    bypassButton.setClickingTogglesState (true);
    addAndMakeVisible (bypassButton);
    // The module's own bypass image is the normal one, and "bypass_off" shows while the toggle is
    // on. The attachment keeps the toggle and the bypass parameter in step.
    setButtonImages (bypassButton, record.bypassImage, "bypass_off");
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, record.bypassId, bypassButton);

    // The knee switch and its caption are set up here but added to the panel only by
    // setAdvancedMode, so a panel that stays simple never shows them.
    if (record.hasKnee())
    {
        kneeButton.setClickingTogglesState (true);
        setButtonImages (kneeButton, "knee_soft", "knee_hard");
        kneeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            processor.apvts, ParameterId::compressorKnee, kneeButton);
        kneeLabel.setText ("Knee", juce::dontSendNotification);
        kneeLabel.setFont (juce::Font (14.0f, juce::Font::plain));
        kneeLabel.setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::knobTrackGrey));
        kneeLabel.setJustificationType (juce::Justification::centred);
        kneeLabel.setLookAndFeel (&moduleKnobLook);
        // The caption overlaps the lower part of the switch: clicks there belong to the switch.
        kneeLabel.setInterceptsMouseClicks (false, false);
    }

    if (record.hasTooltipWindow)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);

    setSaverToggleProps();

    presetBrowser.setModuleIndexWithoutScan (record.moduleIndex); // scanned when its menu opens
    addAndMakeVisible (presetBrowser);
    addAndMakeVisible (moduleMeter);
    presetBrowser.setTitle (record.presetTitle);

    // This starts the 41 ms timer. A record asking for another period restarts it below, and that
    // period holds until the next mode change resets it to 41.
    setAdvancedMode (advancedFlag);
    if (record.initialTimerMs != 41)
        startTimer (record.initialTimerMs);
}

template <typename Module> ModulePanel<Module>::~ModulePanel()
{
    // The timer stops first so no meter update runs mid-teardown. Attachments go before the
    // controls they bind, and every control is detached from moduleKnobLook before members are
    // destroyed.
    stopTimer();
    knobAttachments.clear();
    bypassAttachment.reset();
    kneeAttachment.reset();
    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);
    for (auto& label : knobLabels)
        label.setLookAndFeel (nullptr);
    kneeLabel.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

template <typename Module> void ModulePanel<Module>::setSaverToggleProps()
{
    setButtonImages (saverToggle, "saver_off", "saver_on");
    saverToggle.setClickingTogglesState (true);
    saverToggle.setAlwaysOnTop (true);
    addAndMakeVisible (saverToggle);
    // Each click posts the record's message to the panel's action listeners, whatever the toggle's
    // new state.
    saverToggle.onClick = [this] { sendActionMessage (Module::record().saverMessage); };
}

template <typename Module> int ModulePanel<Module>::amountCaptionKnob()
{
    // Returns the first knob whose ID ends in "_MIX". With none, it asserts in debug builds and
    // falls back to knob 0.
    const auto& ids = Module::record().ids;
    for (int i = 0; i < numKnobs; ++i)
        if (ids[(size_t)i].endsWith ("_MIX"))
            return i;
    jassertfalse;
    return 0;
}

template <typename Module> juce::Label* ModulePanel<Module>::getPercentLabel()
{
    const auto& specs = Module::record().unitLabels;
    // The percent label is the first spec with no knob (index below 0). Without one, this returns
    // nullptr.
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].knob < 0)
            return unitLabels[(int)i];
    return nullptr;
}

template <typename Module> bool ModulePanel<Module>::isUnitAdvanced (int index) const
{
    return Module::record().unitLabels[(size_t)index].knob >= 0;
}

template <typename Module> void ModulePanel<Module>::setAdvancedMode (bool advanced)
{
    // Every mode change restarts the meter timer at 41 ms.
    startTimer (41);

    const auto& record = Module::record();
    for (auto i : record.advancedKnobs)
    {
        knobs[(size_t)i].setVisible (advanced);
        knobLabels[(size_t)i].setVisible (advanced);
    }
    // This loop runs after the advanced loop, so hidden knobs stay hidden even when advanced mode
    // has just shown them.
    for (auto i : record.hiddenKnobs)
    {
        knobs[(size_t)i].setVisible (false);
        knobLabels[(size_t)i].setVisible (false);
    }

    for (int i = 0; i < unitLabels.size(); ++i)
        unitLabels[i]->setVisible (isUnitAdvanced (i) ? advanced : !advanced);

    if (record.hasKnee())
    {
        if (advanced)
        {
            addAndMakeVisible (kneeButton);
            addAndMakeVisible (kneeLabel);
        }
        else
        {
            kneeButton.setVisible (false);
            kneeLabel.setVisible (false);
        }
    }

    // The simple view's amount knob, its caption and the saver toggle show only when advanced is
    // off.
    amountKnob->setVisible (!advanced);
    getAmountCaption().setVisible (!advanced);
    saverToggle.setVisible (!advanced);
}

template <typename Module> juce::Slider* ModulePanel<Module>::getKnobForParameter (const juce::String& parameterId)
{
    const auto index = knobIndexForParameter (Module::record().ids, parameterId);
    // A parameter not on this panel gives a negative index and nullptr.
    return index < 0 ? nullptr : &knobs[(size_t)index];
}

template <typename Module> void ModulePanel<Module>::timerCallback()
{
    auto* module = audioProcessor.getModuleProcessor (Module::record().moduleIndex);
    // Without a module processor the meter keeps its last reading.
    if (module == nullptr)
        return;
    moduleMeter.level = moduleMeterReading (module->bypassed.load(), module->getMeterValue());
    moduleMeter.repaint();
}

template <typename Module> void ModulePanel<Module>::paint (juce::Graphics& g)
{
    const auto W = (double)getWidth();
    const auto H = (float)getHeight();
    g.fillAll (juce::Colour (OlvaneColours::transparentBlack));
    // The scale type follows the panel's height: 8 px at 280 px.
    g.setFont (juce::Font ("Futura", H * 8.0f / 280.0f, juce::Font::plain));
    g.setColour (juce::Colour (OlvaneColours::knobTrackGrey));
    const auto meterX = (float)moduleMeter.getX();
    // Each scale text sits at the meter's x times its own factor, so meterScaleTexts and
    // meterScalePositions must stay the same length and order.
    for (int i = 0; i < meterScaleTexts.size(); ++i)
        g.drawText (meterScaleTexts[i],
                    juce::Rectangle<int> ((int)(meterX * (float)meterScalePositions[i]), trunc (W * 0.07),
                                          trunc (W * 0.1), trunc (W * 0.08 * 0.5)),
                    juce::Justification (0), true);
}

template <typename Module> void ModulePanel<Module>::resized()
{
    const auto W = (double)getWidth();
    const auto H = (double)getHeight();
    // For a 345-pixel-wide panel: e = 41.4 and f = 345 - 45.54 = 299.46.
    const auto e = W * 0.12;
    const auto f = W - e * 1.1;
    const auto& record = Module::record();
    const auto& factors = record.factors;

    // At 345 x 280: x = (int)110.8 = 110, y = (int)27.6 = 27, width = 148, height = 5.
    moduleMeter.setBounds (trunc (W * 0.3 * 1.071), trunc (H * 0.058 * 1.7), trunc (W * 0.43), trunc (H * 0.018));
    bypassButton.setBounds (trunc (f * 0.13), trunc (H * 0.01 * 0.14), trunc (W * 0.1), trunc (e * 0.4));
    saverToggle.setBounds (trunc (f * 0.2), trunc (H * 0.01 * 35), trunc (e * 1.5), trunc (e * 0.5 * 1.5));
    presetBrowser.setBounds (trunc ((W * 0.08 * 0.5 * 2.6 + W * 0.3) / factors.presetDivisor), trunc (H * 0.01 * 0.12),
                             trunc (e * factors.presetWidth), trunc (e * 0.5 * 1.4));
    // The advanced toggle is placed from the browser's right edge, so the browser must get its
    // bounds first.
    const auto p = presetBrowser.getBounds();
    advancedToggle.setBounds (trunc ((p.getX() + p.getWidth()) * factors.advancedX),
                              trunc (H * 0.01 * factors.advancedY), trunc (e * 1.3), trunc (e * 0.5 * 1.2));

    // This m is the same 22 % of width that KnobSizes uses, so label gaps scale with the knobs.
    const auto m = W * 0.22;
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto k = record.knobBounds (i, W, H);
        if (k.isEmpty())
            continue;
        knobs[(size_t)i].setBounds (k);
        // The caption sits m x gap below the knob and is 20 % of m tall.
        knobLabels[(size_t)i].setBounds (k.getX(), trunc (k.getY() + k.getHeight() + m * factors.nameLabelGap),
                                         k.getWidth(), trunc (m * 0.2));
        // fitCaption reads the label's height, so it must run after setBounds.
        fitCaption (knobLabels[(size_t)i], 14.0f);
    }

    if (record.hasKnee())
    {
        kneeButton.setBounds (record.kneeButtonBounds (W, H));
        kneeLabel.setBounds (record.kneeLabelBounds (W, H));
        fitCaption (kneeLabel, 14.0f);
        // The caption's place reaches up under the switch: its text starts below the switch.
        kneeLabel.setBorderSize (
            { juce::jlimit (0, kneeLabel.getHeight(), kneeButton.getBottom() - kneeLabel.getY()), 0, 0, 0 });
        kneeLabel.setJustificationType (juce::Justification::centredTop);
    }

    const auto a = record.amountBounds (W, H);
    amountKnob->setBounds (a);
    getAmountCaption().setBounds (record.captionBounds (W, H));

    const auto& specs = record.unitLabels;
    for (size_t i = 0; i < specs.size(); ++i)
    {
        auto* label = unitLabels[(int)i];
        if (specs[i].knob < 0)
        {
            // The percent label starts at the amount knob's left edge, 60 % down its height, and
            // is two thirds as wide.
            label->setBounds (a.getX(), trunc (a.getY() + a.getHeight() * 0.6), trunc (a.getWidth() * 0.67),
                              trunc (a.getHeight() * 0.2));
            continue;
        }
        const auto k = knobs[(size_t)specs[i].knob].getBounds();
        // A knob's unit label starts 70 % down the knob and is 20 % of its height.
        label->setBounds (k.getX(), trunc (k.getHeight() * 0.7 + k.getY()), k.getWidth(), trunc (k.getHeight() * 0.2));
    }
    // Runs once every label has its final bounds.
    for (auto* label : unitLabels)
        fitCaption (*label, 15.0f);
}

template <typename Module> void ModulePanel<Module>::fitCaption (juce::Label& label, float heightAt100)
{
    // The type grows and shrinks with the panel (345 pixels wide at 100%), never taller than the caption's place.
    const auto height = juce::jmin (heightAt100 * (float)getWidth() / 345.0f, (float)label.getHeight());
    // Clearing the border gives the text the label's full height. It also wipes the knee caption's
    // border, which resized sets again afterwards.
    label.setBorderSize ({});
    // The font never drops below 1 px, even in a label with no height.
    label.setFont (juce::Font (juce::jmax (1.0f, height), juce::Font::plain));
}

template <typename Module> bool ModulePanel<Module>::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    // Digit keys are reported as handled and go no further. Every other key passes on.
    return code >= '0' && code <= '9';
}

template <typename Module> void ModulePanel<Module>::mouseDown (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

template <typename Module> void ModulePanel<Module>::mouseUp (const juce::MouseEvent& event)
{
    // Both positions are in the desktop's logical coordinates: JUCE applies its global scale factor on the way
    // to the screen.
    juce::Desktop::setMousePosition (event.source.getLastMouseDownPosition().roundToInt());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The template bodies live in this file, so only these three modules can be used elsewhere.
template class ModulePanel<GatePanelModule>;
template class ModulePanel<CompressorPanelModule>;
template class ModulePanel<DeEsserPanelModule>;

} // namespace olvane
