// Test main of the plug-in's suites: an isolated HOME and a JUCE message manager owned by
// the main thread, as a host provides one.
#include "editor/EditorMessages.h"
#include "support/TestEnvironment.h"
#include "x11/WindowManagerAtoms.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testsupport::isolateHome();
    internWindowManagerAtoms();
    ignoreErrorsAboutVanishedWindows();
    ::testing::InitGoogleTest(&argc, argv);
    // An action message the editor does not know fails the test that sent it.
    EditorMessages::unknownMessageHandler() = [](const juce::String &message) {
        ADD_FAILURE() << "unknown action message \"" << message.toStdString() << '"';
    };
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    testsupport::letOtherThreadsEnd();
    return result;
}
