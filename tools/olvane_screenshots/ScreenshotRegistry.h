#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The named states the screenshot program renders: each draws one picture that lands in
// OUTDIR/<area>/<state>.png. Galleries and screens add their states in their register functions
// (see ScreenshotMain.cpp for the list).
class ScreenshotRegistry
{
public:
    using Renderer = std::function<juce::Image()>;

    void add (const juce::String& area, const juce::String& state, Renderer render);

    // Renders every state into folder; returns the number that could not be drawn or written, and
    // appends "<area>/<state>.png <width> <height>" for each written picture to the manifest.
    int renderAll (const juce::File& folder, juce::StringArray& manifest) const;

private:
    struct Entry
    {
        juce::String area, state;
        Renderer render;
    };
    std::vector<Entry> entries;
};

// Paints a component (children included) into an image at its own size: the common renderer.
juce::Image snapshotOf (juce::Component&);

// Shows the component on the desktop while it exists, so that a state can put the mouse over a part
// of it (JUCE draws hovered controls only for a real mouse source).
class DesktopStage
{
public:
    explicit DesktopStage (juce::Component&);
    ~DesktopStage();

    // Moves the main mouse over the given point of the staged component.
    void hover (juce::Point<int> positionInComponent);

private:
    juce::Component& component;
};

void registerKitGallery (ScreenshotRegistry&);
void registerArtworkSheets (ScreenshotRegistry&);
void registerModulePanels (ScreenshotRegistry&);
void registerPresetBars (ScreenshotRegistry&);
void registerEqualizerShots (ScreenshotRegistry&);
void registerEditorScreens (ScreenshotRegistry&);
void registerLiveEditorScreens (ScreenshotRegistry&);
void registerSaveDialogScreens (ScreenshotRegistry&);
