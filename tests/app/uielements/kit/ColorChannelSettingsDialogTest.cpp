/*
 * Exercises the channel settings popup against a store in a temporary folder that holds the
 * channels Game and Chat, both in the Stored colour. The popup opens through placeOver and show,
 * or through invoke, whose waiting loop is driven by zero-delay timers. Icon and colour cells are
 * picked with kittest releases, and names commit on Return, on the pointer leaving or on a press
 * outside the frame. Results are read back from the store's mixer state and icon settings. File
 * dialogs and the compositor query are replaced by lambdas.
 */
#include "uielements/kit/ColorChannelSettingsDialog.h"
#include "support/StoreInFolder.h"
#include "uielements/kit/FileDialogs.h"

#include "app/uielements/kit/KitTestSupport.h"
#include "common/AppTextTable.h"
#include "platform/DesktopCompositor.h"
#include "settings/ChannelSettings.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

// One colour for both channels, so any stored change, or the lack of one, is visible.
const QColor Stored(12, 34, 56);

// A fresh store holding the channels "Game" and "Chat", and a popup for "Game".
class ChannelPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        createStoreIn(m_folder.filePath("config"));
        ASSERT_TRUE(SettingsStore::addChannel("Game", "Virtual input A", Stored, ChannelIcon::Joystick,
                                              QString(), -1));
        ASSERT_TRUE(SettingsStore::addChannel("Chat", "Virtual input B", Stored, ChannelIcon::Discord,
                                              QString(), -1));
        // The popup edits Game and starts with Game's joystick picture, which the icon chooser
        // tests depend on.
        popup = std::make_unique<ColorChannelSettingsDialog>();
        popup->props.name = "Game";
        popup->setIcon(SettingsStore::channelIcon(ChannelIcon::Joystick));
    }
    void TearDown() override
    {
        popup.reset();
        SettingsStore::destroyInstance();
    }

    // Opens the popup over a header without waiting in its loop.
    void open(const QString &typed)
    {
        // Placing and showing without invoke runs no waiting loop; the typed text then replaces
        // the name that showing fills in.
        popup->placeOver(QRect(300, 200, 150, 40));
        popup->show();
        popup->nameInput->setText(typed);
    }
    // Finds a channel by exact name in the current mixer state; the result is empty when no stored
    // channel has that name.
    static std::optional<ChannelSettings> channel(const QString &name)
    {
        for (const ChannelSettings &stored : SettingsStore::loadCurrentMixerState().channels)
            if (stored.name == name)
                return stored;
        return std::nullopt;
    }
    static QStringList channelNames()
    {
        QStringList names;
        for (const ChannelSettings &stored : SettingsStore::loadCurrentMixerState().channels)
            names << stored.name;
        return names;
    }
    static void pressReturn(QWidget *widget)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
    }
    // Assumes a 4 x 4 grid and returns a 1 x 1 rect 5 px inside the cell's top-left corner, not
    // its exact centre. In the 130 x 130 chooser, index 14 is column 2, row 3, which gives (2 *
    // 130 / 4 + 5, 3 * 130 / 4 + 5) = (70, 102).
    QRect cellCentre(int index) const
    {
        const QSize size = popup->iconChoser->size();
        return QRect((index % 4) * size.width() / 4 + 5, (index / 4) * size.height() / 4 + 5, 1, 1);
    }

    std::unique_ptr<ColorChannelSettingsDialog> popup;

private:
    QTemporaryDir m_folder;
};

} // namespace

// The choosers

TEST(ColorNameInput, ValidatorTable)
{
    // Leading blanks and either slash are invalid, and inner and trailing blanks and non-ASCII
    // letters are acceptable. The empty text is only intermediate, and acceptsName is true exactly
    // for acceptable text.
    ColorNameInput field;
    const struct
    {
        QString text;
        QValidator::State state;
    } cases[] = {
        {" a", QValidator::Invalid},    {"a/b", QValidator::Invalid},     {"a\\b", QValidator::Invalid},
        {"/", QValidator::Invalid},     {"a b", QValidator::Acceptable},  {"Mic 2 ", QValidator::Acceptable},
        {"", QValidator::Intermediate}, {"Über", QValidator::Acceptable},
    };
    for (const auto &c : cases) {
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(field.validator()->validate(text, position), c.state) << c.text.toStdString();
        EXPECT_EQ(field.acceptsName(c.text), c.state == QValidator::Acceptable) << c.text.toStdString();
    }
    // Length caps at 255: setText cuts longer text to 255, and a 256-character name is refused.
    EXPECT_EQ(field.maxLength(), 255);
    field.setText(QString(300, 'x'));
    EXPECT_EQ(field.text().size(), 255);
    EXPECT_FALSE(field.acceptsName(QString(256, 'x')));
}

TEST_F(ChannelPopupTest, EmptyFieldDoesNotFireReturn)
{
    open("");
    // The empty text is only intermediate, so QLineEdit emits no returnPressed and the popup stays
    // open.
    QSignalSpy returned(popup->nameInput, &QLineEdit::returnPressed);
    pressReturn(popup->nameInput);
    EXPECT_TRUE(returned.isEmpty());
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(ChannelPopupTest, IconPicksStoreTheirNumbersAtOnce)
{
    open("Game");
    const struct
    {
        const char *picture;
        int index;
        int number;
    } cases[] = {{"usb", 14, 1}, {"web", 15, 17}, {"antenna", 0, 3}, {"teslaY", 13, 16}};
    // Each pick is stored at once, without Return. The stored number differs from the cell index,
    // as cell 14 storing 1 shows, and iconNumberOf maps 16 and -1, both outside the 16 cells, to
    // Usb.
    for (const auto &c : cases) {
        kittest::release(popup->iconChoser, cellCentre(c.index).topLeft());
        int number = -1;
        QString path;
        SettingsStore::channelIconSettings("Game", number, path);
        EXPECT_EQ(number, c.number) << c.picture;
        EXPECT_EQ(popup->icon().toImage(), QPixmap(QString(":/resources/%1.png").arg(c.picture)).toImage());
        EXPECT_TRUE(popup->iconChoser->hasCurrent());
    }
    EXPECT_EQ(ColorIconChoser::iconNumberOf(16), ChannelIcon::Usb);
    EXPECT_EQ(ColorIconChoser::iconNumberOf(-1), ChannelIcon::Usb);
}

TEST_F(ChannelPopupTest, ACustomFileStoresNumberZeroAndItsPath)
{
    open("Game");
    FileDialogs::Replacement restore;
    // The user's own picture, a Windows icon file.
    QTemporaryDir folder;
    const QString file = folder.filePath("own icon.ico");
    ASSERT_TRUE(QPixmap(":/resources/phones.png").save(file, "ICO"));
    QString askedFilter;
    QWidget *askedParent = nullptr;
    // Replaces the file dialog: records the filter and parent it was asked with, moves the pointer
    // off the popup and returns the saved file.
    FileDialogs::existingFile = [&](const FileDialogs::Request &request) {
        askedFilter = request.filter;
        askedParent = request.parent;
        // The pointer moving onto the file dialog does not close the popup.
        kittest::hover(popup.get(), false);
        EXPECT_TRUE(popup->isVisible());
        return file;
    };
    kittest::release(popup->iconFileChoser, QPoint(3, 3));
    EXPECT_EQ(askedFilter, "Icons (*.png *.ico)");
    EXPECT_EQ(askedParent, popup->iconFileChoser);
    int number = -1;
    QString path;
    SettingsStore::channelIconSettings("Game", number, path);
    // A custom file stores number 0 with its path and becomes the popup's selectedIcon.
    EXPECT_EQ(number, 0);
    EXPECT_EQ(path, file);
    EXPECT_EQ(popup->props.selectedIcon, file);
    EXPECT_FALSE(popup->icon().isNull());

    // A cancelled dialog changes nothing.
    FileDialogs::existingFile = [](const FileDialogs::Request &) { return QString(); };
    // Usb is picked first, so the cancelled dialog has a known state to keep.
    kittest::release(popup->iconChoser, cellCentre(14).topLeft());
    kittest::release(popup->iconFileChoser, QPoint(3, 3));
    SettingsStore::channelIconSettings("Game", number, path);
    EXPECT_EQ(number, ChannelIcon::Usb);
}

TEST_F(ChannelPopupTest, WhenTheFileDialogReturnsThePopupClosesUnlessThePointerIsBack)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("own.png");
    ASSERT_TRUE(QPixmap(":/resources/phones.png").save(file, "PNG"));
    FileDialogs::Replacement restore;
    struct Case
    {
        QString chosen;
        bool pointerBack;
        bool closes;
    };
    // Whether a file is chosen does not matter. The popup closes after the dialog only when the
    // pointer has not come back over it, and closing stores the colour set just before.
    for (const Case &c : {Case{file, false, true}, Case{QString(), false, true}, Case{file, true, false},
                          Case{QString(), true, false}}) {
        SCOPED_TRACE(testing::Message() << c.chosen.toStdString() << " back " << c.pointerBack);
        open("Game");
        popup->props.color = QColor(1, 2, 3);
        // The pointer starts over the popup, as when the file button is pressed.
        QCursor::setPos(popup->geometry().center());
        FileDialogs::existingFile = [&](const FileDialogs::Request &) {
            // The dialog opens away from the popup and takes the pointer with it.
            kittest::hover(popup.get(), false);
            QCursor::setPos(popup->geometry().bottomRight() + QPoint(40, 40));
            if (c.pointerBack)
                QCursor::setPos(popup->geometry().center());
            return c.chosen;
        };
        kittest::release(popup->iconFileChoser, QPoint(3, 3));
        EXPECT_EQ(popup->isVisible(), !c.closes);
        EXPECT_EQ(channel("Game")->color == QColor(1, 2, 3), c.closes) << "closing stores the colour";
        // Each case resets the colour and hides the popup, so the next one starts from the same
        // state.
        SettingsStore::setChannelColor("Game", Stored);
        popup->hide();
    }
}

TEST_F(ChannelPopupTest, WithoutACompositorThePopupIsCutToItsOpaqueFrame)
{
    // The face must be opaque for the test to mean anything.
    ASSERT_EQ(popup->props.baseColors.faded.alpha(), 255);
    for (const bool composing : {false, true}) {
        SCOPED_TRACE(composing);
        platform::setCompositorQuery([composing] { return composing; });
        // Runs inside invoke's waiting loop once the popup is up; the final pressReturn commits
        // and lets invoke return.
        QTimer::singleShot(0, popup.get(), [&] {
            EXPECT_EQ(popup->translucent(), composing);
            const QRegion shape = popup->mask();
            if (composing) {
                EXPECT_TRUE(shape.isEmpty()) << "the whole translucent window";
            } else {
                // The frame and the pointer triangle, not the margin and shadow around them
                // that an X server without a compositor shows black.
                EXPECT_TRUE(shape.contains(popup->frameRect().center()));
                EXPECT_TRUE(shape.contains(popup->triangleRect().center()));
                // A point at x 2 halfway down lies in the margin, and so does one 4 px past the
                // frame's bottom-right corner.
                EXPECT_FALSE(shape.contains(QPoint(2, popup->height() / 2)));
                EXPECT_FALSE(shape.contains(popup->frameRect().bottomRight() + QPoint(4, 4)));
                // Rendering a region puts its bounding rectangle's corner at the image's origin.
                const QRect bounds = shape.boundingRect();
                QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                // Only the shape is rendered, children included, and each pixel inside it must be
                // fully opaque.
                popup->render(&image, QPoint(), shape, QWidget::DrawChildren);
                int translucent = 0;
                for (const QRect &part : shape)
                    for (int y = part.top(); y <= part.bottom(); ++y)
                        for (int x = part.left(); x <= part.right(); ++x)
                            if (qAlpha(image.pixel(QPoint(x, y) - bounds.topLeft())) != 255)
                                ++translucent;
                EXPECT_EQ(translucent, 0) << "pixels the shape keeps that an X server would darken";
            }
            pressReturn(popup->nameInput);
        });
        popup->invoke(QRect(300, 200, 150, 40));
    }
    // The replaced compositor query is cleared once both cases have run.
    platform::setCompositorQuery(nullptr);
}

TEST_F(ChannelPopupTest, EdgeReleasesAreClampedAndOutsideOnesIgnored)
{
    open("Game");
    // 130 / 4 in integers is 32, and 129 / 32 is 4, a fifth column; the last pixel must still give
    // the last cell.
    ASSERT_EQ(popup->iconChoser->width(), 130); // not a multiple of 4
    const QSize size = popup->iconChoser->size();
    kittest::release(popup->iconChoser, QPoint(size.width() - 1, size.height() - 1));
    int number = -1;
    QString path;
    SettingsStore::channelIconSettings("Game", number, path);
    EXPECT_EQ(number, ChannelIcon::Web); // the last cell, not a fifth column or row

    // Releases left of the chooser and below it pick nothing, so Web stays stored.
    kittest::release(popup->iconChoser, QPoint(-2, 5));
    kittest::release(popup->iconChoser, QPoint(5, size.height() + 3));
    SettingsStore::channelIconSettings("Game", number, path);
    EXPECT_EQ(number, ChannelIcon::Web);

    const QSize swatches = popup->colorChoser->size();
    // The colour chooser's bottom-right pixel gives its last swatch, palette[15]; a release past
    // its right edge changes nothing.
    kittest::release(popup->colorChoser, QPoint(swatches.width() - 1, swatches.height() - 1));
    EXPECT_EQ(popup->props.color, popup->colorChoser->props.palette[15]);
    kittest::release(popup->colorChoser, QPoint(swatches.width() + 4, 3));
    EXPECT_EQ(popup->props.color, popup->colorChoser->props.palette[15]);
}

TEST_F(ChannelPopupTest, AColourOutsideThePaletteShowsNoCheckMark)
{
    open("Game");
    ColorChoser *swatches = popup->colorChoser;
    // Stored is no palette colour. When palette[5] with its mark removed renders like Stored, the
    // mark was the only difference, so Stored drew none.
    popup->props.color = Stored;
    const QImage unmarked = kittest::render(swatches);
    popup->props.color = swatches->props.palette[5];
    const QImage marked = kittest::render(swatches);
    EXPECT_NE(marked, unmarked);
    swatches->props.choseIcon = QPixmap(); // the same palette colour without a mark to draw
    EXPECT_EQ(kittest::render(swatches), unmarked);
}

TEST_F(ChannelPopupTest, TheIconChooserFindsTheCurrentPictureOnlyWhenItChanges)
{
    popup->props.selectedIcon = "/some/file.png";
    open("Game");
    // On show the chooser finds a current cell at row 1, column 2, and selectedIcon is emptied.
    ASSERT_TRUE(popup->iconChoser->hasCurrent());
    EXPECT_EQ(popup->iconChoser->selectedRow, 1);
    EXPECT_EQ(popup->iconChoser->selectedColumn, 2);
    EXPECT_TRUE(popup->props.selectedIcon.isEmpty());

    // Painting changes nothing, so the popup and the chooser settle.
    UpdateCounter paints(popup.get());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count(), 0);

    // A picture outside the chooser's set leaves it with no current cell.
    popup->setIcon(QPixmap(":/resources/pencil.png")); // not one of the 16
    EXPECT_FALSE(popup->iconChoser->hasCurrent());
}

// The popup

TEST_F(ChannelPopupTest, ReturnWithAnUnchangedNameStoresOnlyTheColour)
{
    open("Game");
    // Return with the name unchanged closes the popup and stores the colour; the channel list
    // keeps both names in order.
    popup->props.color = QColor(27, 169, 213);
    pressReturn(popup->nameInput);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(channel("Game")->color, QColor(27, 169, 213));
    EXPECT_EQ(channelNames(), QStringList({"Game", "Chat"}));
}

TEST_F(ChannelPopupTest, ADuplicateNameIsRefusedWithTheMessage)
{
    QWidget window;
    window.resize(400, 300);
    ColorDialog message(&window);
    // The popup shows its refusal through this message box, parented to a plain window.
    popup->props.dial = &message;
    for (const QString &taken : {QString("Chat"), QString("chat"), QString("CHAT")}) {
        open(taken);
        popup->props.color = QColor(1, 2, 3);
        QString shown;
        int buttons = 0;
        // Reads the box once it is up, then closes it with result 1 so that pressReturn can
        // return.
        QTimer::singleShot(0, &message, [&] {
            shown = message.text();
            buttons = int(message.buttons().size());
            message.finish(1);
        });
        pressReturn(popup->nameInput);
        // The refusal shows the duplicate message with one button and stores nothing, neither the
        // new name nor the colour set before Return.
        EXPECT_EQ(shown, ColorChannelSettingsDialog::DuplicateNameMessage) << taken.toStdString();
        EXPECT_EQ(buttons, 1);
        EXPECT_EQ(popup->props.name, "Game");
        EXPECT_EQ(channelNames(), QStringList({"Game", "Chat"}));
        EXPECT_EQ(channel("Game")->color, Stored);
        EXPECT_EQ(channel("Chat")->color, Stored);
    }
}

TEST_F(ChannelPopupTest, ACaseChangeOfTheOwnNameIsAllowed)
{
    // Only another channel's name counts as a duplicate, so Game may become GAME, and the colour
    // is stored with it.
    open("GAME");
    popup->props.color = QColor(1, 2, 3);
    pressReturn(popup->nameInput);
    EXPECT_EQ(popup->props.name, "GAME");
    EXPECT_EQ(channelNames(), QStringList({"GAME", "Chat"}));
    EXPECT_EQ(channel("GAME")->color, QColor(1, 2, 3));
}

TEST_F(ChannelPopupTest, LeavingAndPressingOutsideWorkLikeReturn)
{
    open("Voice");
    // The pointer leaving commits like Return: the popup closes and Game is renamed Voice.
    kittest::hover(popup.get(), false);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(channelNames(), QStringList({"Voice", "Chat"}));

    popup->props.color = QColor(4, 5, 6);
    open("Voice");
    // A press on the frame keeps the popup; one on the margin beside it closes it.
    kittest::mouse(popup.get(), QEvent::MouseButtonPress, popup->frameRect().center(), Qt::LeftButton,
                   Qt::LeftButton);
    EXPECT_TRUE(popup->isVisible());
    kittest::mouse(popup.get(), QEvent::MouseButtonPress, QPoint(3, 100), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    // The press outside committed, so the colour set before it is stored.
    EXPECT_EQ(channel("Voice")->color, QColor(4, 5, 6));
}

TEST_F(ChannelPopupTest, LeavingWithAnEmptyFieldKeepsTheNameAndStoresTheColour)
{
    open("");
    popup->props.color = QColor(7, 8, 9);
    kittest::hover(popup.get(), false);
    EXPECT_EQ(popup->props.name, "Game");
    EXPECT_EQ(channelNames(), QStringList({"Game", "Chat"}));
    EXPECT_EQ(channel("Game")->color, QColor(7, 8, 9));
}

TEST_F(ChannelPopupTest, AnIconPickedBeforeARefusedNameStaysStored)
{
    open("Chat");
    // An icon pick is stored when it is made, so the refused rename that follows does not undo it,
    // and Chat keeps its Discord picture.
    kittest::release(popup->iconChoser, cellCentre(14).topLeft()); // usb
    pressReturn(popup->nameInput); // refused (no message box set)
    EXPECT_EQ(channel("Game")->iconID, ChannelIcon::Usb);
    EXPECT_EQ(channel("Chat")->iconID, ChannelIcon::Discord);
}

TEST_F(ChannelPopupTest, ThePopupIsCentredOnTheHeader)
{
    popup->placeOver(QRect(300, 200, 150, 40));
    // The centre of the header's columns 300 to 449 is column 374.
    EXPECT_EQ(popup->geometry(), QRect(374 - 130, 200, 260, 480));
    popup->show();
    // The triangle and frame are both centred on x 130: 120 + 20 / 2 and 55 + 150 / 2. The
    // triangle's bottom at 52 overlaps the frame's top by 2 px, and the icon chooser sits 10 px
    // inside the frame.
    EXPECT_EQ(popup->triangleRect(), QRect(120, 40, 20, 12));
    EXPECT_EQ(popup->frameRect(), QRect(55, 50, 150, 415));
    EXPECT_EQ(popup->iconChoser->geometry(), QRect(65, 236, 130, 130));
    EXPECT_EQ(popup->nameInput->text(), "Game");
}

TEST_F(ChannelPopupTest, InvokeWaitsUntilTheCommitAndReturnsZero)
{
    // Runs while invoke waits: the popup reports running, and Return with a new name commits and
    // ends the wait.
    QTimer::singleShot(0, popup.get(), [&] {
        EXPECT_TRUE(popup->isRunning());
        popup->nameInput->setText("Voice");
        pressReturn(popup->nameInput);
    });
    EXPECT_EQ(popup->invoke(QRect(300, 200, 150, 40)), 0);
    EXPECT_FALSE(popup->isRunning());
    EXPECT_EQ(channelNames(), QStringList({"Voice", "Chat"}));
}

TEST_F(ChannelPopupTest, TheOwnerDeletedDuringInvokeRunsClean)
{
    // The header that owns the popup is deleted by a screen reload while invoke waits.
    auto *owned = popup.release();
    QTimer::singleShot(0, [owned] { delete owned; });
    EXPECT_EQ(owned->invoke(QRect(300, 200, 150, 40)), 0);
}
