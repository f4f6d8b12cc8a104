// Test main of the program's suites: an isolated HOME, and a QApplication on Qt's offscreen
// platform. JUCE windows (the plug-in window) still reach the X server named by DISPLAY.
#include "engine/RealtimeFaults.h"
#include "support/TestEnvironment.h"
#include "uielements/base/MessageBus.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {
// What the audio callbacks mend in place must never have been needed, in any test.
class RealtimeFaultsStayAtZero : public ::testing::Environment
{
public:
    void TearDown() override
    {
        EXPECT_EQ(RealtimeFaults::carryResets.load(), 0) << "resampler carries reset";
    }
};
} // namespace

int main(int argc, char **argv)
{
    testsupport::isolateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new RealtimeFaultsStayAtZero);
    // A bus message with a misspelt command fails the test that sent it.
    mBus::setUnknownCommandHandler([](const QString &command) {
        ADD_FAILURE() << "unknown bus command \"" << command.toStdString() << '"';
    });
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    testsupport::letOtherThreadsEnd();
    return result;
}
