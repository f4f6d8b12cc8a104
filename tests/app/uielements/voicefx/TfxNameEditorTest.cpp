/*
 * Tests the modal name editor that runNameEditor opens over a menu button: which typed characters
 * the field keeps, how it looks, how Return and Escape end it, and that it ends as Gone when its
 * window goes or is closed, or a watched object is deleted. runNameEditor returns only when the
 * editor ends, so every test queues its actions on a zero-delay timer that fires inside the
 * editor's loop. EditorFixture owns a window holding one button and wraps this pattern. The last
 * test follows the same path through a list's Rename signal.
 */
#include "uielements/voicefx/AppTFXTopMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window with a menu button, the editor's usual place.
struct EditorFixture
{
    // The window is held by unique_ptr so a test can delete it while the editor runs, with reset()
    // or release(). The button is held by QPointer, so it reads null once the window takes it
    // down.
    EditorFixture()
        : window(new QWidget)
        , button(new AppTFXTopMenuButton(window.get()))
    {
        window->resize(400, 200);
        button->setGeometry(50, 50, 300, 30);
        button->setActive();
        window->show();
    }

    // Finds the editor as a QLineEdit child of the button. It returns null if the button itself is
    // gone, so checks made after a deletion stay valid.
    QLineEdit *editor() const { return button ? button->findChild<QLineEdit *>() : nullptr; }

    // Runs the editor; during its loop, `during` runs once with the editor.
    NameEditorResult run(const QString &proposal, std::function<void(QLineEdit *)> during,
                         const QList<QObject *> &endsWith = {})
    {
        // Queued before runNameEditor because that call blocks; the timer fires from within the
        // editor's loop. ASSERT_NE returns only from this lambda, so `during` is skipped when no
        // editor is found.
        QTimer::singleShot(0, [this, during] {
            QLineEdit *shown = editor();
            ASSERT_NE(shown, nullptr);
            during(shown);
        });
        return runNameEditor(button, proposal, endsWith);
    }

    std::unique_ptr<QWidget> window;
    QPointer<AppTFXTopMenuButton> button;
};

// Sends a key press with no matching release. text carries the character a line edit inserts.
void key(QWidget *widget, int code, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
}

// Sends each character as key code 0 with the character as its text, so the line edit inserts the
// text instead of acting on a key code.
void type(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        key(widget, 0, QString(character));
}

} // namespace

TEST(TfxNameEditor, TypedNamesPassTheValidator)
{
    // What the field holds after typing; an empty field cannot be confirmed.
    struct Case
    {
        const char *typed;
        const char *kept;
    };
    // In the kept column, slash and backslash are dropped and a leading space is trimmed, while an
    // inner space stays. A field left empty ends as Cancelled.
    const Case cases[] = {
        {"", ""},       {" a", "a"},    {"a/b", "ab"},
        {"a\\b", "ab"}, {"a b", "a b"}, {"\xc3\x84rger", "\xc3\x84rger"},
        {"/", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EditorFixture fixture;
        bool endedOnReturn = false;
        const NameEditorResult result = fixture.run({}, [&](QLineEdit *editor) {
            type(editor, QString::fromUtf8(c.typed));
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.kept));
            key(editor, Qt::Key_Return);
            // An empty field is not confirmed: the editor is still there on the next turn.
            QTimer::singleShot(0, [&fixture, &endedOnReturn] {
                if (QLineEdit *still = fixture.editor())
                    key(still, Qt::Key_Escape);
                else
                    endedOnReturn = true;
            });
        });
        if (QString::fromUtf8(c.kept).isEmpty()) {
            EXPECT_EQ(result.outcome, NameEditorResult::Cancelled);
        } else {
            EXPECT_EQ(result.outcome, NameEditorResult::Accepted);
            EXPECT_EQ(result.name, QString::fromUtf8(c.kept));
        }
        // Whatever the outcome, the editor must no longer be a child of the button once
        // runNameEditor has returned.
        EXPECT_EQ(fixture.editor(), nullptr) << "the editor is gone when the call returns";
        // When Return ends the loop, the follow-up timer may still be queued. Processing events
        // lets it run before endedOnReturn is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(endedOnReturn, !QString::fromUtf8(c.kept).isEmpty());
    }
}

TEST(TfxNameEditor, CoversTheButtonInTheMenusColours)
{
    EditorFixture fixture;
    const NameEditorResult result = fixture.run(QStringLiteral("Reverb 2"), [&](QLineEdit *editor) {
        // The editor is the button's child, so covering the button means matching the button's own
        // rect, starting at (0, 0).
        EXPECT_EQ(editor->geometry(), fixture.button->rect());
        EXPECT_EQ(editor->text(), QStringLiteral("Reverb 2"));
        EXPECT_EQ(editor->font().pixelSize(), 18);
        EXPECT_EQ(editor->maxLength(), 255);
        EXPECT_FALSE(editor->hasFrame());
        EXPECT_EQ(editor->alignment(), Qt::AlignCenter);
        EXPECT_EQ(editor->palette().color(QPalette::Highlight), QColor(0x0C, 0xCC, 0x56))
            << "0x0CCC56, not 0x9CCC56";
        EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(0x22, 0x22, 0x22));
        key(editor, Qt::Key_Return);
    });
    EXPECT_EQ(result.outcome, NameEditorResult::Accepted);
    EXPECT_EQ(result.name, QStringLiteral("Reverb 2"));
}

TEST(TfxNameEditor, EscapeCancels)
{
    EditorFixture fixture;
    // A typed character followed by Escape still cancels, and the result then carries a null name
    // rather than the edited text.
    const NameEditorResult result = fixture.run(QStringLiteral("Delay 3"), [](QLineEdit *editor) {
        type(editor, QStringLiteral("x"));
        key(editor, Qt::Key_Escape);
    });
    EXPECT_EQ(result.outcome, NameEditorResult::Cancelled);
    EXPECT_TRUE(result.name.isNull());
}

TEST(TfxNameEditor, EndsAsGoneWhenItsWindowOrAWatchedObjectGoes)
{
    {
        SCOPED_TRACE("window deleted");
        EditorFixture fixture;
        const NameEditorResult result
            = fixture.run(QStringLiteral("a"), [&](QLineEdit *) { fixture.window.reset(); });
        EXPECT_EQ(result.outcome, NameEditorResult::Gone);
        EXPECT_TRUE(fixture.button.isNull());
    }
    {
        SCOPED_TRACE("window deleted later, as a screen's restart does");
        EditorFixture fixture;
        // release() hands ownership to deleteLater, so the unique_ptr does not delete the window a
        // second time.
        QWidget *window = fixture.window.release();
        const NameEditorResult result
            = fixture.run(QStringLiteral("a"), [window](QLineEdit *) { window->deleteLater(); });
        EXPECT_EQ(result.outcome, NameEditorResult::Gone);
        EXPECT_TRUE(fixture.button.isNull());
    }
    {
        SCOPED_TRACE("window closed");
        EditorFixture fixture;
        const NameEditorResult result
            = fixture.run(QStringLiteral("a"), [&](QLineEdit *) { fixture.window->close(); });
        EXPECT_EQ(result.outcome, NameEditorResult::Gone);
        EXPECT_EQ(fixture.editor(), nullptr);
    }
    {
        SCOPED_TRACE("the list deleted");
        EditorFixture fixture;
        // The list has no parent and no link to the button. Deleting it ends the editor only
        // because it is passed in endsWith.
        auto *list = new AppTFXTopMenuList;
        const NameEditorResult result
            = fixture.run(QStringLiteral("a"), [list](QLineEdit *) { delete list; }, {list});
        EXPECT_EQ(result.outcome, NameEditorResult::Gone);
    }
}

TEST(TfxNameEditor, ARenameFlowEndsCleanlyWhenTheWindowGoesDuringTheEditor)
{
    // The owner's flow: the list reports Rename, the receiver runs the editor over the menu
    // button, and the window is deleted meanwhile (the mixer screen's restart).
    auto *window = new QWidget;
    window->resize(400, 400);
    auto *button = new AppTFXTopMenuButton(window);
    button->setGeometry(10, 0, 300, 20);
    auto *list = new AppTFXTopMenuList;
    list->setParent(window);
    list->setGeometry(window->rect());
    list->rowArea = QRect(10, 20, 300, 240);
    list->userPresets = {QStringLiteral("Mine")};
    window->show();
    list->show();

    // Starts as Accepted, so reading Gone afterwards shows that the handler ran and stored the
    // editor's outcome.
    NameEditorResult::Outcome outcome = NameEditorResult::Accepted;
    QObject::connect(list, &AppTFXTopMenuList::renameClicked, button, [&, button, list](const QString &name) {
        // The window's deletion is queued from the handler and so runs inside the editor's loop.
        // Using the window as the timer's context drops the call if the window is already gone.
        QTimer::singleShot(0, window, [window] { window->deleteLater(); });
        // The list is a child of the window, so watching it also ends the editor when the window
        // takes the list down.
        const NameEditorResult result = runNameEditor(button, name, {list});
        outcome = result.outcome;
    });
    const QPoint dots = list->dotsRect(3).center();
    QMouseEvent open(QEvent::MouseButtonRelease, QPointF(dots), list->mapToGlobal(QPointF(dots)),
                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &open);
    ASSERT_TRUE(list->isPanelOpen());
    // The point is 5 pixels in from the panel's right edge, at half its height.
    const QPoint rename(list->panelRect().right() - 5,
                        list->panelRect().top() + list->panelRect().height() / 2);
    QMouseEvent choose(QEvent::MouseButtonRelease, QPointF(rename), list->mapToGlobal(QPointF(rename)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The QPointer shows whether the list was deleted along with its parent window.
    const QPointer<AppTFXTopMenuList> alive(list);
    // The whole flow runs before sendEvent returns: the handler, the editor's loop, and the
    // window's deletion inside it.
    QCoreApplication::sendEvent(list, &choose);
    EXPECT_EQ(outcome, NameEditorResult::Gone);
    EXPECT_TRUE(alive.isNull());
}
