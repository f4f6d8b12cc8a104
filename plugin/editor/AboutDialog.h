#pragma once

#include "editor/ButtonLooks.h"
#include "editor/Colours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about box inside the editor window: the version, the maker's legal notice and a link to the support
// page, with a close cross in the top-right corner. The editor gives it its bounds and shows it.
class AboutDialog : public juce::Component
{
public:
    static constexpr const char* versionCaption = "Version number: ";
    static constexpr const char* versionNumber = "1.0.34";
    static constexpr const char* linkTooltip = "Click to open the link";

    // Settings of the build (OLVANE_LEGAL_NOTICE, OLVANE_SUPPORT_URL, OLVANE_SUPPORT_LINK_TEXT).
    static juce::String getLegalNotice();
    static juce::URL getSupportUrl();
    static juce::String getSupportLinkText();

    AboutDialog();
    ~AboutDialog() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The text font for the current height, and the rows it draws in: version, notice, link.
    juce::Font getTextFont() const;
    juce::Rectangle<int> getVersionArea() const;
    juce::Rectangle<int> getNoticeArea() const;

    juce::ShapeButton& getCloseButton() { return closeButton; }
    juce::HyperlinkButton& getSupportLink() { return *supportLink; }

private:
    juce::ShapeButton closeButton { "Close", juce::Colour (OlvaneColours::whiteSmoke),
                                    juce::Colour (OlvaneColours::withAlpha (OlvaneColours::white, 0x33)),
                                    juce::Colour (OlvaneColours::withAlpha (OlvaneColours::red, 0x66)) };
    std::unique_ptr<juce::HyperlinkButton> supportLink;
    CustomLookAndFeel buttonLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialog)
};
