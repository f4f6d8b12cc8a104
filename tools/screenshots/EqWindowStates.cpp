// The T-EQ window in its frame (1034 x 644, its screen 1020 x 600) for the Stream output, on
// presets stored in the temporary HOME: as opened with the meters moving, with the equaliser
// off, with band 1's popup open, with the preset combo's list open on a hovered preset, while a
// new preset is named and with a preset's entry menu open. Popups are windows of their own: their
// pictures are laid where they open.

#include "ScreenshotRegistry.h"

#include "settings/EqRecords.h"
#include "settings/SettingsStore.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/equalizer/EqWindow.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorSliderMeter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Content plus a border on each side in both directions, plus the title bar in height; with the
// header's sizes, 1020 + 2 × 7 = 1034 and 600 + 14 + 30 = 644.
const QSize WindowSize(EqScreen::ContentWidth + 2 * AppCustomWindow::borderWidth,
                       EqScreen::ContentHeight + 2 * AppCustomWindow::borderWidth
                           + AppCustomWindow::titleBarHeight);
// The same string is passed to saveCurrentEq here and to setSubmix in window(), which ties the
// stored equaliser to the opened screen.
const QString Output = QStringLiteral("Stream Mix - Tovalo Quillon");

// The settings store is created only if none exists yet. Each of the three presets is the factory
// curve with band index 2 at its gain and band 0 at half of it; for example, "Podcast" gives −3 dB
// and −1.5 dB.
void storePresets()
{
    if (!SettingsStore::instance())
        SettingsStore::createInstance();
    const std::pair<const char *, float> presets[]
        = {{"Bright Voice", 4.0f}, {"Podcast", -3.0f}, {"Warm", 2.0f}};
    for (const auto &[name, gain] : presets) {
        EqPreset preset;
        preset.setFactoryDefault(QString::fromLatin1(name));
        preset.bands[2].gain = gain;
        preset.bands[0].gain = gain / 2;
        preset.save();
    }
    // The output's current equaliser: "Warm" with a lifted top.
    EqPreset current = EqPreset::load(QStringLiteral("Warm"));
    current.bands[3].gain = 5.0f;
    current.bands[3].freq = 6000.0f;
    current.bands[1].gain = -4.0f;
    current.bands[1].width = 2.5f;
    SettingsStore::saveCurrentEq(Output, Submix::Stream, false, current);
}

// Every window state calls this, so the presets and the current equaliser are written again before
// each window is built.
std::unique_ptr<QWidget> window()
{
    storePresets();
    auto eq = std::make_unique<EqWindow>();
    eq->eqScreen()->setWindowTitle(QStringLiteral("Channel Name: Submix Output (Stream)"));
    eq->eqScreen()->setSubmix(Submix::Stream, Output);
    return eq;
}

EqScreen &screenOf(QWidget &widget)
{
    return *static_cast<EqWindow &>(widget).eqScreen();
}

// Sets the two output levels, −9 dB left and −11 dB right, then ticks each meter three times so
// the bars show them in the picture.
void moveMeters(QWidget &widget)
{
    EqScreen &eq = screenOf(widget);
    eq.setOutputLevels(-9.0f, -11.0f);
    for (int tick = 0; tick < 3; ++tick) {
        eq.leftMeter()->tick();
        eq.rightMeter()->tick();
    }
}

// The picture of an open popup on the window, where it lies on the screen.
void showPopupOn(QWidget &window, QWidget *popup)
{
    // The label is a child of the window holding the popup's grab; the translucent background
    // keeps the popup's see-through parts, and the global top-left mapped into window coordinates
    // puts the picture where the popup opened. raise keeps it above the window's other children.
    auto *picture = new QLabel(&window);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setPixmap(popup->grab());
    picture->setGeometry(QRect(window.mapFromGlobal(popup->geometry().topLeft()), popup->size()));
    picture->show();
    picture->raise();
}

// findText gives −1 for text that is not in the list, and index(−1, 0) is then an invalid
// QModelIndex.
QModelIndex entry(EqScreen &eq, const QString &text)
{
    EqComboBox *combo = eq.presetCombo();
    return combo->model()->index(combo->findText(text), 0);
}

// The row is made current, then a HoverMove at the centre of its visual rect goes to the list's
// viewport so the row draws as hovered.
void hoverEntry(EqScreen &eq, const QModelIndex &index)
{
    QAbstractItemView *list = eq.presetCombo()->view();
    list->setCurrentIndex(index);
    const QPointF at = list->visualRect(index).center();
    QHoverEvent hover(QEvent::HoverMove, at, list->viewport()->mapToGlobal(at), at);
    QApplication::sendEvent(list->viewport(), &hover);
}

// processEvents after showPopup lets the list's window open and lay out before row rectangles are
// read from it.
void openList(QWidget &widget)
{
    EqScreen &eq = screenOf(widget);
    eq.presetCombo()->showPopup();
    QApplication::processEvents();
    hoverEntry(eq, entry(eq, QStringLiteral("Podcast")));
    QWidget *popup = eq.presetCombo()->view()->window();
    showPopupOn(widget, popup);
}

// After the hover, a left-button release lands 4 px inside the right edge of the Podcast row, with
// no press before it. The list's picture is always laid; the entry menu's picture is added only if
// that release made it visible.
void openEntryMenu(QWidget &widget)
{
    EqScreen &eq = screenOf(widget);
    eq.presetCombo()->showPopup();
    QApplication::processEvents();
    const QModelIndex podcast = entry(eq, QStringLiteral("Podcast"));
    hoverEntry(eq, podcast);
    QAbstractItemView *list = eq.presetCombo()->view();
    const QPointF at(list->viewport()->rect().right() - 4, list->visualRect(podcast).center().y());
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    QApplication::processEvents();
    showPopupOn(widget, list->window());
    if (eq.entryMenu()->isVisible())
        showPopupOn(widget, eq.entryMenu());
}

// Selecting the "Save as New Preset" row and emitting activated for it stands in for the user's
// choice; selectAll then shows the combo's own line edit with its text selected.
void nameNewPreset(QWidget &widget)
{
    EqScreen &eq = screenOf(widget);
    EqComboBox *combo = eq.presetCombo();
    const int saveAsNew = combo->findText(QStringLiteral("Save as New Preset"));
    combo->setCurrentIndex(saveAsNew);
    Q_EMIT combo->activated(saveAsNew);
    combo->ownLineEdit()->selectAll();
}

void switchOff(QWidget &widget)
{
    screenOf(widget).enableSwitch()->setChecked(false);
}

// Calls the graph's click handler directly with handle 0's band and scene position rather than
// sending mouse events.
void openBandPopup(QWidget &widget)
{
    EqGraphConfig *graph = screenOf(widget).graph();
    const EqBand band = graph->handle(0)->band();
    graph->eqCircleClicked(band, graph->handle(0)->scenePos());
}

// All six states share window() and differ only in the step run before the grab.
const screenshots::Registrar eqWindowStates([] {
    const QString area = QStringLiteral("equalizer");
    screenshots::add({area, QStringLiteral("window-opened"), WindowSize, window, moveMeters});
    screenshots::add({area, QStringLiteral("window-eq-off"), WindowSize, window, switchOff});
    screenshots::add({area, QStringLiteral("window-band1-popup"), WindowSize, window, openBandPopup});
    screenshots::add({area, QStringLiteral("window-preset-list"), WindowSize, window, openList});
    screenshots::add({area, QStringLiteral("window-naming"), WindowSize, window, nameNewPreset});
    screenshots::add({area, QStringLiteral("window-entry-menu"), WindowSize, window, openEntryMenu});
});

} // namespace
