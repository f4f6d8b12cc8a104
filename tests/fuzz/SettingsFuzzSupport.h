#pragma once

// Shared by the fuzz targets of the program's settings readers: one private folder per
// process (HOME, the XDG folders and the QSettings user scope below it, on a memory file
// system when there is one, so that every sync costs no disk), the store file, the input file
// and the checks every target makes.

#include "common/AppTextTable.h"
#include "settings/EqRecords.h"
#include "settings/MixerState.h"
#include "settings/PresetFile.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace settingsfuzz {

inline const char *&targetName()
{
    static const char *name = "settings fuzz";
    return name;
}

inline QString &folder()
{
    static QString path;
    return path;
}

inline void check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s: %s\n", targetName(), what);
    std::abort();
}

// Every number a reader hands to the mixer or the effects must be one they can compute with.
inline void checkFinite(float value, const char *what)
{
    check(std::isfinite(value), what);
}

inline void checkRecord(const ChannelSettings &channel)
{
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        checkFinite(channel.volume[n], "a channel volume that is no number");
        checkFinite(channel.linkedDelta[n], "a link offset that is no number");
    }
}

inline void checkRecord(const MixerState &state)
{
    for (const ChannelSettings &channel : state.channels)
        checkRecord(channel);
    checkRecord(state.samplesChannel);
    for (const SubmixSettings &submix : state.submixes)
        checkFinite(submix.volume, "a submix volume that is no number");
}

inline void checkRecord(const EqPreset &preset)
{
    for (const EqBand &band : preset.bands) {
        checkFinite(band.freq, "an equaliser frequency that is no number");
        checkFinite(band.gain, "an equaliser gain that is no number");
        checkFinite(band.width, "an equaliser width that is no number");
    }
}

inline void checkRecord(const TFXState &state)
{
    for (const float value : {state.reverbPredelay, state.reverbDecay, state.reverbLowpass, state.reverbLevel,
                              state.delayTime, state.delayFeedback, state.delayLowpass, state.delayLevel,
                              state.telephoneIntencity, state.voiceFxPitchShift, state.voiceFxIntencity})
        checkFinite(value, "a voice-effect value that is no number");
}

inline void checkRecord(const DelayPresetValues &values)
{
    for (const float value : {values.delayTime, values.feedback, values.lowpass, values.level})
        checkFinite(value, "a delay preset value that is no number");
}

inline void checkRecord(const ReverbPresetValues &values)
{
    for (const float value : {values.predelay, values.decay, values.lowpass, values.level})
        checkFinite(value, "a reverb preset value that is no number");
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const char *data, qint64 size)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write a file");
    if (size > 0)
        check(file.write(data, size) == size, "cannot write a file");
}

inline QString storeFile()
{
    return folder() + QStringLiteral("/.config/Pellworth/TovaloQuillon.conf");
}

// File errors are the expected answer to bad input: counted, never shown (there is no GUI).
class CountedErrors : public FileErrorMethod
{
public:
    void report(const QString &) override { ++count; }
    int count = 0;
};

inline CountedErrors &fileErrors()
{
    static CountedErrors errors;
    return errors;
}

// For LLVMFuzzerInitialize: the private folder, the application object, English texts (the
// submix group names come from the text table) and the silent file-error strategy.
inline void initialise(int *argc, char ***argv, const char *name)
{
    targetName() = name;
    const char *base = std::getenv("FUZZ_TMPDIR");
    if (!base || !*base)
        base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/" + name + "-XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    folder() = QString::fromStdString(pattern);
    std::atexit([] { QDir(folder()).removeRecursively(); });

    const QByteArray home = QFile::encodeName(folder());
    ::setenv("HOME", home.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");

    static QCoreApplication app(*argc, *argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder() + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder() + QStringLiteral("/.config"));
    QDir().mkpath(folder() + QStringLiteral("/.config/Pellworth"));
    AppTextTable::useEnglish();
    fileErrors();
}

// Closes the store, gives its file the bytes and its journal the journal bytes (no file for
// empty bytes) and opens it again, which replays the journal.
inline void reopenStoreWith(const QByteArray &bytes, const QByteArray &journal = {})
{
    SettingsStore::destroyInstance();
    const QString journalFile = SettingsStore::journalPath(storeFile());
    for (const QString &path :
         {storeFile(), journalFile, journalFile + QStringLiteral(".damaged"),
          SettingsStore::damagedFilePath(storeFile()), SettingsStore::previousFilePath(storeFile())})
        QFile::remove(path);
    if (!bytes.isEmpty())
        writeAll(storeFile(), bytes.constData(), bytes.size());
    if (!journal.isEmpty())
        writeAll(journalFile, journal.constData(), journal.size());
    SettingsStore::createInstance();
}

// The bytes of the store file as the store has written them so far.
inline QByteArray storeBytes()
{
    SettingsStore::destroyInstance();
    const QByteArray bytes = readAll(storeFile());
    SettingsStore::createInstance();
    return bytes;
}

// The fuzzer's input as the file fileName in the private folder.
inline QString writeInput(const uint8_t *data, size_t size, const QString &fileName)
{
    const QString path = folder() + QLatin1Char('/') + fileName;
    writeAll(path, reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    return path;
}

// What one input left besides the store: exports and the plug-in's equaliser files.
inline void removeLeftovers(const QStringList &paths = {})
{
    for (const QString &path : paths)
        QFile::remove(path);
    QDir(folder() + QStringLiteral("/Documents")).removeRecursively();
    QDir(folder() + QStringLiteral("/out")).removeRecursively();
}

} // namespace settingsfuzz
