// The sample-pad panel at 184 x 469 over the mixer screen's black: unassigned pads with one
// hovered, a pad loading, Sample and Bleep pads ready, a pad playing at 40% and a pad pressed.
// The pads read their records from the store; no engine is needed for their looks.

#include "ScreenshotRegistry.h"

#include "settings/SamplePadSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/samplepads/AppSample.h"
#include "uielements/samplepads/AppSamplePad.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

namespace {

const QSize PanelSize(184, 469);

enum class Look { UnassignedHovered, Loading, Ready, Playing, Pressed };

// Every pad record is written with NoHotkey.
SamplePadSettings padRecord(const char *name, const QColor &color, bool isSample, const QString &file)
{
    SamplePadSettings pad;
    pad.name = QString::fromLatin1(name);
    pad.color = color;
    pad.is_sample = isSample;
    pad.file_path = file;
    pad.hotkey = SamplePadSettings::NoHotkey;
    return pad;
}

// Creates the store if none exists, then writes pads 1 to 8 of bank 0 (padKey(0, n + 1)).
// Unassigned writes an empty record for every pad. The assigned list's last entry is also empty,
// so the ready looks still show one unassigned pad.
void writeBankA(bool assigned)
{
    if (SettingsStore::instance() == nullptr)
        SettingsStore::createInstance();
    const SamplePadSettings pads[] = {
        padRecord("Air Horn", Palette::Red, true, QStringLiteral(":/resources/sounds/airhorn.wav")),
        padRecord("Censor", Palette::Amber, false, AppSample::ToneFile),
        padRecord("Applause", Palette::Green, true, QStringLiteral(":/resources/sounds/applause.wav")),
        padRecord("Laughter", Palette::Sky, true, QStringLiteral(":/resources/sounds/laughter.wav")),
        padRecord("Crickets", Palette::Emerald, true, QStringLiteral(":/resources/sounds/crickets.wav")),
        padRecord("A very long pad name", Palette::Purple, true, QStringLiteral("/tmp/long.wav")),
        padRecord("Drop", Palette::Crimson, false, QStringLiteral("/tmp/drop.ogg")),
        padRecord("", Palette::Green, true, QString()),
    };
    for (int n = 0; n < 8; ++n)
        SettingsStore::saveSamplePad(SamplePads::padKey(0, n + 1),
                                     assigned ? pads[n] : padRecord("", Palette::Green, true, QString()));
}

std::unique_ptr<QWidget> buildPanel(Look look)
{
    // Every look except UnassignedHovered gets the assigned bank.
    writeBankA(look != Look::UnassignedHovered);
    // The panel has no parent: it is itself the page that gets grabbed.
    auto panel = std::make_unique<AppSamplePad>(nullptr);
    panel->setTransparency(false);
    panel->setBackgroundColor(Palette::Black);
    return panel;
}

void finish(Look look, QWidget &widget)
{
    auto &panel = static_cast<AppSamplePad &>(widget);
    AppSample *first = panel.bank(0)[0];
    // The pointer of the offscreen platform rests over the first pad: only the hover state
    // shows a hovered pad.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(first, &leave);
    switch (look) {
    case Look::UnassignedHovered: {
        // An enter event on the third pad; the same point serves as local, scene and global
        // position.
        QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), QPointF(40, 40));
        QApplication::sendEvent(panel.bank(0)[2], &enter);
        break;
    }
    case Look::Loading:
        first->setState(AppSample::Loading);
        break;
    case Look::Ready:
        break;
    case Look::Playing:
        first->setState(AppSample::Playing);
        first->setProgress(0.4f);
        break;
    // A press with no release, so the pad stays pressed in the grab.
    case Look::Pressed: {
        const QPointF at = first->playRect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, first->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(first, &press);
        break;
    }
    }
    QApplication::processEvents();
}

// One state per look at the single panel size, five in the "sample-pads" area.
const screenshots::Registrar samplePadStates([] {
    const std::pair<Look, const char *> looks[] = {
        {Look::UnassignedHovered, "unassigned-hovered"},
        {Look::Loading, "loading"},
        {Look::Ready, "ready-sample-and-bleep"},
        {Look::Playing, "playing-40"},
        {Look::Pressed, "pressed"},
    };
    for (const auto &[look, name] : looks) {
        const Look which = look;
        screenshots::add({QStringLiteral("sample-pads"), QString::fromLatin1(name), PanelSize,
                          [which] { return buildPanel(which); },
                          [which](QWidget &widget) { finish(which, widget); }});
    }
});

} // namespace
