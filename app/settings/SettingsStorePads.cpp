// Sample pad settings and the factory pads.

#include "common/Palette.h"
#include "settings/SamplePadSettings.h"
#include "settings/SettingsStore.h"

#include <QColor>

namespace {
// Every pad's settings live in a group of their own below this one, named by the pad key, as
// saveSamplePad and loadSamplePad both address it.
const QString SampleSettings = QStringLiteral("sample_settings");

namespace PadKeys {
const QString Name = QStringLiteral("name");
const QString Color = QStringLiteral("color");
const QString IsSample = QStringLiteral("is_sample");
const QString Loop = QStringLiteral("loop");
const QString FilePath = QStringLiteral("file_path");
const QString PlayStyle = QStringLiteral("play_style");
const QString Hotkey = QStringLiteral("hotkey");
const QString Modifier = QStringLiteral("modifier");
} // namespace PadKeys

// F2 to F12 follow F1.
constexpr int KeyF1 = Qt::Key_F1;

// Builds a pad with looping off, the Stop play style and no modifier; only the name, color, sample
// flag, file and hotkey vary between factory pads.
SamplePadSettings factoryPad(const QString &name, const QColor &color, bool isSample, const QString &file,
                             int hotkey)
{
    SamplePadSettings pad;
    pad.name = name;
    pad.color = color;
    pad.is_sample = isSample;
    pad.loop = false;
    pad.file_path = file;
    pad.play_style = SamplePlayStyle::Stop;
    pad.hotkey = hotkey;
    pad.modifier = 0;
    return pad;
}
} // namespace

// Writes all eight fields, each time, under sample_settings/<padKey>, with the play style kept as
// text so loadSamplePad can turn it back; the result is that of the sync.
bool SettingsStore::saveSamplePad(const QString &padKey, const SamplePadSettings &pad)
{
    Access access{SampleSettings, padKey};
    access.setValue(PadKeys::Name, pad.name);
    access.setValue(PadKeys::Color, pad.color);
    access.setValue(PadKeys::IsSample, pad.is_sample);
    access.setValue(PadKeys::Loop, pad.loop);
    access.setValue(PadKeys::FilePath, pad.file_path);
    access.setValue(PadKeys::PlayStyle, samplePlayStyleText(pad.play_style));
    access.setValue(PadKeys::Hotkey, pad.hotkey);
    access.setValue(PadKeys::Modifier, pad.modifier);
    return access.sync();
}

// Always returns true: a missing key only leaves its field at the QVariant default, such as an
// empty name, false flags or a hotkey of 0.
bool SettingsStore::loadSamplePad(const QString &padKey, SamplePadSettings &pad)
{
    Access access{SampleSettings, padKey};
    pad.name = access.value(PadKeys::Name).toString();
    pad.color = access.value(PadKeys::Color).value<QColor>();
    pad.is_sample = access.value(PadKeys::IsSample).toBool();
    pad.loop = access.value(PadKeys::Loop).toBool();
    pad.file_path = access.value(PadKeys::FilePath).toString();
    pad.play_style = samplePlayStyleFromText(access.value(PadKeys::PlayStyle).toString());
    pad.hotkey = access.value(PadKeys::Hotkey).toInt();
    pad.modifier = access.value(PadKeys::Modifier).toInt();
    return true;
}

bool SettingsStore::writeFactorySamplePads()
{
    // One hold of the lock across all 32 pads.
    Access access;

    const QColor green = Palette::Green;
    // Fills every bank but bank 0 with empty green pads; bank 0 gets its named pads from the table
    // below.
    for (int number = 1; number <= SamplePads::PadsPerBank; ++number) {
        // B1 to B4 take F9 to F12; every other empty pad has no hotkey.
        const int bHotkey = number <= 4 ? KeyF1 + 8 + (number - 1) : SamplePadSettings::NoHotkey;
        // Bank 0 is skipped here, so its pads are written only once, from bankA.
        for (int bank = 1; bank < SamplePads::BankCount; ++bank) {
            // Only bank 1 passes on bHotkey: pad 3 of bank 1 gets KeyF1 + 8 + 2, which is F11,
            // while pad 3 of any later bank gets NoHotkey.
            const int hotkey = bank == 1 ? bHotkey : SamplePadSettings::NoHotkey;
            saveSamplePad(SamplePads::padKey(bank, number),
                          factoryPad(QString(), green, true, QString(), hotkey));
        }
    }

    struct Factory
    {
        const char *name;
        QColor color;
        bool isSample;
        const char *file;
    };
    // Entries are in pad order; entry i becomes pad i + 1 of bank 0.
    const Factory bankA[SamplePads::PadsPerBank] = {
        {"Airhorn", Palette::Green, true, ":/resources/sounds/airhorn.wav"},
        {"Scream", Palette::Emerald, true, ":/resources/sounds/scream.wav"},
        {"Applause", Palette::Mint, true, ":/resources/sounds/applause.wav"},
        {"Laughter", Palette::Sky, true, ":/resources/sounds/laughter.wav"},
        {"Sad Trombone", Palette::Lavender, true, ":/resources/sounds/trombone.wav"},
        {"Crickets", Palette::Red, true, ":/resources/sounds/crickets.wav"},
        {"After Dark", Palette::Amber, true, ":/resources/sounds/tovalo_theme.wav"},
        // The bleep pad: the built-in 1 kHz tone sounds while the pad is held.
        {"BLEEP", Palette::Red, false, ":/resources/sounds/bleep_1k.wav"},
    };
    for (int i = 0; i < SamplePads::PadsPerBank; ++i) {
        const Factory &f = bankA[i];
        // Pad i + 1 takes F1 plus i as its hotkey; for example, i = 7 gives F8 to the bleep pad.
        saveSamplePad(SamplePads::padKey(0, i + 1),
                      factoryPad(QString::fromLatin1(f.name), f.color, f.isSample,
                                 QString::fromLatin1(f.file), KeyF1 + i));
    }
    // Marks the store written before the sync, and the sync's result becomes the method's result.
    access.markWritten();
    return access.sync();
}
