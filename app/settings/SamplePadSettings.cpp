/*
 * Converts sample play styles to and from their stored text and builds the pad keys. The text
 * mapping falls back to Stop when reading and to "unknown" when writing an out-of-range value, and
 * the keys combine a bank letter with a one-based pad number.
 */
#include "settings/SamplePadSettings.h"

namespace {
const QString StopText = QStringLiteral("stop");
const QString PauseText = QStringLiteral("pause");
const QString RepeatText = QStringLiteral("repeat");
const QString UnknownText = QStringLiteral("unknown");
} // namespace

QString samplePlayStyleText(SamplePlayStyle style)
{
    switch (style) {
    case SamplePlayStyle::Stop:
        return StopText;
    case SamplePlayStyle::Pause:
        return PauseText;
    case SamplePlayStyle::Repeat:
        return RepeatText;
    }
    // Reached only for a value outside the three enumerators, such as one cast from a stored
    // integer.
    return UnknownText;
}

SamplePlayStyle samplePlayStyleFromText(const QString &text)
{
    if (text == PauseText)
        return SamplePlayStyle::Pause;
    if (text == RepeatText)
        return SamplePlayStyle::Repeat;
    return SamplePlayStyle::Stop;
}

QString SamplePads::padKey(int bank, int number)
{
    // The bank index offsets the letter from 'A', so bank 2 with number 5 gives "C5".
    return QChar(u'A' + bank) + QString::number(number);
}

QStringList SamplePads::allPadKeys()
{
    QStringList keys;
    for (int bank = 0; bank < BankCount; ++bank) {
        for (int number = 1; number <= PadsPerBank; ++number)
            keys.append(padKey(bank, number));
    }
    return keys;
}
