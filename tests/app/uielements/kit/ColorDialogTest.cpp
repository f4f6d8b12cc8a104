// The kit dialog's message: the text with one "Ok", waited for, and left alone while it runs.
#include "uielements/kit/ColorDialog.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ColorDialogTell, ShowsTheTextWithOneOkWaitsForItAndLeavesARunningMessageAlone)
{
    QWidget screen;
    screen.resize(600, 400);
    screen.show();
    ColorDialog dialog(&screen);
    dialog.setHeader(QStringLiteral("Earlier header"));
    dialog.addButton(QStringLiteral("Yes"), ColorStyle::green());
    dialog.addButton(QStringLiteral("No"), ColorStyle::red());

    bool ranVisible = false;
    bool secondShown = true;
    QString textWhileRunning;
    QStringList labels;
    // A zero-delay timer fires only once an event loop runs, so the lambda sees the dialog while
    // the first tell is still waiting inside its own loop.
    QTimer::singleShot(0, &dialog, [&] {
        ranVisible = dialog.isRunning() && dialog.isVisible();
        for (const ColorDialogButton *button : dialog.buttons())
            labels.append(button->label);
        // A second tell during the run is expected to return false and to leave the shown text at
        // "First".
        secondShown = dialog.tell(QStringLiteral("Second"));
        textWhileRunning = dialog.text();
        // Ending the run with finish is what lets the waiting tell in the next statement return.
        dialog.finish(1);
    });
    // Returns only after the timer's finish(1), so the checks below read what the lambda recorded
    // mid-run.
    EXPECT_TRUE(dialog.tell(QStringLiteral("First")));

    EXPECT_TRUE(ranVisible);
    EXPECT_EQ(labels, QStringList{QStringLiteral("Ok")}) << "the earlier buttons are gone";
    ASSERT_EQ(dialog.buttons().size(), 1);
    EXPECT_EQ(dialog.buttons().first()->colors.regular, ColorStyle::light().regular);
    EXPECT_TRUE(dialog.header().isEmpty());
    EXPECT_FALSE(secondShown);
    EXPECT_EQ(textWhileRunning, QStringLiteral("First")) << "a running message stays as it is";
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
