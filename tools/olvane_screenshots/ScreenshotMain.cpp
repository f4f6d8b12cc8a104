// Renders the Olvane plug-in's kit and screens in fixed named states into OUTDIR/<area>/<state>.png,
// and lists them with their sizes in OUTDIR/olvane-manifest.txt. Run it under an X server
// (tools/screenshots.sh starts Xvfb).
//
//   build/bin/OlvaneScreenshots OUTDIR

#include "ScreenshotRegistry.h"

#include "editor/EmbeddedFonts.h"
#include "x11/WindowManagerAtoms.h"

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: OlvaneScreenshots OUTDIR\n";
        return 2;
    }

    // The panels' states run real processors, which make their preset folders under the user's Documents:
    // give them a throwaway home.
    struct ThrowawayHome
    {
        ThrowawayHome()
        {
            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            unsetenv ("XDG_CONFIG_HOME");
        }
        ~ThrowawayHome() { folder.deleteRecursively(); }
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("olvane-screenshots-home", {}, false);
    };
    const ThrowawayHome home;

    internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const SharedDefaultLook defaultLook;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    ScreenshotRegistry registry;
    registerKitGallery (registry);
    registerArtworkSheets (registry);
    registerModulePanels (registry);
    registerPresetBars (registry);
    registerEqualizerShots (registry);
    registerEditorScreens (registry);
    registerLiveEditorScreens (registry);
    registerSaveDialogScreens (registry);

    juce::StringArray manifest;
    const auto failures = registry.renderAll (folder, manifest);
    folder.getChildFile ("olvane-manifest.txt").replaceWithText (manifest.joinIntoString ("\n") + "\n");
    std::cout << manifest.size() << " plug-in screenshots in " << folder.getFullPathName() << "\n";
    return failures == 0 ? 0 : 1;
}
