// The dialog frame and the message box that builds on it.
#include "WindowTestSupport.h"

#include "uielements/windows/AppMessageBox.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

#include <memory>

using namespace windowtest;

namespace {

// Fills itself with one known colour, so a render shows whether the parent shows through around
// the dialog.
class Painted : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 100, 50));
    }
};

TEST(ColorDialogTest, HeaderThreeTextLinesAndTwoButtonsAreLaidOutCentred)
{
    Painted parent;
    parent.resize(800, 600);
    auto *dialog = new ColorDialog(&parent);
    // updateGeometry makes the dialog cover its parent; the dialog stays hidden until exec.
    dialog->updateGeometry();
    EXPECT_EQ(dialog->geometry(), parent.rect());
    EXPECT_FALSE(dialog->isVisibleTo(&parent));
    dialog->setHeader(QStringLiteral("Header")).setText(QStringLiteral("a\n\nb"));
    dialog->addButton(QStringLiteral("Yes"), ColorStyle::light())
        .addButton(QStringLiteral("No"), ColorStyle::light());

    const QRect box = dialog->boxRect();
    // The height traces as a 10 margin, a 12 header, a 10 gap, 36 of text (three lines of 12), a
    // 10 gap, 35 of buttons and a 10 margin, which is 123 in all.
    EXPECT_EQ(box.height(), 123);
    EXPECT_EQ(dialog->headerRect().top() - box.top(), 10);
    EXPECT_EQ(dialog->headerRect().height(), 12);
    EXPECT_EQ(dialog->textRect().top() - box.top(), 32);
    EXPECT_EQ(dialog->textRect().height(), 36);
    ASSERT_EQ(dialog->buttons().size(), 2);
    const QRect yes = dialog->buttons()[0]->geometry();
    const QRect no = dialog->buttons()[1]->geometry();
    EXPECT_EQ(yes.top() - box.top(), 78);
    EXPECT_EQ(yes.height(), 35);
    // Buttons sit 5 pixels apart in one row.
    EXPECT_EQ(no.left(), yes.right() + 1 + 5);
    EXPECT_EQ(dialog->buttons()[0]->parentWidget(), dialog);
    // Centred: the box in the dialog, the button row in the box.
    EXPECT_EQ(box.left(), (800 - box.width()) / 2);
    EXPECT_EQ(box.top(), (600 - 123) / 2);
    EXPECT_EQ(yes.left() - box.left(), (box.width() - (no.right() + 1 - yes.left())) / 2);
    // The box is at least 40 wider than the button row.
    EXPECT_GE(box.width(), no.right() + 1 - yes.left() + 40);

    parent.resize(1000, 700);
    // A new parent size takes effect only through updateGeometry, which centres the box again.
    dialog->updateGeometry();
    EXPECT_EQ(dialog->boxRect().left(), (1000 - box.width()) / 2);
    EXPECT_EQ(dialog->boxRect().top(), (700 - 123) / 2);
}

TEST(ColorDialogTest, PicturesTakeTheirDefaultHeightsAndClearStartsAgain)
{
    QWidget parent;
    parent.resize(600, 400);
    ColorDialog *dialog = new ColorDialog(&parent);
    dialog->updateGeometry();
    QPixmap small(64, 64);
    small.fill(Qt::white);
    QPixmap wide(200, 100);
    wide.fill(Qt::blue);
    dialog->setPixmap(small).setPicture(wide).setHeader(QStringLiteral("H"));
    dialog->relayout();
    // A pixmap and a picture are scaled to default heights of 40 and 80 with their ratios kept: 64
    // x 64 becomes 40 x 40, and 200 x 100 becomes 160 x 80. The header starts at 10 + 40 + 10 =
    // 60, and the picture at 60 + 12 + 10 = 82.
    EXPECT_EQ(dialog->pixmapHeight(), 40);
    EXPECT_EQ(dialog->pixmapRect().size(), QSize(40, 40));
    EXPECT_EQ(dialog->pixmapRect().top() - dialog->boxRect().top(), 10);
    EXPECT_EQ(dialog->pixmapRect().left(), (600 - 40) / 2);
    EXPECT_EQ(dialog->headerRect().top() - dialog->boxRect().top(), 60);
    EXPECT_EQ(dialog->pictureHeight(), 80);
    EXPECT_EQ(dialog->pictureRect().size(), QSize(160, 80));
    EXPECT_EQ(dialog->pictureRect().top() - dialog->boxRect().top(), 82);
    EXPECT_EQ(dialog->boxRect().height(), 162);

    for (int i = 0; i < 3; ++i)
        dialog->addButton(QString::number(i), ColorStyle::light());
    // Buttons are numbered from 1, so the third is 3. clear empties the content and restarts the
    // numbering, so the next button is 1.
    EXPECT_EQ(dialog->buttons()[2]->index, 3);
    dialog->clear();
    EXPECT_TRUE(dialog->buttons().isEmpty());
    EXPECT_TRUE(dialog->header().isEmpty());
    EXPECT_EQ(dialog->pixmapHeight(), 0);
    EXPECT_EQ(dialog->pictureHeight(), 0);
    dialog->addButton(QStringLiteral("Again"), ColorStyle::light());
    EXPECT_EQ(dialog->buttons()[0]->index, 1);
}

TEST(ColorDialogTest, ExecReturnsTheReleasedButtonsNumberAndHidesAgain)
{
    Painted parent;
    parent.resize(600, 400);
    parent.show();
    auto *dialog = new ColorDialog(&parent);
    dialog->updateGeometry();
    for (const char *label : {"One", "Two", "Three"})
        dialog->addButton(QString::fromLatin1(label), ColorStyle::light());
    bool shown = false;
    // The first callback runs while exec's loop is running; the second releases the button
    // labelled Three.
    whileRunning([&] { shown = dialog->isVisible(); }, [] { releaseDialogButton(QStringLiteral("Three")); });
    // exec returns the released button's number and hides the dialog afterwards.
    EXPECT_EQ(dialog->exec(), 3);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isRunning());

    // A release while no loop runs does nothing.
    EXPECT_FALSE(releaseDialogButton(QStringLiteral("One")));
    QMouseEvent stray(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->buttons()[0], &stray);

    // Without a shade the parent shows through around the box.
    dialog->setShadowIntensivity(0);
    dialog->show();
    QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
    parent.render(&image);
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(200, 100, 50));
    dialog->setShadowIntensivity(192);
    parent.render(&image);
    EXPECT_LT(QColor(image.pixel(5, 5)).red(), 100);
}

TEST(ColorDialogTest, DialogDeletedWhileItsLoopRunsReturnsZero)
{
    auto parent = std::make_unique<QWidget>();
    parent->resize(300, 200);
    parent->show();
    QPointer<ColorDialog> dialog = new ColorDialog(parent.get());
    dialog->addButton(QStringLiteral("Ok"), ColorStyle::light());
    // Destroying the parent destroys its child dialog in the middle of exec; exec then returns 0
    // and the QPointer becomes null.
    whileRunning(nullptr, [&] { parent.reset(); });
    EXPECT_EQ(dialog->exec(), 0);
    EXPECT_TRUE(dialog.isNull());
}

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AppCustomWindow>(nullptr, content(QSize(400, 300)));
        window->show();
    }
    std::unique_ptr<AppCustomWindow> window;
};

TEST_F(MessageBoxTest, BoxInItsWindowReturnsTheClickedLabelOverTheOverlay)
{
    // Built from the content, the box finds the top-level AppCustomWindow and parents a dialog to
    // it that covers the window.
    AppMessageBox box(window->content());
    ASSERT_EQ(box.window(), window.get());
    ASSERT_NE(box.dialog(), nullptr);
    EXPECT_EQ(box.dialog()->parentWidget(), window.get());
    EXPECT_EQ(box.dialog()->geometry(), window->rect());
    box.setTitle(QStringLiteral("Title")).setText(QStringLiteral("Text"));
    box.addButton(QStringLiteral("Keep"), ColorStyle::light())
        .addButton(QStringLiteral("Drop"), ColorStyle::green());

    bool overlayShown = false;
    int shade = -1;
    int icon = 0;
    whileRunning(
        [&] {
            // During exec the window's overlay is visible and the window is blocked; the dialog
            // has no shade of its own and shows a 40-high warning picture.
            overlayShown = window->overlay()->isVisible() && window->isBlocked();
            shade = box.dialog()->shadowIntensivity();
            icon = box.dialog()->pixmapRect().height();
        },
        [] { releaseDialogButton(QStringLiteral("Drop")); });
    // exec returns the clicked label rather than a number. Afterwards the overlay, the block and
    // the dialog are all gone.
    EXPECT_EQ(box.exec(), QStringLiteral("Drop"));
    EXPECT_TRUE(overlayShown);
    EXPECT_EQ(shade, 0);
    EXPECT_EQ(icon, 40) << "the warning picture above the header";
    EXPECT_FALSE(window->overlay()->isVisible());
    EXPECT_FALSE(window->isBlocked());
    EXPECT_FALSE(box.dialog()->isVisible());
}

// A box given no buttons offers a single Ok. hideIcon keeps the 40-pixel height but leaves no
// picture to paint.
TEST_F(MessageBoxTest, BoxWithoutButtonsOffersOkAndHideIconDropsThePicture)
{
    AppMessageBox box(window.get());
    box.setTitle(QStringLiteral("Nothing to choose")).hideIcon();
    QStringList labels;
    int icon = -1;
    whileRunning(
        [&] {
            for (const ColorDialogButton *button : runningDialog()->buttons())
                labels << button->label;
            icon = runningDialog()->pixmapHeight();
        },
        [] { releaseDialogButton(QStringLiteral("Ok")); });
    EXPECT_EQ(box.exec(), QStringLiteral("Ok"));
    EXPECT_EQ(labels, QStringList{QStringLiteral("Ok")});
    EXPECT_EQ(icon, 40); // the height stays as set, with no picture to paint
    EXPECT_EQ(box.dialog()->pixmapRect().height(), 40);
}

// No dialog is built on a hidden window, a widget outside any AppCustomWindow, or no parent; exec
// then asks the standard box and returns its answer's label. An empty answer gives an empty
// string.
TEST_F(MessageBoxTest, HiddenWindowOrNoWindowAsksTheStandardBox)
{
    window->hide();
    AppMessageBox hidden(window->content());
    EXPECT_EQ(hidden.window(), window.get());
    EXPECT_EQ(hidden.dialog(), nullptr);
    hidden.setTitle(QStringLiteral("Question")).setText(QStringLiteral("Really?"));
    hidden.addButton(QStringLiteral("Yes"), ColorStyle::light())
        .addButton(QStringLiteral("No"), ColorStyle::light());
    QString seen;
    whileRunning(nullptr, [&] { answerStandardBox(QStringLiteral("No"), &seen); });
    EXPECT_EQ(hidden.exec(), QStringLiteral("No"));
    EXPECT_EQ(seen, QStringLiteral("Really?"));

    QWidget stray;
    AppMessageBox orphan(&stray);
    EXPECT_EQ(orphan.window(), nullptr);
    whileRunning(nullptr, [] { answerStandardBox(QString()); });
    EXPECT_EQ(orphan.exec(), QString());

    AppMessageBox none(nullptr);
    whileRunning(nullptr, [] { answerStandardBox(QStringLiteral("Ok")); });
    EXPECT_EQ(none.exec(), QStringLiteral("Ok"));
}

TEST_F(MessageBoxTest, WindowDeletedWhileTheBoxRunsGivesNoAnswer)
{
    AppMessageBox box(window.get());
    box.addButton(QStringLiteral("Yes"), ColorStyle::light());
    // Deleting the window in the middle of exec leaves no answer: exec returns an empty string and
    // the box holds no dialog.
    whileRunning(nullptr, [&] { window.reset(); });
    EXPECT_EQ(box.exec(), QString());
    EXPECT_EQ(box.dialog(), nullptr);
}

TEST_F(MessageBoxTest, LoopEndedWithoutAButtonAsksAgainAsTheStandardBox)
{
    AppMessageBox box(window.get());
    box.addButton(QStringLiteral("Yes"), ColorStyle::light())
        .addButton(QStringLiteral("No"), ColorStyle::light());
    whileRunning(nullptr, [&] {
        // Ending the loop with 0 means no button was chosen. The queued answer goes to the
        // standard box that exec then opens, and the window is unblocked again.
        runningDialog()->finish(0);
        QTimer::singleShot(0, [] { answerStandardBox(QStringLiteral("Yes")); });
    });
    EXPECT_EQ(box.exec(), QStringLiteral("Yes"));
    EXPECT_FALSE(window->isBlocked());
}

} // namespace
