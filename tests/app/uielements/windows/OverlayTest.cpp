// The blocking overlay, the blockable windows and the close question.
#include "WindowTestSupport.h"

#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"

#include <QWheelEvent>

#include <memory>

using namespace windowgeometry;
using namespace windowtest;

namespace {

// Counts the mouse events that reach it.
class MouseRecorder : public QWidget
{
public:
    // Count of every mouse and wheel event delivered here; anything above 0 means an event got
    // past the overlay.
    int events = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++events; }
    void mouseReleaseEvent(QMouseEvent *) override { ++events; }
    void mouseMoveEvent(QMouseEvent *) override { ++events; }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++events; }
    void wheelEvent(QWheelEvent *) override { ++events; }
};

TEST(OverlayTest, FadeClampsTheIntensity)
{
    AppBlockingFrame overlay;
    // A new overlay has intensity 1 and is hidden.
    EXPECT_EQ(overlay.intensity, 1);
    EXPECT_FALSE(overlay.isVisibleTo(nullptr));
    struct Case
    {
        int given;
        int kept;
    };
    // fade keeps the intensity within 1 to 255: 0 and negatives become 1, values above 255 become
    // 255, values in range stay.
    for (const Case &c : {Case{0, 1}, Case{-40, 1}, Case{1, 1}, Case{100, 100}, Case{255, 255},
                          Case{256, 255}, Case{300, 255}}) {
        overlay.fade(c.given);
        EXPECT_EQ(overlay.intensity, c.kept) << c.given;
    }
}

TEST(OverlayTest, SwallowsTheMouseAndSignalsEachReleaseAndDoubleClick)
{
    MouseRecorder under;
    under.resize(200, 100);
    // The overlay is a child of the recorder, so any mouse event it left unaccepted would
    // propagate to the recorder and raise its count.
    auto *overlay = new AppBlockingFrame(&under);
    overlay->setGeometry(under.rect());
    under.show();
    // activate shows the overlay; the clicked connection is made only once it is visible.
    overlay->activate();
    ASSERT_TRUE(overlay->isVisible());
    int clicks = 0;
    QObject::connect(overlay, &AppBlockingFrame::clicked, [&] { ++clicks; });

    // Builds a mouse event at (10,10) and sends it straight to the overlay; moves carry no button,
    // the others the left button, with held as the buttons still down.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(10, 10), overlay->mapToGlobal(QPointF(10, 10)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseMove, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // A press, a move and a release make one click: only the release signals.
    EXPECT_EQ(clicks, 1);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // The double-click and the following release each signal, bringing the count from 1 to 3; the
    // press again does not.
    EXPECT_EQ(clicks, 3);
    QWheelEvent wheel(QPointF(10, 10), overlay->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(overlay, &wheel);
    // None of the mouse events nor the wheel reached the widget below, so the overlay accepts them
    // all.
    EXPECT_EQ(under.events, 0);

    overlay->deactivate();
    EXPECT_FALSE(overlay->isVisible());
}

TEST(OverlayTest, WindowAddedTwiceIsBlockedWhileTheOtherIsShownAsIfAddedOnce)
{
    AppCustomWindow main(nullptr, content(QSize(300, 200)), true);
    main.show();
    AppCustomWindow equaliser(main.content());
    // Adding the same window a second time must act as one addition.
    equaliser.addBlockableWindow(&main);
    equaliser.addBlockableWindow(&main);
    EXPECT_FALSE(main.isBlocked());

    // Showing the window holding the blockable list blocks each listed window and shows its
    // overlay; hiding it lifts both.
    equaliser.show();
    EXPECT_TRUE(main.isBlocked());
    EXPECT_TRUE(main.overlay()->isVisible());
    equaliser.hide();
    EXPECT_FALSE(main.isBlocked());
    EXPECT_FALSE(main.overlay()->isVisible());
    // Blocking is not counted: one unblock ends two blocks.
    main.setBlocked(true);
    main.setBlocked(true);
    main.setBlocked(false);
    EXPECT_FALSE(main.isBlocked());
}

class CloseQuestionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is created before the window and destroyed after it in TearDown, since closing
        // the window reads the settings.
        SettingsStore::createInstance();
        window = std::make_unique<AppCustomWindow>(nullptr, mainContent(), true);
        // With close handling on, close() goes through the question.
        window->setHandleClose(true);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        SettingsStore::destroyInstance();
    }
    void setAskClose(bool ask)
    {
        // Reads, changes and writes back the whole settings, so only the ask-on-close flag
        // differs.
        AppSettings settings = SettingsStore::loadAppSettings();
        settings.app_ask_close = ask;
        SettingsStore::saveAppSettings(settings);
    }

    std::unique_ptr<AppCustomWindow> window;
};

TEST_F(CloseQuestionTest, YesClosesNoAndNoAnswerKeepTheWindowOpen)
{
    QString header;
    QString text;
    QStringList labels;
    bool blocked = false;
    // The first callback records the open question's header, text, button labels and whether the
    // window is blocked with its overlay shown; the second answers No.
    whileRunning(
        [&] {
            ColorDialog *dialog = runningDialog();
            header = dialog->header();
            text = dialog->text();
            for (const ColorDialogButton *button : dialog->buttons())
                labels << button->label;
            blocked = window->isBlocked() && window->overlay()->isVisible();
        },
        [] { releaseDialogButton(QStringLiteral("No")); });
    // No keeps the window: close() returns false and it stays visible.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(header, QStringLiteral("Are you sure you want to close the application?"));
    EXPECT_EQ(text, QStringLiteral("Any ongoing streams will be interrupted."));
    EXPECT_EQ(labels, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_TRUE(blocked);
    // The block lasts only while the question is open.
    EXPECT_FALSE(window->isBlocked());

    // Yes lets close() succeed and hides the window.
    whileRunning(nullptr, [] { releaseDialogButton(QStringLiteral("Yes")); });
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());

    // Closing the box without an answer keeps the window too.
    window->show();
    whileRunning(nullptr, [] {
        // Ends the question with result 0, which is neither button.
        runningDialog()->finish(0);
        QTimer::singleShot(0, [] { answerStandardBox(QString()); });
    });
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CloseQuestionTest, NoQuestionWhenSwitchedOffOrNotHandled)
{
    // With the flag off, close() succeeds at once, so no callbacks are needed.
    setAskClose(false);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());

    setAskClose(true);
    window->show();
    // With handling off, the question is skipped even though the flag is on again.
    window->setHandleClose(false);
    EXPECT_TRUE(window->close());
}

TEST_F(CloseQuestionTest, CloseButtonAsksAndAWindowDeletedDuringTheQuestionIsLeftAlone)
{
    // The close button's release runs the question; deleting the window while it runs ends it.
    QPointer<AppCustomWindow> watched = window.get();
    whileRunning(nullptr, [&] { window.reset(); });
    // Releasing at the close button's centre starts the close; the window is deleted during the
    // question, and afterward no question dialog is left running.
    release(watched.data(), centre(watched->frameRect(CloseButton)));
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(runningDialog(), nullptr);
}

} // namespace
