// Test main of the program's suites: an isolated HOME, and a QApplication on Qt's offscreen
// platform. JUCE windows (the plug-in window) still reach the X server named by DISPLAY.
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testsupport::isolateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
