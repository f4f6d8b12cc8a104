/*
 * Reads, writes and compares the three voice-effect records by running one key list per record
 * with a visitor. Reader fills each field from the current group, falling back to the same field
 * of a freshly built record. Writer stores each field under its key and ignores the second record.
 * Comparer combines the equality of every field pair. Because the one list drives all three, a
 * struct field left out of its list is never stored, read or compared.
 */
#include "settings/TFXRecords.h"

#include "settings/SettingsPath.h"

#include <QSettings>

namespace {

// The stored spellings, in the order the records are read and written. The typos
// ("Intencity") and the missing "Name" of "delayPreset" are part of the stored format.
// Each visit gets the key and the same field of two records (one may be a default record),
// so reading, writing and comparing share one list.
template <class A, class B, class Visit> void visitTFXFields(A &a, B &b, Visit &&visit)
{
    visit(QStringLiteral("presetName"), a.presetName, b.presetName);
    visit(QStringLiteral("presetChanged"), a.presetChanged, b.presetChanged);
    visit(QStringLiteral("reverbOn"), a.reverbOn, b.reverbOn);
    visit(QStringLiteral("reverbPresetName"), a.reverbPresetName, b.reverbPresetName);
    visit(QStringLiteral("reverbPresetChanged"), a.reverbPresetChanged, b.reverbPresetChanged);
    visit(QStringLiteral("reverbPredelay"), a.reverbPredelay, b.reverbPredelay);
    visit(QStringLiteral("reverbDecay"), a.reverbDecay, b.reverbDecay);
    visit(QStringLiteral("reverbLowpass"), a.reverbLowpass, b.reverbLowpass);
    visit(QStringLiteral("reverbLevel"), a.reverbLevel, b.reverbLevel);
    visit(QStringLiteral("delayOn"), a.delayOn, b.delayOn);
    visit(QStringLiteral("delayPreset"), a.delayPreset, b.delayPreset);
    visit(QStringLiteral("delayPresetChanged"), a.delayPresetChanged, b.delayPresetChanged);
    visit(QStringLiteral("delayTime"), a.delayTime, b.delayTime);
    visit(QStringLiteral("delayFeedback"), a.delayFeedback, b.delayFeedback);
    visit(QStringLiteral("delayLowpass"), a.delayLowpass, b.delayLowpass);
    visit(QStringLiteral("delayLevel"), a.delayLevel, b.delayLevel);
    visit(QStringLiteral("telephoneOn"), a.telephoneOn, b.telephoneOn);
    visit(QStringLiteral("telephoneIntencity"), a.telephoneIntencity, b.telephoneIntencity);
    visit(QStringLiteral("voiceFxOn"), a.voiceFxOn, b.voiceFxOn);
    visit(QStringLiteral("voiceFxPitchShiftEnable"), a.voiceFxPitchShiftEnable, b.voiceFxPitchShiftEnable);
    visit(QStringLiteral("voiceFxPitchShift"), a.voiceFxPitchShift, b.voiceFxPitchShift);
    visit(QStringLiteral("voiceFxDisguiseEnable"), a.voiceFxDisguiseEnable, b.voiceFxDisguiseEnable);
    visit(QStringLiteral("voiceFxIntencity"), a.voiceFxIntencity, b.voiceFxIntencity);
    visit(QStringLiteral("voiceFxRobotVoiceEnable"), a.voiceFxRobotVoiceEnable, b.voiceFxRobotVoiceEnable);
    visit(QStringLiteral("voiceFxLevelSmall"), a.voiceFxLevelSmall, b.voiceFxLevelSmall);
    visit(QStringLiteral("voiceFxLevelMedium"), a.voiceFxLevelMedium, b.voiceFxLevelMedium);
    visit(QStringLiteral("voiceFxLevelLarge"), a.voiceFxLevelLarge, b.voiceFxLevelLarge);
}

// The delay preset's keys are short names without the "delay" prefix, except "delayTime". The
// visitor contract is the same as visitTFXFields.
template <class A, class B, class Visit> void visitDelayFields(A &a, B &b, Visit &&visit)
{
    visit(QStringLiteral("delayTime"), a.delayTime, b.delayTime);
    visit(QStringLiteral("feedback"), a.feedback, b.feedback);
    visit(QStringLiteral("lowpass"), a.lowpass, b.lowpass);
    visit(QStringLiteral("level"), a.level, b.level);
}

// Reverb preset keys. "lowpass" and "level" are spelled as in the delay preset; each preset is
// read from its own group.
template <class A, class B, class Visit> void visitReverbFields(A &a, B &b, Visit &&visit)
{
    visit(QStringLiteral("predelay"), a.predelay, b.predelay);
    visit(QStringLiteral("decay"), a.decay, b.decay);
    visit(QStringLiteral("lowpass"), a.lowpass, b.lowpass);
    visit(QStringLiteral("level"), a.level, b.level);
}

// Files keep every value as text: convert whatever form the settings object holds.
void readValue(const QSettings &settings, const QString &key, QString &field, const QString &fallback)
{
    field = settings.value(key, fallback).toString();
}

// QVariant's text conversion gives false for "false", "0" or empty text, and true for other text
// such as "true".
void readValue(const QSettings &settings, const QString &key, bool &field, bool fallback)
{
    field = settings.value(key, fallback).toBool();
}

// The fallback is used twice: as the default for a missing key, and again as the argument
// storedFloat receives.
void readValue(const QSettings &settings, const QString &key, float &field, float fallback)
{
    field = storedFloat(settings.value(key, fallback), fallback);
}

// The third argument is the default record's field. T must deduce to the same type from both
// fields, which picks the matching readValue overload.
struct Reader
{
    const QSettings &settings;
    template <class T> void operator()(const QString &key, T &field, const T &fallback) const
    {
        readValue(settings, key, field, fallback);
    }
};

// The second record is unused; writeTo passes itself twice only to fit the three-argument visit.
struct Writer
{
    QSettings &settings;
    template <class T> void operator()(const QString &key, const T &field, const T &) const
    {
        settings.setValue(key, field);
    }
};

// Floats are compared with ==, so the values must match exactly. The visits go on after a
// difference, but && skips the later comparisons.
struct Comparer
{
    bool equal = true;
    // Once equal is false it stays false for the rest of the visit.
    template <class T> void operator()(const QString &, const T &a, const T &b) { equal = equal && a == b; }
};

} // namespace

// A new default record on each call makes a missing key give the declared default. For example, a
// missing "voiceFxLevelSmall" reads as true and a missing "presetName" as DefaultPresetName.
void TFXState::readFrom(QSettings &settings)
{
    const TFXState defaults;
    visitTFXFields(*this, defaults, Reader{settings});
}

void TFXState::writeTo(QSettings &settings) const
{
    visitTFXFields(*this, *this, Writer{settings});
}

bool TFXState::operator==(const TFXState &other) const
{
    // compare is passed as an lvalue, so Visit deduces to Comparer& and the result builds up in
    // this object rather than in a copy.
    Comparer compare;
    visitTFXFields(*this, other, compare);
    return compare.equal;
}

void DelayPresetValues::readFrom(QSettings &settings)
{
    const DelayPresetValues defaults;
    visitDelayFields(*this, defaults, Reader{settings});
}

void DelayPresetValues::writeTo(QSettings &settings) const
{
    visitDelayFields(*this, *this, Writer{settings});
}

bool DelayPresetValues::operator==(const DelayPresetValues &other) const
{
    Comparer compare;
    visitDelayFields(*this, other, compare);
    return compare.equal;
}

void ReverbPresetValues::readFrom(QSettings &settings)
{
    const ReverbPresetValues defaults;
    visitReverbFields(*this, defaults, Reader{settings});
}

void ReverbPresetValues::writeTo(QSettings &settings) const
{
    visitReverbFields(*this, *this, Writer{settings});
}

bool ReverbPresetValues::operator==(const ReverbPresetValues &other) const
{
    Comparer compare;
    visitReverbFields(*this, other, compare);
    return compare.equal;
}
