/*
 * Checks that the pixels a live window shows after many small interactions match a fresh full
 * paint of the same window, so no partial repaint may leave old pixels behind. The first test
 * builds ControlsWindow, a hand-made group of knob, slider, tab, switch, menu button and preset
 * list, and drives it with synthetic mouse, wheel, enter, leave and key events through the helpers
 * below. It then compares a screen grab with QWidget::grab. The second test does the same on the
 * full effect window, backed by a settings store in a temporary folder, and masks the pixels that
 * window paints translucent.
 */
#include "common/AppTextTable.h"
#include "settings/SettingsStore.h"
#include "support/LiveWindow.h"
#include "support/StoreInFolder.h"
#include "uielements/voicefx/AppTFXButtons.h"
#include "uielements/voicefx/AppTFXKnob.h"
#include "uielements/voicefx/AppTFXTopMenu.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/voicefx/TfxColours.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A window of voice-effect controls over a black ground, as the effect window holds them: a
// knob, a slider, a tab with its switch, a menu button and its list over the whole window.
class ControlsWindow : public QWidget
{
public:
    // Places each control at a fixed spot in a 500 by 420 window. The list covers the whole
    // window, but its rows are limited to rowArea, a 300 by 240 area starting at (100, 28), just
    // below the 23-pixel-high button.
    ControlsWindow()
    {
        resize(500, 420);
        knob = new AppTFXKnob(this);
        knob->setGeometry(20, 230, 139, 145);
        knob->setMaximum(100);
        knob->setActive();
        slider = new AppTFXCenteredSlider(this);
        slider->setGeometry(200, 370, 250, 30);
        slider->setRange(12);
        slider->setActive();
        tab = new AppTFXTabButton(this);
        tab->setGeometry(20, 40, 135, 50);
        tab->setText(QStringLiteral("Delay"));
        tab->setColor(TfxColours::delay());
        tab->setActive();
        power = new AppTFXOnOffButton(this);
        power->setGeometry(110, 45, 40, 40);
        power->setActive();
        button = new AppTFXTopMenuButton(this);
        button->setGeometry(100, 0, 300, 23);
        button->setText(QStringLiteral("Default Preset"));
        button->setActive();
        // In Qt, reparenting a widget leaves it hidden, so the list stays closed until the test
        // calls show() on it.
        list = new AppTFXTopMenuList;
        list->setParent(this);
        list->setGeometry(rect());
        list->rowArea = QRect(100, 28, 300, 12 * 20);
        // Twenty user presets against a row area smaller than the list gives the wheel something
        // to scroll.
        for (int i = 1; i <= 20; ++i)
            list->userPresets << QStringLiteral("VFX Preset %1").arg(i);
    }

    AppTFXKnob *knob;
    AppTFXCenteredSlider *slider;
    AppTFXTabButton *tab;
    AppTFXOnOffButton *power;
    AppTFXTopMenuButton *button;
    AppTFXTopMenuList *list;

protected:
    // A solid black ground gives the screen grab and grab() the same background under the
    // controls, rather than one that depends on the style.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), TfxColours::black());
    }
};

// Builds a mouse event at a widget-local point, with the matching global position, and delivers it
// at once. Pending events are then processed, so any repaint it schedules runs before the caller
// goes on. button is the button that changed and held is the set still down afterwards: a press
// passes LeftButton twice, and a release passes NoButton as held.
void send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
}

void hoverOver(QWidget *widget, QPoint at)
{
    send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

// One notch is 120 units of angle delta. Positive notches turn the wheel away from the user and
// negative ones toward the user. The position inside the widget is always (150, 100).
void wheel(QWidget *widget, int notches)
{
    QWheelEvent event(QPointF(150, 100), widget->mapToGlobal(QPointF(150, 100)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
}

// Gives the enter or leave event a pointer crossing would give, so hover state can be set and
// cleared without moving a real cursor. Pending events are processed afterwards, as in send.
void enter(QWidget *widget, bool over)
{
    if (over) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
    QCoreApplication::processEvents();
}

} // namespace

TEST(TfxLiveWindow, AfterPartialRepaintsTheWindowShowsWhatAFullPaintShows)
{
    ControlsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A knob dragged round, a tab and a switch hovered and clicked, the pitch slider moved.
    AppTFXKnob *knob = window.knob;
    // Each point is an offset from the face's centre, so the drag starts lower left, passes the
    // left, upper left, top and upper right, and ends lower right.
    const QPoint centre = knob->faceRect().center();
    send(knob, QEvent::MouseButtonPress, centre + QPoint(-40, 30), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint step :
         {QPoint(-40, 0), QPoint(-30, -30), QPoint(0, -40), QPoint(35, -20), QPoint(40, 25)})
        send(knob, QEvent::MouseMove, centre + step, Qt::NoButton, Qt::LeftButton);
    send(knob, QEvent::MouseButtonRelease, centre + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    enter(window.tab, true);
    send(window.tab, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    enter(window.tab, false);
    enter(window.power, true);
    send(window.power, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    // The slider gets a press at x 180 and a move to x 60, but no release, so it is still mid-drag
    // when the window is grabbed.
    send(window.slider, QEvent::MouseButtonPress, QPoint(180, 10), Qt::LeftButton, Qt::LeftButton);
    send(window.slider, QEvent::MouseMove, QPoint(60, 10), Qt::NoButton, Qt::LeftButton);

    // The list opened, hovered, scrolled, its item panel opened and closed by the wheel.
    AppTFXTopMenuList *list = window.list;
    list->show();
    list->raise();
    QCoreApplication::processEvents();
    // Hovers rows 0, 3, 6 and 9 in turn, each by its own move event.
    for (int row = 0; row < 12; row += 3)
        hoverOver(list, list->visibleRowRect(row).center());
    // Six downward notches, each sent as a separate event.
    for (int notch = 0; notch < 6; ++notch)
        wheel(list, -1);
    // A release on row 4's dots is expected to open the item panel, as the assertion below
    // requires.
    send(list, QEvent::MouseButtonRelease, list->dotsRect(4).center(), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(list->isPanelOpen());
    hoverOver(list, list->panelRect().center());
    hoverOver(list, list->panelRect().bottomRight() - QPoint(5, 5));
    // A single upward notch while the panel is open is expected to close it.
    wheel(list, 1);
    ASSERT_FALSE(list->isPanelOpen());
    hoverOver(list, list->visibleRowRect(7).center());

    // The name editor over the button, ended with Escape, and the list closed by a release
    // outside its rows.
    QTimer::singleShot(0, [&window] {
        if (QLineEdit *editor = window.button->findChild<QLineEdit *>()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(editor, &escape);
        }
    });
    ASSERT_EQ(runNameEditor(window.button, QStringLiteral("VFX Preset 21")).outcome,
              NameEditorResult::Cancelled);
    QCoreApplication::processEvents();
    // rowArea spans x 100 to 399, so a release at x 450 falls outside the rows and is expected to
    // hide the list.
    send(list, QEvent::MouseButtonRelease, QPoint(450, 300), Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(list->isVisible());
    enter(window.power, false);

    // The screen grab holds what the window system kept after all the partial repaints, while
    // grab() renders the window afresh. Both are converted to RGB32 so that alpha plays no part,
    // and the test expects no differing pixels.
    const QImage shown
        = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_EQ(livewindow::differingPixels(shown, fresh, 2), 0);

    // And with the list still open over the window.
    list->show();
    list->raise();
    QCoreApplication::processEvents();
    hoverOver(list, list->visibleRowRect(2).center());
    send(list, QEvent::MouseButtonRelease, list->dotsRect(9).center(), Qt::LeftButton, Qt::NoButton);
    hoverOver(list, list->panelRect().center());
    const QImage shownOpen
        = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage freshOpen = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(livewindow::differingPixels(shownOpen, freshOpen, 2), 0);
}

TEST(TfxLiveWindow, TheEffectWindowShowsWhatAFullPaintShowsAfterASequenceOfChanges)
{
    // The store lives in a temporary folder, so the test never touches real settings. Booth, the
    // only stored reverb preset, gives the list one user row to choose.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    createStoreIn(folder.filePath("config"));
    SettingsStore::saveReverbPreset(QStringLiteral("Booth"), {40, 1200, 6000, 0.3f});
    {
        // The window lives in its own block, so it is destroyed before destroyInstance tears down
        // the store it uses.
        AppTFXWindow window(0, QStringLiteral("Game"), QStringLiteral("Virtual input A"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        AppTFXWidget &fx = *window.widget();

        // A tab chosen and back, a knob moved by the wheel, a user preset chosen from the list.
        send(&fx.tabs[AppTFXWidget::DelayTab], QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton,
             Qt::NoButton);
        send(&fx.tabs[AppTFXWidget::ReverbTab], QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton,
             Qt::NoButton);
        // The knob is entered before the wheel and left after it, so any hover drawing is both set
        // and cleared before the grab.
        enter(&fx.reverbKnobs[1], true);
        wheel(&fx.reverbKnobs[1], 2);
        enter(&fx.reverbKnobs[1], false);
        send(&fx.reverbButton, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(fx.reverbList.isVisible());
        // The release on row 7 is expected to choose Booth, as the check of the button's text
        // confirms.
        hoverOver(&fx.reverbList, fx.reverbList.visibleRowRect(7).center());
        send(&fx.reverbList, QEvent::MouseButtonRelease, fx.reverbList.visibleRowRect(7).center(),
             Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(fx.reverbButton.text(), QStringLiteral("Booth"));

        // The list opened again and closed outside its rows, and Save as New's editor ended by Escape.
        send(&fx.reverbButton, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
        // (5, 400) lies far outside the list's rows, so the release is expected to close the list.
        send(&fx.reverbList, QEvent::MouseButtonRelease, QPoint(5, 400), Qt::LeftButton, Qt::NoButton);
        ASSERT_FALSE(fx.reverbList.isVisible());
        // With &fx as context, the queued call is dropped if the widget is gone before the timer
        // fires.
        QTimer::singleShot(0, &fx, [&fx] {
            if (QLineEdit *editor = fx.reverbButton.findChild<QLineEdit *>()) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(editor, &escape);
            }
        });
        // The signal is emitted directly rather than through a click. The Escape queued above ends
        // the editor that Save as New opens.
        Q_EMIT fx.reverbList.saveAsClicked();
        QCoreApplication::processEvents();

        // The frame's margins and title bar are translucent: what lies under them differs from
        // a paint of the window alone, so only the opaque pixels of the paint count.
        QImage shown
            = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // The paint is kept as ARGB32 so its alpha can serve as a mask. fresh is the RGB32 copy
        // used for the comparison.
        const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), painted.size());
        QImage fresh = painted.convertToFormat(QImage::Format_RGB32);
        // Every pixel the paint leaves less than fully opaque is zeroed in both images, so only
        // opaque pixels can count as differing.
        int opaque = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                if (qAlpha(painted.pixel(x, y)) == 255) {
                    ++opaque;
                    continue;
                }
                shown.setPixel(x, y, 0);
                fresh.setPixel(x, y, 0);
            }
        // A floor on the opaque count stops the mask from blanking most of the window and letting
        // the comparison pass with nothing compared.
        EXPECT_GT(opaque, 609 * 533);
        EXPECT_EQ(livewindow::differingPixels(shown, fresh, 2), 0);
    }
    SettingsStore::destroyInstance();
}
