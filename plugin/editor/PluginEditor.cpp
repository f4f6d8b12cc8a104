/*
 * Builds the editor's children, lays them out as fractions of the window's size, and switches
 * between the Easy and Pro views. The constructor wires every child, listener and attachment, then
 * shows the view stored in the processor's isOn flag. setProMode changes only visibility and the
 * background, while resized places everything and updates the looks' scale and the size menu's
 * text. A 33 ms timer copies the processor's input and output levels into the shown view's level
 * meters, and in Easy view the module meters too. The processor's change broadcasts resync the
 * mode buttons or refresh the saver window, and the size menu drives setWindowScale, which stores
 * its index in the processor and resizes through setEditorSize.
 */
#include "editor/PluginEditor.h"

#include "OlvaneData.h"
#include "editor/Colours.h"

#include <cmath>

namespace
{
// A proportion of the window in whole pixels, truncated toward zero.
int px (double value)
{
    // Truncation means 0.3 * 1280 = 384.0 gives 384 and 0.294 * 640 = 188.16 gives 188; a negative
    // value moves up toward zero.
    return (int)value;
}

// Decodes the embedded SVG into a new Drawable on each call, and the caller owns the result.
std::unique_ptr<juce::Drawable> informationIcon()
{
    return juce::Drawable::createFromImageData (OlvaneData::info_icon_svg, (size_t)OlvaneData::info_icon_svgSize);
}

// The Saver toggle's picture: the on or off PNG, taken through ImageCache so that repeated loads
// share one decoded image.
std::unique_ptr<juce::Drawable> saverPicture (bool on)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (
        on ? juce::ImageCache::getFromMemory (OlvaneData::saver_on_png, OlvaneData::saver_on_pngSize)
           : juce::ImageCache::getFromMemory (OlvaneData::saver_off_png, OlvaneData::saver_off_pngSize));
    return drawable;
}

// The meter reading of a level that changed, repainting the meter only then.
template <typename Meter> void showLevel (Meter& meter, float level)
{
    // The float comparison is exact, so any change repaints and a steady level costs no repaint on
    // the 33 ms tick.
    if (meter.level != level)
    {
        meter.level = level;
        meter.repaint();
    }
}
} // namespace

OlvaneAudioProcessorEditor::OlvaneAudioProcessorEditor (OlvaneAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor), audioProcessor (processor)
{
    controlModeLabel.setName ({});

    // The module panels and the spectrum, in the editor's look.
    gateEditor = std::make_unique<GateEditor> (audioProcessor);
    compressorEditor = std::make_unique<CompressorEditor> (audioProcessor);
    deEsserEditor = std::make_unique<DeEsserEditor> (audioProcessor);
    equalizerEditor = std::make_unique<EqualizerEditor> (audioProcessor);
    // The panels get panelLook before they are shown, and the header's member order keeps
    // panelLook alive longer than they are.
    for (juce::Component* panel : { (juce::Component*)gateEditor.get(), (juce::Component*)compressorEditor.get(),
                                    (juce::Component*)deEsserEditor.get(), (juce::Component*)equalizerEditor.get() })
        panel->setLookAndFeel (&panelLook);
    // Per the header's note on member order, each ScopedAttachment ends before the objects it
    // names; the equaliser panel gets none here.
    attachments.emplace_back (*gateEditor, *this);
    attachments.emplace_back (*compressorEditor, *this);
    attachments.emplace_back (*deEsserEditor, *this);

    spectrum = std::make_unique<SpectrumComponent> (audioProcessor, audioProcessor.analyser);
    spectrum->setLookAndFeel (&panelLook);
    addAndMakeVisible (*spectrum);

    attachments.emplace_back (*this, panelLook);
    // Every meter paints its whole area, so a tick repaints the meter and not the background under it.
    for (auto& meter : levelMeters)
    {
        meter.setOpaque (true);
        addAndMakeVisible (meter);
    }
    // Ticks at about 30 Hz (1000 / 33); on each tick timerCallback reads the processor's levels.
    startTimer (meterIntervalMs);

    // The macro knob.
    if (audioProcessor.apvts.getParameter (ParameterId::olvane) != nullptr)
        macroKnobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.apvts, ParameterId::olvane, macroKnob);
    macroKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // An interval of 0 makes the range continuous, and a double click returns the knob to 0.
    macroKnob.setRange (0.0, 1.0, 0.0);
    macroKnob.setDoubleClickReturnValue (true, 0.0);
    macroKnob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    macroKnob.setLookAndFeel (&macroKnobLook);

    // The output knob.
    if (auto* volume = audioProcessor.apvts.getParameter (ParameterId::volumeKnob))
    {
        volumeKnobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.apvts, ParameterId::volumeKnob, volumeKnob);
        // convertFrom0to1 maps the parameter's normalised value back to its real range, so the
        // knob starts at the current level without notifying anyone.
        volumeKnob.setValue (volume->convertFrom0to1 (volume->getValue()), juce::dontSendNotification);
    }
    volumeKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    volumeKnob.setVelocityBasedMode (false);
    // JUCE measures angles clockwise from the top, so the sweep starts at the bottom and turns
    // 1.99π, just under a full circle; true stops a drag at the ends.
    volumeKnob.setRotaryParameters (juce::MathConstants<float>::pi, 2.99f * juce::MathConstants<float>::pi, true);
    volumeKnob.setLookAndFeel (&volumeLook);
    volumeKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The value bubble, parented to the editor, is the knob's only readout because NoTextBox
    // removes the text box; it shows the " dB" suffix.
    volumeKnob.setPopupDisplayEnabled (true, false, this, 2000);
    volumeKnob.setDoubleClickReturnValue (true, 0.0);
    volumeKnob.setTextValueSuffix (" dB");
    addAndMakeVisible (volumeKnob);

    addAndMakeVisible (presetBrowser);
    attachments.emplace_back (presetBrowser, *this);

    // The mode buttons: a radio pair whose clicks go through setProMode.
    for (auto* button : { &easyButton, &proButton })
    {
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (OlvaneColours::green));
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (OlvaneColours::transparentBlack));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (OlvaneColours::transparentBlack));
        button->setClickingTogglesState (true);
    }
    easyButton.setButtonText ("Easy");
    proButton.setButtonText ("Pro");
    // Easy's toggle state is inverted to get the pro flag, and isOn keeps that flag for
    // timerCallback and for the next editor.
    easyButton.onClick = [this]
    {
        const auto pro = !easyButton.getToggleState();
        setProMode (pro);
        audioProcessor.isOn = pro;
    };
    proButton.onClick = [this]
    {
        const auto pro = proButton.getToggleState();
        setProMode (pro);
        audioProcessor.isOn = pro;
        // Re-lays out so the output knob moves to its Pro position, 0.875 W by 0.71 H.
        resized();
    };
    // Radio group 1000 makes the pair exclusive, and always-on-top keeps both above the panels and
    // the spectrum.
    for (auto* button : { &easyButton, &proButton })
    {
        addAndMakeVisible (*button);
        button->setAlwaysOnTop (true);
        button->setRadioGroupId (1000);
    }

    addAndMakeVisible (controlModeLabel);
    controlModeLabel.setLookAndFeel (&labelLook);
    controlModeLabel.setText ("Control Mode", juce::dontSendNotification);
    controlModeLabel.setJustificationType (juce::Justification::centred);
    controlModeLabel.setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::knobTrackGrey));
    // The caption's strip is 0.06 W by 0.02 H: no inner border, and letters may narrow to fit.
    controlModeLabel.setBorderSize ({});
    controlModeLabel.setMinimumHorizontalScale (0.5f);

    addAndMakeVisible (macroKnob);

    // DrawableButton keeps its own copies of the images, so the icon can be released when the
    // constructor ends.
    const auto icon = informationIcon();
    infoButton.setImages (icon.get());
    infoButton.setBroughtToFrontOnMouseClick (true);
    // addChildComponent adds the dialog hidden; this button only makes it visible.
    infoButton.onClick = [this] { aboutDialog.setVisible (true); };
    addAndMakeVisible (infoButton);
    addChildComponent (aboutDialog);

    // Through these attachments the processor's three broadcasters reach changeListenerCallback.
    for (auto* broadcaster : { &audioProcessor.moduleChangedBroadcaster, &audioProcessor.presetChangedBroadcaster,
                               &audioProcessor.stateChangedBroadcaster })
        attachments.emplace_back (*broadcaster, *this);
    attachments.emplace_back (parameterSaverWindow, *this);
    for (auto* page : parameterSaverWindow.pages)
        attachments.emplace_back (*page, *this);

    setSaverToggleProps();

    addAndMakeVisible (*gateEditor);
    addAndMakeVisible (*deEsserEditor);
    addAndMakeVisible (*equalizerEditor);
    addAndMakeVisible (*compressorEditor);

    // The four module meters are owned by moduleMeters; resized gives index 2 no bounds.
    for (int i = 0; i < numModuleMeters; ++i)
    {
        auto* meter = moduleMeters.add (new Gui::horizanmeter());
        meter->setOpaque (true);
        meter->level = 0.0f;
        addAndMakeVisible (meter);
    }

    (audioProcessor.isOn ? proButton : easyButton).triggerClick();
    setProMode (audioProcessor.isOn);

    // Pairs each of the five save dialogs with the message set as its settings message, then
    // registers it.
    const std::pair<PresetSaveModal*, const char*> dialogs[]
        = { { &mainPresetModal, EditorMessages::openParamSaver },
            { &gatePresetModal, EditorMessages::gatePage },
            { &deEsserPresetModal, EditorMessages::deEsserPage },
            { &eqPresetModal, EditorMessages::eqPage },
            { &compressorPresetModal, EditorMessages::compressorPage } };
    for (const auto& [dialog, settingsMessage] : dialogs)
    {
        addPresetModal (*dialog);
        dialog->setSettingsMessage (settingsMessage);
    }

    for (auto* browser : modulePresetBrowsers())
        attachments.emplace_back (*browser, *this);

    setPresetModalButtons();
    // The bars report files they could not use; the editor shows the text.
    presetBrowser.onFailure = [this] (const juce::String& text) { showPresetFailure (text); };
    for (auto* browser : modulePresetBrowsers())
        browser->onFailure = [this] (const juce::String& text) { showPresetFailure (text); };

    // Added hidden; setProMode and the Saver toggle decide when it shows.
    addChildComponent (parameterSaverWindow);
    parameterSaverWindow.setVisible (false);

    // Both views' backgrounds are loaded once; getScaledBackground picks one by the Easy button's
    // state.
    easyBackground
        = juce::ImageCache::getFromMemory (OlvaneData::easy_background_png, OlvaneData::easy_background_pngSize);
    proBackground
        = juce::ImageCache::getFromMemory (OlvaneData::pro_background_png, OlvaneData::pro_background_pngSize);

    // The whole window is painted by the background, so nothing behind it needs drawing.
    setOpaque (true);
    // The size stays fixed until the menu's asynchronous notification reaches setWindowScale,
    // whose setEditorSize makes the window resizable within limits.
    setResizable (false, false);

    setWindowSizeMenuPropsAndUpdateFromState();
    // The preset bars scan their folders when a menu opens, so a large folder does not slow the opening.
}

void OlvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The cached image already has the window's size, so paint does no resampling.
    g.drawImageAt (getScaledBackground(), 0, 0);
}

const juce::Image& OlvaneAudioProcessorEditor::getScaledBackground()
{
    // The cache is rebuilt only when this choice of picture or the window's size changes.
    const auto& source = easyButton.getToggleState() ? easyBackground : proBackground;
    if (scaledBackgroundSource != &source || scaledBackground.getWidth() != getWidth()
        || scaledBackground.getHeight() != getHeight())
    {
        // One stretch of the 4096 x 2400 picture to the window would sample only some of its rows and columns,
        // and thin strokes (the meter scales' minus signs) would vanish: it is halved first, each half averaging
        // its pixels, while it is at least twice the window's size.
        auto reduced = source;
        // At 896 x 448 the picture halves twice, to 2048 x 1200 and then 1024 x 600, before one
        // stretch; at 1280 x 640 it halves once, because 2048 < 2 * 1280.
        while (reduced.getWidth() >= 2 * getWidth() && reduced.getHeight() >= 2 * getHeight())
            reduced = reduced.rescaled (reduced.getWidth() / 2, reduced.getHeight() / 2,
                                        juce::Graphics::highResamplingQuality);
        scaledBackground
            = juce::Image (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
        juce::Graphics g (scaledBackground);
        g.drawImage (reduced, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        // easyBackground and proBackground are members, so this address stays valid for the
        // editor's life.
        scaledBackgroundSource = &source;
    }
    return scaledBackground;
}

void OlvaneAudioProcessorEditor::resized()
{
    // W and H are for fractions, and Wi and Hi for whole-pixel sums; at the 100% size W = 1280 and
    // H = 640.
    const auto W = (double)getWidth();
    const auto H = (double)getHeight();
    const auto Wi = getWidth();
    const auto Hi = getHeight();

    // A square knob 0.3 W wide, sized from W in both directions: at 1280 x 640 it is 384 pixels at
    // (448, 153).
    macroKnob.setBounds (px ((W - 0.3 * W) * 0.5), px ((H - 0.3 * W) * 0.5 + 0.02 * W), px (0.3 * W), px (0.3 * W));

    const auto k = px (0.058 * W);
    // The output knob sits higher in the Pro view; its side k is 74 pixels at W = 1280.
    if (proButton.getToggleState())
        volumeKnob.setBounds (px (0.875 * W), px (0.71 * H), k, k);
    else
        volumeKnob.setBounds (px (0.877 * W), px (0.77 * H), k, k);

    // Gate, compressor and de-esser meters in a row; the equaliser's stays without bounds.
    const auto meterWidth = px (0.12 * W);
    const auto meterHeight = px (0.008 * H);
    moduleMeters[0]->setBounds (px (0.249 * W), px (0.91 * H), meterWidth, meterHeight);
    // The meters step by 1.6 meter widths: at 1280 x 640 they start at x = 318, 564 and 810, each
    // 153 wide and 5 high.
    moduleMeters[3]->setBounds (px (0.249 * W + 1.6 * 0.12 * W), px (0.91 * H), meterWidth, meterHeight);
    moduleMeters[1]->setBounds (px (0.249 * W + 2 * 1.6 * 0.12 * W), px (0.91 * H), meterWidth, meterHeight);

    const auto levelWidth = px (0.003 * W);
    const auto levelHeight = px (0.4 * H);
    // The input pairs sit near the left edge and the output pairs near the right; Easy meters
    // start at 0.294 H and Pro ones at 1.98 times that, so at 1280 x 640 meter 0 is 3 by 256 at
    // (111, 188).
    const double levelX[numLevelMeters] = { 0.087, 0.093, 0.908, 0.902, 0.025, 0.031, 0.976, 0.97 };
    for (int i = 0; i < numLevelMeters; ++i)
        levelMeters[(size_t)i].setBounds (px (levelX[i] * W), px (i < 4 ? 0.294 * H : 1.98 * (0.294 * H)), levelWidth,
                                          levelHeight);

    presetBrowser.setBounds (px (0.42 * W - 0.15 * 0.16 * W), px (0.2 * 0.05 * H), px (1.2 * 0.16 * W), px (0.05 * H));
    windowSizeMenu.setBounds (px (1.06 * W - 0.1 * W), px (0.1 * 0.05 * H), px (0.75 * 0.1 * W), px (0.05 * H));
    easyButton.setBounds (px (0.038 * 0.97 * W), px (0.48 * 0.05 * H), px (0.1 * W / 2.6), px (0.03 * H));
    proButton.setBounds (px (0.068 * 0.97 * W), px (0.48 * 0.05 * H), px (0.1 * W / 2.9), px (0.03 * H));

    // The spectrum spans the width, less 0.026 W on the left and 0.023 W on the right.
    spectrum->setBounds (px (0.026 * W), px (0.14 * H), px (W - 0.026 * W - 0.023 * W), px (0.402 * H));

    // S is both the panels' top and their height; each panel starts at the previous one's right
    // edge, so rounding leaves no gaps.
    const auto S = px (0.6 * H);
    const auto U = px (0.27 * W);
    gateEditor->setBounds (px (0.03 * W), S, U, S);
    compressorEditor->setBounds (gateEditor->getRight(), S, U, S);
    deEsserEditor->setBounds (compressorEditor->getRight(), S, U, S);
    equalizerEditor->setBounds (px (0.01 * W), px (1.75 * 0.05 * H), px (0.99 * W), px (0.05 * H));

    // The about dialog is centred in the window inset by 2 pixels, half as wide and three quarters
    // as high: 638 x 477 at (321, 82) at 1280 x 640. jmax keeps the inset sizes from going
    // negative.
    const auto Wr = juce::jmax (Wi - 4, 0);
    const auto Hr = juce::jmax (Hi - 4, 0);
    const auto aboutHeight = (int)(0.75f * (float)Hr);
    aboutDialog.setBounds (2 + Wr / 2 - (Wr / 2) / 2, 2 + Hr / 2 - aboutHeight / 2, Wr / 2, aboutHeight);

    parameterSaverWindow.setBounds ((Wi - px (0.75 * W)) / 2, px (0.25 * H), px (0.75 * W), px (0.45 * H));
    // The save dialogs and the failure notice share one centred box, 0.3 W by 0.3 H: 384 x 192 at
    // (448, 224) at the 100% size.
    const juce::Rectangle<int> dialogArea ((Wi - px (0.3 * W)) / 2, (Hi - px (0.3 * H)) / 2, px (0.3 * W),
                                           px (0.3 * H));
    for (auto* dialog : presetModals())
        dialog->setBounds (dialogArea);
    failureNotice.setBounds (dialogArea);

    infoButton.setBounds (px (0.01 * W), px (0.0015 * W), px (0.5 * 0.058 * W), px (0.45 * 0.058 * W / 1.1));
    saverToggle.setBounds (px (0.22 * W / 0.9), px (0.46 * H), px (1.3 * 0.08 * W), px (1.3 * 0.5 * 0.058 * W));
    controlModeLabel.setBounds (px (0.0382 * W), px (0.08 * 0.05 * H), px (0.06 * W), px (0.02 * H));

    // The scale is measured against 1024 x 600 and the smaller axis wins: 1280 x 640 gives min
    // (1.25, 1.067) = 1.067.
    const auto uiScale = juce::jmin ((float)Wi / 1024.0f, (float)Hi / 600.0f);
    labelLook.uiScale = uiScale;
    panelLook.uiScale = uiScale;

    // Keeps the menu's text in step with a size set by the host or a corner drag, as well as one
    // set by the menu.
    showWindowSizeInMenu();

    // A window that grows asks JUCE for its repaint before its peer has taken the new size, so that request
    // covers only the old area: the rest would wait for the X server's expose event.
    repaint();
}

void OlvaneAudioProcessorEditor::timerCallback()
{
    // Listed in the order a view's four meters take them: input left, input right, output left,
    // output right.
    const float levels[]
        = { audioProcessor.inputLevelLeft.getCurrentValue(), audioProcessor.inputLevelRight.getCurrentValue(),
            audioProcessor.outputLevelLeft.getCurrentValue(), audioProcessor.outputLevelRight.getCurrentValue() };
    const auto stereo = audioProcessor.getTotalNumOutputChannels() == 2;

    // The pro meters are 4 to 7, the easy ones 0 to 3; the right-hand ones show only for two channels.
    const auto first = audioProcessor.isOn ? 4 : 0;
    for (int i = 0; i < 4; ++i)
        showLevel (levelMeters[(size_t)(first + i)], levels[i]);
    // Setting visibility on every tick follows a change in the output channel count without
    // another hook.
    levelMeters[(size_t)first + 1].setVisible (stereo);
    levelMeters[(size_t)first + 3].setVisible (stereo);

    // Module meters are hidden in Pro, so only Easy updates them.
    if (audioProcessor.isOn)
        return;

    for (int i = 0; i < numModuleMeters; ++i)
    {
        auto* module = audioProcessor.getModuleProcessor (i);
        // A missing module leaves its meter at its last reading.
        if (module == nullptr)
            continue;
        showLevel (*moduleMeters[i], olvane::moduleMeterReading (module->bypassed.load(), module->getMeterValue()));
    }
}

void OlvaneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &audioProcessor.stateChangedBroadcaster)
    {
        // After a state reload the buttons take the restored isOn without notification, so their
        // onClick does not write isOn back; setProMode then shows the matching view.
        audioProcessor.refreshAll();
        easyButton.setToggleState (!audioProcessor.isOn, juce::dontSendNotification);
        proButton.setToggleState (audioProcessor.isOn, juce::dontSendNotification);
        setProMode (audioProcessor.isOn);
    }
    else if (source == &audioProcessor.moduleChangedBroadcaster || source == &audioProcessor.presetChangedBroadcaster)
    {
        // Module and preset changes only rebuild the saver window's nodes from the processor.
        parameterSaverWindow.refreshNodes (audioProcessor);
    }
}

juce::Slider* OlvaneAudioProcessorEditor::getGateKnobForParameter (const juce::String& parameterId)
{
    // Each of the three lookups forwards to the panel that holds the knob.
    return gateEditor->getKnobForParameter (parameterId);
}

juce::Slider* OlvaneAudioProcessorEditor::getDeEsserKnobForParameter (const juce::String& parameterId)
{
    return deEsserEditor->getKnobForParameter (parameterId);
}

juce::Slider* OlvaneAudioProcessorEditor::getCompressorKnobForParameter (const juce::String& parameterId)
{
    return compressorEditor->getKnobForParameter (parameterId);
}

void OlvaneAudioProcessorEditor::setProMode (bool pro)
{
    // The spectrum's timer runs only while it is shown, so the Easy view does no spectrum work.
    spectrum->setVisible (pro);
    if (pro)
        spectrum->startTimer (SpectrumComponent::timerIntervalMs);
    else
        spectrum->stopTimer();

    for (juce::Component* panel : { (juce::Component*)gateEditor.get(), (juce::Component*)compressorEditor.get(),
                                    (juce::Component*)deEsserEditor.get(), (juce::Component*)equalizerEditor.get() })
        panel->setVisible (pro);

    // Easy shows the macro knob and meters 0 to 3; Pro shows the panels and meters 4 to 7.
    macroKnob.setVisible (!pro);
    for (int i = 0; i < numLevelMeters; ++i)
        levelMeters[(size_t)i].setVisible ((i >= 4) == pro);

    // In Easy, exactly one of the Saver toggle and the saver window shows, chosen by the toggle's
    // state; Pro hides both.
    saverToggle.setVisible (!pro && !saverToggle.getToggleState());
    parameterSaverWindow.setVisible (!pro && saverToggle.getToggleState());
    for (auto* meter : moduleMeters)
        meter->setVisible (!pro);

    // Each view has its own background (captions, rings, meter scales): the whole window changes, not only the
    // children that appear or go.
    repaint();
}

void OlvaneAudioProcessorEditor::setWindowSizeMenuPropsAndUpdateFromState()
{
    for (int i = 0; i < EditorScaleIndex::count; ++i)
        windowSizeMenu.addItem (EditorScaleIndex::menuTexts[(size_t)i], i + 1);
    windowSizeMenu.setTextWhenNothingSelected ("Window size selection");
    // The notification is asynchronous, so it arrives after onChange below is set and resizes the
    // window to the stored scale; an editorScale outside 0 to 4 matches no item.
    windowSizeMenu.setSelectedId (audioProcessor.editorScale + 1, juce::sendNotificationAsync);
    windowSizeMenu.setLookAndFeel (&panelLook);
    windowSizeMenu.onChange = [this]
    {
        // Only a listed size is a choice; the text of an unlisted one selects nothing.
        if (windowSizeMenu.getSelectedId() > 0)
            setWindowScale (windowSizeMenu.getSelectedId() - 1);
    };
    addAndMakeVisible (windowSizeMenu);
}

void OlvaneAudioProcessorEditor::showWindowSizeInMenu()
{
    // Guards calls that come before setWindowSizeMenuPropsAndUpdateFromState fills the menu.
    if (windowSizeMenu.getNumItems() == 0)
        return;
    for (int i = 0; i < EditorScaleIndex::count; ++i)
        if (getWidth() == (int)(float)(EditorScaleIndex::baseWidth * EditorScaleIndex::scales[(size_t)i]))
        {
            if (windowSizeMenu.getSelectedId() != i + 1)
                windowSizeMenu.setSelectedId (i + 1, juce::dontSendNotification);
            return;
        }
    // A size the menu does not list (a corner or a host resize) shows as its share of the 100% width.
    windowSizeMenu.setText (juce::String (juce::roundToInt (100.0 * getWidth() / EditorScaleIndex::baseWidth)) + "%",
                            juce::dontSendNotification);
}

void OlvaneAudioProcessorEditor::setWindowScale (int index)
{
    // An invalid index leaves the size alone but is still stored, so a later editor's menu selects
    // no item.
    if (EditorScaleIndex::isValid (index))
        setEditorSize (0, 0, *this, EditorScaleIndex::aspectRatio, EditorScaleIndex::scales[(size_t)index]);
    audioProcessor.editorScale = index;
}

void OlvaneAudioProcessorEditor::setEditorSize (int width, int height, juce::AudioProcessorEditor& editor,
                                                double aspect, double scale)
{
    editor.setResizable (true, true);
    // At scale 1.0 the window is 1280 x 640, with limits from 832 x 416 up to 2560 x 1280.
    const auto wb = (float)(EditorScaleIndex::baseWidth * scale);
    const auto hb = wb / (float)aspect;
    if (auto* constrainer = editor.getConstrainer())
        constrainer->setFixedAspectRatio (juce::jmax (aspect, 0.0));
    editor.setResizeLimits (px (0.65 * wb), px (0.65 * hb), px (2.0 * wb), px (2.0 * hb));
    // A width of 0 asks for the scale's own size, and the height is then ignored.
    if (width != 0)
        editor.setSize (width, height);
    else
        editor.setSize ((int)wb, (int)hb);
}

void OlvaneAudioProcessorEditor::setSaverToggleProps()
{
    // setImages keeps its own copies, so these drawables can go when the function ends; off is the
    // normal image and on is the image while toggled on.
    const auto off = saverPicture (false);
    const auto on = saverPicture (true);
    saverToggle.setImages (off.get(), nullptr, nullptr, nullptr, on.get());
    saverToggle.setClickingTogglesState (true);
    saverToggle.setButtonText ("Saver");
    addAndMakeVisible (saverToggle);
    saverToggle.onClick = [this] { onSaverToggleClicked(); };
}

void OlvaneAudioProcessorEditor::onSaverToggleClicked()
{
    // The nodes are rebuilt from the processor on each click, so the window opens on current
    // values.
    parameterSaverWindow.refreshNodes (audioProcessor);
    parameterSaverWindow.setSingleNodeView (0, {});
    parameterSaverWindow.setVisible (saverToggle.getToggleState());
    // Turning the toggle on shows the window and hides the toggle itself; resized then re-lays out
    // the children.
    saverToggle.setVisible (!saverToggle.getToggleState());
    resized();
}
