/*
 * Implements the about box's drawing and layout. The legal notice, support address and link text
 * come from build macros, with the fallbacks below used only when the build leaves them undefined.
 * The constructor wires the close cross and the support link to one shared look-and-feel; paint
 * draws the version and notice rows, and resized places the cross and the link. All three text
 * rows derive from a font whose size follows the component's height, so the layout scales with
 * whatever bounds the editor gives.
 */
#include "editor/AboutDialog.h"

#ifndef OLVANE_LEGAL_NOTICE
#define OLVANE_LEGAL_NOTICE "Copyright 2026 Tovalo Plug-ins"
#endif
#ifndef OLVANE_SUPPORT_URL
#define OLVANE_SUPPORT_URL "https://support.example.com/olvane"
#endif
#ifndef OLVANE_SUPPORT_LINK_TEXT
#define OLVANE_SUPPORT_LINK_TEXT "support.example.com/olvane"
#endif

namespace
{
const juce::Colour outlineAndTextColour { OlvaneColours::greyC6 };
}

juce::String AboutDialog::getLegalNotice()
{
    return juce::String::fromUTF8 (OLVANE_LEGAL_NOTICE);
}

juce::URL AboutDialog::getSupportUrl()
{
    return juce::URL (juce::String::fromUTF8 (OLVANE_SUPPORT_URL));
}

juce::String AboutDialog::getSupportLinkText()
{
    return juce::String::fromUTF8 (OLVANE_SUPPORT_LINK_TEXT);
}

AboutDialog::AboutDialog()
{
    closeButton.setShape (juce::LookAndFeel_V4().getCrossShape (1.0f), false, false, false);
    // Closing only hides the dialog, so the same component can be shown again later.
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    supportLink = std::make_unique<juce::HyperlinkButton> (getSupportLinkText(), getSupportUrl());
    supportLink->setTooltip (linkTooltip);
    addAndMakeVisible (*supportLink);

    // Both buttons use the member look, which is declared after them and so destroyed before them;
    // the destructor must detach them first.
    supportLink->setLookAndFeel (&buttonLook);
    closeButton.setLookAndFeel (&buttonLook);

    setAlwaysOnTop (true);
}

AboutDialog::~AboutDialog()
{
    supportLink->setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
}

juce::Font AboutDialog::getTextFont() const
{
    // The size is 6.5% of the component's height, so a 200-pixel-tall dialog gets a 13-point font.
    return juce::Font ("Futura", (float)(0.065 * getHeight()), juce::Font::plain);
}

juce::Rectangle<int> AboutDialog::getVersionArea() const
{
    const auto fh = getTextFont().getHeight();
    // The version row sits one and a half font heights plus 10 pixels above the middle: with
    // height 200 and font 13, y = 100 - 19.5 - 10 = 70 after truncation.
    const auto y1 = (int)((float)(getHeight() / 2) - 1.5f * fh - 10.0f);
    return { 0, y1, getWidth(), (int)fh };
}

juce::Rectangle<int> AboutDialog::getNoticeArea() const
{
    const auto fh = getTextFont().getHeight();
    const auto y1 = (float)getVersionArea().getY();
    // The notice starts one font height plus 10 pixels below the version row's top, so at 200
    // pixels tall it spans 93 to 106.
    return { 0, (int)(y1 + 10.0f + fh), getWidth(), (int)fh };
}

void AboutDialog::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (OlvaneColours::grey30));
    g.fillRoundedRectangle (bounds, 20.0f);

    g.setColour (outlineAndTextColour);
    // The half-pixel inset keeps the 1-pixel stroke inside the bounds, and jmax keeps the size
    // from going negative on bounds under one pixel.
    g.drawRoundedRectangle (
        { 0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f), juce::jmax (bounds.getHeight() - 1.0f, 0.0f) },
        20.0f, 1.0f);

    g.setFont (getTextFont());
    // The last argument makes text too wide for its row end with an ellipsis instead of spilling
    // outside the row.
    g.drawText (juce::String (versionCaption) + versionNumber, getVersionArea(), juce::Justification::centred, true);
    g.drawText (getLegalNotice(), getNoticeArea(), juce::Justification::centred, true);
}

void AboutDialog::resized()
{
    // The cross fills a square of up to 40 pixels, inset by 12 on each side, so it is 16 pixels in
    // a large dialog and shrinks to nothing at 24 pixels or less.
    const auto c = juce::jmin (getWidth(), 40);
    const auto r = juce::jmin (getHeight(), 40);
    closeButton.setBounds (getWidth() - c + 12, 12, juce::jmax (c - 24, 0), juce::jmax (r - 24, 0));

    // The link takes the text's font and the row under the notice.
    const auto font = getTextFont();
    const auto fh = font.getHeight();
    supportLink->setFont (font, false, juce::Justification::centred);
    // The link sits two font heights plus 20 pixels below the version row: at 200 pixels tall that
    // is 70 + 26 + 20 = 116, which leaves 10 pixels under the notice's end at 106.
    supportLink->setBounds (0, (int)(2.0f * fh + (float)getVersionArea().getY() + 20.0f), getWidth(), (int)fh);
}
