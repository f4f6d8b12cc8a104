#pragma once

// The settings of one sample pad, stored under "V2"/"sample_settings"/<pad key>.

#include <QColor>
#include <QString>
#include <QStringList>

// How the sample playback answers a press of a pad; stored as text in "play_style".
enum class SamplePlayStyle : int {
    Stop = 0,
    Pause = 1,
    Repeat = 2,
};

// "stop", "pause", "repeat"; "unknown" for any other value.
QString samplePlayStyleText(SamplePlayStyle style);
// Exact, case-sensitive; every other text, empty included, gives Stop.
SamplePlayStyle samplePlayStyleFromText(const QString &text);

struct SamplePadSettings
{
    // The "no hotkey" key code.
    static constexpr int NoHotkey = 0x01FFFFFF;

    QString name;
    QColor color;
    // true: plays its file as a sample; false: a bleep pad that sounds while held.
    bool is_sample = false;
    bool loop = false;
    // A resource below ":/resources/sounds/", a file path, or empty for no sound.
    QString file_path;
    SamplePlayStyle play_style = SamplePlayStyle::Stop;
    // A Qt key code, and the Qt modifier bit held with it (0 none).
    int hotkey = 0;
    int modifier = 0;
};

namespace SamplePads {
constexpr int BankCount = 4; // "A" to "D"
constexpr int PadsPerBank = 8;

// "A1" to "D8": bank 0 to 3, pad number 1 to 8.
QString padKey(int bank, int number);
// All 32 keys, bank by bank.
QStringList allPadKeys();
} // namespace SamplePads
