// The pad editor at the height it needs (200 x 498) over the mixer screen's dark ground, in each of its
// modes, and its widgets alone: the hotkey field idle, capturing and holding a chord, the palette with a
// selection, and the file field with its buttons and with a file.

#include "ScreenshotRegistry.h"

#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/NarrowFont.h"
#include "uielements/samplepads/AppSampleDialog.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Width fixed at 200; the height is whatever the dialog reports it needs at that width, and every
// editor state is grabbed at this size.
const QSize EditorSize(200, AppSampleDialog::heightNeeded(200));
// Hotkey modifier bit and key that every hotkey field here starts with: Control + F5.
constexpr int Ctrl = AppSampleHotkeys::ControlBit;
constexpr int KeyF5 = Qt::Key_F5;

// A dark page holding one widget at a given place.
class Backdrop : public QWidget
{
public:
    // The colour fills the whole page and the rect is where hold places each widget it takes.
    Backdrop(QColor ground, QRect place)
        : m_ground(ground)
        , m_place(place)
    {
        // The editor's face, which its widgets take from it.
        kit::useNarrowFont(this);
    }

    // Reparents the widget to the page, so the page owns and deletes it. Returns the same pointer
    // so callers can chain setters on it.
    template <typename Widget> Widget *hold(Widget *widget)
    {
        widget->setParent(this);
        widget->setGeometry(m_place);
        widget->show();
        return widget;
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_ground); }

private:
    QColor m_ground;
    QRect m_place;
};

// Sends only a mouse release, with no press, at the given point in the widget's coordinates.
void release(QWidget *widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Fills every field with sample values, then picks the mode. Both bleep modes select the bleep
// mode button; only BleepFile also selects the sample button and sets a bleep file. The play
// button is RecordStop when Recording, PlayStart when Recorded, and RecordStart in any other mode.
// setMode and updatePage come after the fields so the page shows them.
AppSampleDialog *editorIn(Backdrop &page, int mode)
{
    auto *editor = page.hold(new AppSampleDialog);
    editor->setPosition(QStringLiteral("B3"));
    editor->setName(QStringLiteral("Air Horn"));
    editor->nameInput->setText(QStringLiteral("Air Horn"));
    editor->colorSelector->setSelectedColor(ColorChoserProperties::standardPalette()[7]);
    editor->hotkeySelector->setModifier(Ctrl);
    editor->hotkeySelector->setHotkey(KeyF5);
    editor->sampleFileSelector->setFilePath(QStringLiteral("/home/user/Sounds/air horn.wav"));
    // Hiding the buttons leaves room for the file name.
    editor->sampleFileSelector->hideButtons();
    editor->loopSwitch->setChecked(true);
    if (mode == AppSampleDialog::BleepFile) {
        editor->bleepModeButton->select();
        editor->bleepSampleButton->select();
        editor->bleepFileSelector->setFilePath(QStringLiteral("/home/user/Sounds/censor beep.ogg"));
        editor->bleepFileSelector->hideButtons();
    } else if (mode == AppSampleDialog::BleepTone) {
        editor->bleepModeButton->select();
    }
    editor->recordingTimer->setSeconds(73);
    editor->recordFileChooser->setName(QStringLiteral("record_0003"));
    editor->playButton->setState(mode == AppSampleDialog::Recording ? AppSampleDialogPlayButton::RecordStop
                                     : mode == AppSampleDialog::Recorded
                                     ? AppSampleDialogPlayButton::PlayStart
                                     : AppSampleDialogPlayButton::RecordStart);
    editor->setMode(mode);
    editor->updatePage();
    editor->show();
    return editor;
}

std::unique_ptr<QWidget> editorPage(int mode)
{
    // Page exactly the editor's size, with the editor at its top-left corner.
    auto page = std::make_unique<Backdrop>(QColor(12, 12, 12), QRect(QPoint(0, 0), EditorSize));
    editorIn(*page, mode);
    return page;
}

// A 10-pixel margin on every side: 10 + 160 + 10 = 180 wide and 10 + 18 + 10 = 38 high.
const QRect FieldPlace(10, 10, 160, 18);
const QSize FieldPage(180, 38);

std::unique_ptr<QWidget> hotkeyPage()
{
    auto page = std::make_unique<Backdrop>(QColor(34, 34, 34), FieldPlace);
    auto *field = page->hold(new AppSampleHotkeySelector);
    field->setModifier(Ctrl);
    field->setHotkey(KeyF5);
    return page;
}

// A capture begun by a click on the clear icon; with a chord, Control and F5 are held.
void capture(QWidget &page, bool holdChord)
{
    auto *field = page.findChild<AppSampleHotkeySelector *>();
    AppSampleHotkeys::instance()->setSource(nullptr); // nothing to tell
    // A release at the clear icon's centre is what begins the capture.
    release(field, field->iconRect().center());
    // Control pressed alone first. With a chord, F5 follows carrying the Control modifier, so both
    // keys are held.
    press(field, Qt::Key_Control);
    if (holdChord)
        press(field, Qt::Key_F5, Qt::ControlModifier);
}

const screenshots::Registrar padEditorStates([] {
    const char *modeNames[] = {"mode-0-record", "mode-1-recording",  "mode-2-recorded",
                               "mode-3-sample", "mode-4-bleep-tone", "mode-5-bleep-file"};
    // Modes 0 to 5 index modeNames directly, so each name carries its mode number.
    for (int mode = 0; mode <= 5; ++mode) {
        screenshots::State state{"pad-editor", QString::fromLatin1(modeNames[mode]), EditorSize,
                                 [mode] { return editorPage(mode); }};
        // Only the Recorded state also starts editing the record name before the grab.
        if (mode == AppSampleDialog::Recorded)
            state.beforeGrab = [](QWidget &page) {
                auto *editor = page.findChild<AppSampleDialog *>();
                editor->recordFileChooser->startEditing();
            };
        screenshots::add(state);
    }

    screenshots::add({"pad-editor", "hotkey-idle", FieldPage, [] { return hotkeyPage(); }});
    screenshots::State capturing{"pad-editor", "hotkey-capturing", FieldPage, [] { return hotkeyPage(); }};
    capturing.beforeGrab = [](QWidget &page) { capture(page, false); };
    screenshots::add(capturing);
    screenshots::State holding{"pad-editor", "hotkey-holding-chord", FieldPage, [] { return hotkeyPage(); }};
    holding.beforeGrab = [](QWidget &page) { capture(page, true); };
    screenshots::add(holding);

    screenshots::add({"pad-editor", "palette-selected", QSize(180, 132), [] {
                          // A 160 x 112 palette on a 180 x 132 page leaves the same 10-pixel
                          // margin.
                          auto page = std::make_unique<Backdrop>(QColor(34, 34, 34), QRect(10, 10, 160, 112));
                          page->hold(new AppSampleDialogColorSelector)
                              ->setSelectedColor(ColorChoserProperties::standardPalette()[13]);
                          // Converted explicitly so the lambda's deduced return type is
                          // std::unique_ptr<QWidget>, not std::unique_ptr<Backdrop>.
                          return std::unique_ptr<QWidget>(std::move(page));
                      }});
    screenshots::add({"pad-editor", "file-selector-buttons", FieldPage, [] {
                          auto page = std::make_unique<Backdrop>(QColor(34, 34, 34), FieldPlace);
                          page->hold(new AppSampleDialogFileSelector);
                          return std::unique_ptr<QWidget>(std::move(page));
                      }});
    screenshots::add({"pad-editor", "file-selector-file", FieldPage, [] {
                          auto page = std::make_unique<Backdrop>(QColor(34, 34, 34), FieldPlace);
                          auto *field = page->hold(new AppSampleDialogFileSelector);
                          // The file name includes non-ASCII letters.
                          field->setFilePath(QStringLiteral("/home/user/Sounds/Fanfare für Élise.wav"));
                          field->hideButtons();
                          return std::unique_ptr<QWidget>(std::move(page));
                      }});
});

} // namespace
