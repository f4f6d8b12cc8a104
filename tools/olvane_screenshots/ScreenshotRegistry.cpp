/*
 * ScreenshotRegistry keeps renderers in the order they are added, and renderAll runs each one in
 * turn, writing its image as a PNG under the output folder. Each written picture gets a manifest
 * line, and each failed one is counted instead. snapshotOf is the plain renderer that paints a
 * component at its own size. DesktopStage puts a component on the desktop for as long as it lives
 * and drives the main mouse through its peer, so hover states can be drawn.
 */
#include "ScreenshotRegistry.h"

void ScreenshotRegistry::add (const juce::String& area, const juce::String& state, Renderer render)
{
    entries.push_back ({ area, state, std::move (render) });
}

int ScreenshotRegistry::renderAll (const juce::File& folder, juce::StringArray& manifest) const
{
    int failures = 0;
    for (const auto& entry : entries)
    {
        const auto relativePath = entry.area + "/" + entry.state + ".png";
        // The renderer always runs first, so a state that draws nothing still needs its folder,
        // and it still counts as a failure.
        const auto image = entry.render();
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // The old file is deleted first because a JUCE FileOutputStream opened on an existing file
        // writes after its end, which would leave the old picture's bytes in front.
        file.deleteFile();

        juce::PNGImageFormat png;
        std::unique_ptr<juce::FileOutputStream> out (file.createOutputStream());
        if (!image.isValid() || out == nullptr || !png.writeImageToStream (image, *out))
        {
            std::cerr << "cannot render " << relativePath << "\n";
            ++failures;
            // A failed state gets no manifest line, so the manifest lists only pictures that were
            // written.
            continue;
        }
        // For a 384 × 192 save dialog the line reads "presets/save_name.png 384 192".
        manifest.add (relativePath + " " + juce::String (image.getWidth()) + " " + juce::String (image.getHeight()));
    }
    return failures;
}

juce::Image snapshotOf (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

DesktopStage::DesktopStage (juce::Component& componentToStage) : component (componentToStage)
{
    component.setTopLeftPosition (40, 40);
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    component.setVisible (true);
}

DesktopStage::~DesktopStage()
{
    if (auto* peer = component.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -100.0f, -100.0f }, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    component.removeFromDesktop();
}

void DesktopStage::hover (juce::Point<int> position)
{
    // Without a peer, that is when the component is not on the desktop, hover does nothing.
    if (auto* peer = component.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}
