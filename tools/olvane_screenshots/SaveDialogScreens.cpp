// The preset save dialog in its three views and as the editor's failure notice, at the editor's 100% size
// (30% of 1280 × 640), and the one-knob setup window at 75% of the 100% editor's width and 45% of its height:
// all pages on the EQ page, the Gate page alone, and a field that holds no number.
#include "PresetScene.h"
#include "ScreenshotRegistry.h"

#include "presets/ParameterSaverWindow.h"
#include "presets/PresetSaveModal.h"

namespace
{
// 384 × 192 is 0.3 × 1280 by 0.3 × 640, and the setup window's 960 × 288 below is 0.75 × 1280 by
// 0.45 × 640.
constexpr int dialogWidth = 384, dialogHeight = 192;
constexpr int setupWidth = 960, setupHeight = 288;

// Each call builds its own dialog, so no state from one shot reaches the next. The size is set
// before show runs, and the picture is taken straight after it, with no message loop in between.
juce::Image saveDialog (const std::function<void (PresetSaveModal&)>& show)
{
    PresetSaveModal dialog;
    dialog.setSize (dialogWidth, dialogHeight);
    show (dialog);
    // Painted with no ground filled first, so any part of the dialog that paints nothing stays
    // transparent in the PNG.
    return snapshotOf (dialog);
}

// The window takes a processor, so a PresetScene supplies one whose preset folder lies under a
// temporary HOME. The scene and the window both live only until the picture is taken.
juce::Image setupWindow (const std::function<void (ParameterSaverWindow&)>& show)
{
    PresetScene scene;
    ParameterSaverWindow window (*scene.processor);
    window.setSize (setupWidth, setupHeight);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the EQ button's asynchronous click
    show (window);
    // A second 30 ms loop lets messages that show posts, such as the page buttons' clicks, arrive
    // before the snapshot.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    return snapshotOf (window);
}
} // namespace

void registerSaveDialogScreens (ScreenshotRegistry& registry)
{
    registry.add ("presets", "save_name",
                  []
                  {
                      return saveDialog (
                          [] (PresetSaveModal& dialog)
                          {
                              dialog.reset();
                              // Setting the text without a notification keeps the editor's change
                              // listeners from running, so only the typed name changes.
                              dialog.nameInput.setText ("Warm Vox", juce::dontSendNotification);
                          });
                  });
    registry.add ("presets", "save_notice",
                  []
                  {
                      return saveDialog ([] (PresetSaveModal& dialog)
                                         { dialog.showNotice ("Preset with name \"Clear All\" can't be saved."); });
                  });
    registry.add ("presets", "save_question",
                  []
                  {
                      return saveDialog (
                          [] (PresetSaveModal& dialog)
                          { dialog.showQuestion ("Preset with name \"Warm Vox\" already exists. Overwrite it?"); });
                  });
    registry.add ("presets", "load_failure_notice",
                  []
                  {
                      return saveDialog (
                          [] (PresetSaveModal& dialog)
                          {
                              // The failure notice is the same dialog with its heading hidden, so
                              // this is the only call that differs from save_notice.
                              dialog.setHeadingShown (false);
                              dialog.showNotice ("Preset file \"Broken.xml\" holds no Olvane preset.");
                          });
                  });

    // The empty show leaves the window as it opens, which after the first loop is the EQ page.
    registry.add ("presets", "setup_all_pages_eq", [] { return setupWindow ([] (ParameterSaverWindow&) {}); });
    registry.add ("presets", "setup_single_gate",
                  []
                  {
                      return setupWindow (
                          [] (ParameterSaverWindow& window)
                          {
                              window.setSingleNodeView (1, "Gate");
                              // In JUCE, triggerClick posts the click to run later, so the Gate
                              // page only comes up during the dispatch loop that setupWindow runs
                              // after show.
                              window.pageButtons[SaverNodeIndex::gate]->triggerClick();
                          });
                  });
    registry.add ("presets", "setup_invalid_number",
                  []
                  {
                      return setupWindow (
                          [] (ParameterSaverWindow& window)
                          {
                              window.setSingleNodeView (1, "Gate");
                              window.pageButtons[SaverNodeIndex::gate]->triggerClick();
                              auto& gate = *window.pages[SaverNodeIndex::gate];
                              gate.toggles[2]->setToggleState (true, juce::dontSendNotification);
                              // "-" holds no number. Notifying synchronously makes the field's
                              // listeners act on it before this lambda returns, so the picture
                              // shows their response.
                              gate.getStartField ("GATE_THRESHOLD")->setText ("-", juce::sendNotificationSync);
                          });
                  });
}
