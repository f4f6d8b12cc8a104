#pragma once

// The one settings object of the program and the pattern every store accessor follows.
//
// All current data lies below the root group "V2" of a QSettings for organisation
// "Pellworth", application "TovaloQuillon" (native format; on Linux
// ~/.config/Pellworth/TovaloQuillon.conf, fallbacks off). Every accessor is a static function
// of SettingsStore and does its whole work inside one SettingsStore::Access, which holds the
// store lock, enters "V2" and the groups down to the key, and on leaving ends every group it
// entered and syncs once when something was written (an accessor called inside another leaves
// that to the outermost: the settings file is written once per outermost hold).
//
// The accessors of each group of the store live in their own source file
// (SettingsStoreXxx.cpp) and declare themselves below, in their own block: SettingsStore.cpp
// (the store object, Access, WriteBatch, the journal's fold), SettingsStoreBackup.cpp,
// SettingsStoreAppSettings.cpp, SettingsStoreVoiceFx.cpp, SettingsStoreEq.cpp,
// SettingsStoreChannels.cpp, SettingsStoreMixer.cpp, SettingsStorePads.cpp and
// SettingsStoreMixerFiles.cpp.
//
// Fader values (channel, Samples and submix volumes, link offsets) change on every step of a
// drag. Their setters write through Access::setJournaledValue: the value goes into the
// QSettings at once and into the journal beside the settings file (SettingsJournal.h), flushed
// before the setter returns, instead of rewriting the whole file. The journal is folded into
// the file (a full sync, then the journal removed) by foldJournal, half a second after the last
// journaled write, by the next write of any other kind, at whole-store operations, when the
// store is destroyed, and when it is created and finds a journal.

#include "common/AudioTypes.h"
#include "settings/SettingsJournal.h"

#include <QByteArray>
#include <QRecursiveMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>

struct AppSettings;
struct ChannelSettings;
struct DelayPresetValues;
struct EqPreset;
struct MixerState;
struct ReverbPresetValues;
struct SamplePadSettings;
struct TFXState;

class QColor;
class QPixmap;

class SettingsStore
{
public:
    // Schema root groups: "V2" is the current layout, "V0" and "V1" appear only in stores
    // and files written by older versions until they are migrated.
    static const QString SchemaV0;
    static const QString SchemaV1;
    static const QString SchemaV2;

    static const QString OrganizationName; // "Pellworth"
    static const QString ApplicationName; // "TovaloQuillon"

    // ---- Instance ------------------------------------------------------------------------
    // Creation and deletion run under their own process-wide lock; accessors do not take it
    // and require the instance to exist.
    //
    // Who else may write the settings file. The program creates its store while it holds the
    // single-instance marker and destroys it before it lets the marker go, so then this
    // process is the file's only writer on this machine (OnlyThisProcess): a lock file left
    // beside the settings file by a writer that was killed is taken over at creation
    // (SettingsLockFile.h) instead of holding up every write until Qt finds it stale. Tests
    // and tools that may share the file create the store as Shared and leave it to Qt.
    enum class Writers { Shared, OnlyThisProcess };
    static void createInstance(Writers writers = Writers::Shared);
    static SettingsStore *instance();
    static void destroyInstance();

    // The child groups of the store's root.
    static QStringList rootGroups();

    // ---- Journal of fader writes ---------------------------------------------------------
    // Writes the settings file now and removes the journal; nothing when there is no journal.
    // The end of a fader drag (the release) calls it; otherwise it runs half a second after
    // the last fader write. Does nothing without an instance.
    static void foldJournal();
    // The journal's path: the settings file's path and ".journal". Damaged journals found at
    // creation are kept as that path and ".damaged".
    static QString journalPath(const QString &settingsFile);
    // The idle time after the last journaled write after which the journal is folded.
    static constexpr int JournalFoldDelayMs = 500;
    // A journal this large is folded at once.
    static constexpr qint64 MaxJournalBytes = 1024 * 1024;

    // ---- Damage and write failures --------------------------------------------------------
    // A settings file that does not parse completely is kept as the settings file's path and
    // ".damaged" when the store is created, reported once, and the store goes on with the
    // keys that parse. Before the first rewrite of each run, the file as the run found it is
    // copied to the settings file's path and ".previous". A settings file that cannot be
    // written is reported once per run (standard error and the file-error route, on the GUI
    // thread); the accessors that return a result then return false.
    static QString damagedFilePath(const QString &settingsFile);
    static QString previousFilePath(const QString &settingsFile);

    // ---- Names ---------------------------------------------------------------------------
    // A user-chosen name becomes one group or file name only through sanitizeKey: every "\"
    // and "/" is replaced by "_", nothing else changes. Records keep the name as typed.
    static QString sanitizeKey(const QString &name);
    static QString sanitizedKey(const QString &name) { return sanitizeKey(name); }

    // The display text of the submix ("Stream", "Monitor", "Virtual Mix 1", "Virtual Mix 2"
    // in English), which is also the group name of the per-submix voice-effect groups; empty
    // for any other id.
    static QString mixGroupName(SubmixID id);

    // Tests: called, with the store lock held, each time the settings file or the journal has
    // been written to the disk; a crash test copies the files there to see what a kill at that
    // point would leave. Empty: nothing is called.
    static void setFlushObserver(std::function<void()> observer);

    // ---- Access pattern ------------------------------------------------------------------
    class Access;
    // Holds the store for several accessor calls; their writes reach the disk together when it
    // ends (one flush of the journal, or one write of the whole file). The mixer screen holds
    // one across each fader step, which writes a volume per linked submix, and the start-up
    // screen one across the first-run defaults.
    class WriteBatch;

    // ---- Whole store: backup and restore (SettingsStoreBackup.cpp) ------------------------
    // Writes every key of the store into the checksummed file dir + "/" + fileName; errors
    // reach the file-error strategy (after the store lock is released).
    static bool backupTo(const QString &dir, const QString &fileName);
    // Replaces every root group of the store by the keys of source (all but its checksum).
    // False, reported, when the settings file cannot be written.
    static bool replaceAll(QSettings &source);
    static bool replaceAll(QSettings *source) { return source && replaceAll(*source); }

    // ---- Application settings, screen marker, plug-in states (SettingsStoreAppSettings.cpp)
    static AppSettings loadAppSettings();
    static void saveAppSettings(const AppSettings &settings);
    static int currentScreen();
    static void markStartupScreenDone();
    // Plug-in state blocks under "olvane_state"/<submix>/<sanitised device name>.
    // saveOlvaneState runs on the engine thread, the rest on the GUI thread.
    static bool loadOlvaneState(const QString &deviceName, SubmixID submix, QByteArray &state);
    static bool saveOlvaneState(const QString &deviceName, SubmixID submix, const QByteArray &state);

    // ---- Voice-effect and equaliser presets (SettingsStoreVoiceFx.cpp, SettingsStoreEq.cpp)
    // Preset and channel names become one group or file name through sanitizeKey.

    // The unique-name rule: the name itself when the list lacks it (ignoring case); otherwise
    // the name without its " <digits>" parts, a blank and one more than the highest number
    // that an entry "<that base> <digits>" carries (ignoring case; gaps are not filled).
    static QString uniqueName(const QStringList &existing, const QString &name);

    // Delay and reverb presets under "vfx_delay"/<name> and "vfx_reverb"/<name>. The four
    // factory presets of each kind are compiled in and never stored; their names, "Default
    // Preset" and the empty name turn into "Delay" or "Reverb" when a unique name is made.
    static QStringList factoryDelayPresetNames();
    static DelayPresetValues factoryDelayPresetValues(const QString &name);
    static QString uniqueDelayPresetName(const QString &name, const QStringList &existing);
    static QStringList delayPresetNames();
    static bool loadDelayPreset(const QString &name, DelayPresetValues &values);
    static bool saveDelayPreset(const QString &name, const DelayPresetValues &values);
    static bool renameDelayPreset(const QString &oldName, const QString &newName);
    static bool deleteDelayPreset(const QString &name);
    static bool exportDelayPreset(const QString &path, const QString &name, const DelayPresetValues &values);
    static bool exportAllDelayPresets(const QString &folder);
    static bool importDelayPresets(const QStringList &files);

    static QStringList factoryReverbPresetNames();
    static ReverbPresetValues factoryReverbPresetValues(const QString &name);
    static QString uniqueReverbPresetName(const QString &name, const QStringList &existing);
    static QStringList reverbPresetNames();
    static bool loadReverbPreset(const QString &name, ReverbPresetValues &values);
    static bool saveReverbPreset(const QString &name, const ReverbPresetValues &values);
    static bool renameReverbPreset(const QString &oldName, const QString &newName);
    static bool deleteReverbPreset(const QString &name);
    static bool exportReverbPreset(const QString &path, const QString &name,
                                   const ReverbPresetValues &values);
    static bool exportAllReverbPresets(const QString &folder);
    static bool importReverbPresets(const QStringList &files);

    // Whole voice-effect presets under "vfx_presets"/<name>.
    static QStringList tfxPresetNames();
    static QString uniqueTFXPresetName(const QString &name);
    static bool loadTFXPreset(const QString &name, TFXState &state);
    static bool saveTFXPreset(const QString &name, const TFXState &state);
    static bool addDefaultTFXPreset(const QString &name);
    static void renameTFXPreset(const QString &oldName, const QString &newName);
    static bool deleteTFXPreset(const QString &name);
    // The empty name exports every stored preset into the one file.
    static bool exportTFXPreset(const QString &path, const QString &name);
    static bool exportAllTFXPresets(const QString &folder);
    static bool importTFXPresets(const QStringList &files);

    // The live voice-effect state and the open tab of a channel in a submix (0 to 3; other
    // ids are refused).
    static bool loadTFXTab(SubmixID submix, const QString &channel, int &tab);
    static bool saveTFXTab(SubmixID submix, const QString &channel, unsigned tab);
    static bool loadCurrentTFXState(SubmixID submix, const QString &channel, TFXState &state);
    static bool saveCurrentTFXState(SubmixID submix, const QString &channel, const TFXState &state);
    static void writeTabOpened(QSettings &settings, unsigned tab);
    static void readTabOpened(QSettings &settings, int &tab);

    // Equaliser presets under "eq_presets"/<sanitised name>.
    static QStringList eqPresetNames();
    static QStringList eqPresetNamesIn(QSettings &settings); // no lock
    static bool deleteEqPreset(const QString &name);
    static bool renameEqPreset(const QString &oldName, const QString &newName);
    static bool exportEqPreset(const EqPreset &preset, const QString &folder, const QString &fileName);
    // The current equaliser of an output under "eq_presets_current"/<key>: "device;submix;flag"
    // with every "\" and "/" turned into "_". Absent, it is the factory curve with no name.
    static QString currentEqKey(const QString &deviceName, SubmixID submix, bool input);
    static EqPreset loadCurrentEq(const QString &deviceName, SubmixID submix, bool input);
    static EqPreset loadCurrentEq(EqPreset &preset, const QString &deviceName, SubmixID submix, bool input);
    static void saveCurrentEq(const QString &deviceName, SubmixID submix, bool input, const EqPreset &preset);

    // ---- Channels, submixes, mixer presets, sample pads (SettingsStoreChannels.cpp,
    //      SettingsStoreMixer.cpp, SettingsStorePads.cpp)
    // Declarations of the channel and submix settings, renaming and reordering, mixer state
    // and mixer presets, sample pads and mixer preset files go here.
    // Channel values of the current layout, "current_settings"/"channels"/<sanitised name>.
    // Getters give the listed default for a missing key; setters create the group if needed.
    // The empty name, which would address the "channels" group itself, is refused: getters
    // give the defaults, setters write nothing.
    static void channelVolume(SubmixID submix, const QString &channel, float &volume); // 0
    static void setChannelVolume(SubmixID submix, const QString &channel, float volume);
    static void setChannelMute(SubmixID submix, const QString &channel, bool mute);
    static void setChannelSolo(SubmixID submix, const QString &channel, bool solo);
    static void channelLinked(SubmixID submix, const QString &channel, bool &linked); // false
    static void setChannelLinked(SubmixID submix, const QString &channel, bool linked);
    static void channelLinkedDelta(SubmixID submix, const QString &channel, float &delta); // 0
    static void setChannelLinkedDelta(SubmixID submix, const QString &channel, float delta);
    // Empty path and 1 when missing; both outputs are always written.
    static void channelIconSettings(const QString &channel, int &iconID, QString &customIconPath);
    // A built-in icon (0 does nothing: the custom icon is chosen by file only).
    static void setChannelIconId(const QString &channel, int iconID);
    static void setChannelCustomIcon(const QString &channel, const QString &path);
    static void setChannelColor(const QString &channel, const QColor &color);
    static void setChannelInputDevice(const QString &channel, const QString &device);
    // Whether the channel's group exists (sanitised name, exact letter case).
    static bool channelExists(const QString &channel);
    // Whether a channel other than exceptChannel already bears the name in any letter case
    // (groups and channel order, after sanitising). Names that differ only in letter case
    // would be one channel on a case-insensitive store, so a new or renamed channel must
    // not take one.
    static bool channelNameTaken(const QString &name, const QString &exceptChannel = QString());
    // The picture of a channel icon number; 0 loads the custom file (a null pixmap when it
    // cannot be read). No lock.
    static QPixmap channelIcon(int iconID, const QString &customIconPath = QString());

    // The Samples channel, "current_settings"/"samples_channel".
    static void samplesChannelVolume(SubmixID submix, float &volume); // 0
    static void setSamplesChannelVolume(SubmixID submix, float volume);
    static void setSamplesChannelMute(SubmixID submix, bool mute);
    static void setSamplesChannelSolo(SubmixID submix, bool solo);
    static void samplesChannelLinked(SubmixID submix, bool &linked); // false
    static void setSamplesChannelLinked(SubmixID submix, bool linked);
    static void samplesChannelLinkedDelta(SubmixID submix, float &delta); // 0
    static void setSamplesChannelLinkedDelta(SubmixID submix, float delta);

    // Submixes, "current_settings"/"submixes"/<n>. Monitor and selection are exclusive: the
    // setters clear the flag on every other submix (an id outside 0 to 3 clears all four).
    static void setSubmixVolume(SubmixID submix, float volume);
    static void submixOutputDevice(SubmixID submix, QString &device); // empty
    static void setSubmixOutputDevice(SubmixID submix, const QString &device);
    static bool isSubmixMonitored(SubmixID submix);
    static void clearSubmixMonitor();
    static void setMonitoredSubmix(SubmixID submix);
    static SubmixID selectedSubmix(); // the first selected, else 0
    static void setSelectedSubmix(SubmixID submix);

    // Renaming and reordering. renameChannel refuses (false, nothing written) a new name that
    // channelNameTaken reports for another channel; another letter case of the channel's own
    // name is allowed. Out-of-range positions make swapChannelOrder change nothing.
    static bool renameChannel(const QString &oldName, const QString &newName);
    static void swapChannelOrder(int first, int second);

    // Current layout and mixer presets ("current_settings", "mixer_presets"/<sanitised name>,
    // "mixer_presets_order").
    static MixerState loadCurrentMixerState();
    static MixerState loadMixerPreset(const QString &name);
    static void saveMixerPreset(const QString &name, const MixerState &state);
    // A preset's layout and its order entry reach the disk together, with one sync.
    static void saveCurrentAsMixerPreset(const QString &name);
    // False, with nothing written, for a preset that is not whole.
    static bool applyMixerPreset(const QString &name);
    // True when the preset's group holds every channel of its order, the four submixes and
    // the Samples channel. A preset cut short by a crash of an earlier version is not.
    static bool mixerPresetIsWhole(const QString &name);
    // Renames in place in the preset order; nothing happens for equal names or when oldName
    // is not listed.
    static void renameMixerPreset(const QString &oldName, const QString &newName);
    static void deleteMixerPreset(const QString &name);
    // The whole presets, in stored order.
    static QStringList mixerPresetNames();
    static bool hasCurrentSettings();
    static void writeDefaultSubmixes();
    // Adds a channel to the current layout at position (-1 appends). Refuses (false, nothing
    // written) a name that channelNameTaken reports.
    static bool addChannel(const QString &name, const QString &inputAudioDeviceName, const QColor &color,
                           int iconID, const QString &customIconPath, int position);
    static void removeChannel(const QString &name);
    // The factory presets "Default" and "Stravon"; "Default" becomes the current layout.
    static void writeFactoryMixerPresets();
    // True when the layout in the settings object's current group holds every group that
    // writing a layout writes: each channel of its order, the four submixes and the Samples
    // channel. No lock.
    static bool layoutIsWhole(QSettings &settings);
    // The "channels_order" array below the settings object's current group; no lock.
    static QStringList readChannelsOrder(QSettings &settings);
    static void writeChannelsOrder(const QStringList &names, QSettings &settings);

    // Sample pads, "sample_settings"/<pad key "A1" to "D8">. All return true.
    static bool saveSamplePad(const QString &padKey, const SamplePadSettings &pad);
    static bool loadSamplePad(const QString &padKey, SamplePadSettings &pad);
    static bool writeFactorySamplePads();

    // ---- Mixer preset files (SettingsStoreMixerFiles.cpp) ---------------------------------
    // A ".vrel" file holds one mixer preset below V2/mixer_presets/<sanitised name> and the
    // name as exported in V2/mixer_presets/"mixer_preset_name". The file settings passed in are
    // an import's temporary store (SettingsImporter).

    // Writes the stored preset into folder + "/" + fileName. A file name holding "/" or "\"
    // (or "", ".", "..") is refused: it would leave the chosen folder.
    static bool exportMixerPreset(const QString &name, const QString &folder, const QString &fileName);
    // True when the file holds exactly one preset group and it is the sanitised
    // "mixer_preset_name"; name is then that group name.
    static bool mixerPresetNameInFile(QSettings &file, QString &name);
    // Copies the file's one preset into the store, replacing a preset of that name, and lists
    // it at the end of the preset order. False, with the store unchanged, for a file that
    // fails mixerPresetNameInFile.
    static bool importMixerPreset(QSettings &file);

private:
    explicit SettingsStore(Writers writers);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    friend class Access;

    // Qt writes a QSettings with pending changes on its own from the event loop of the GUI
    // thread, outside the store lock, while the engine thread may be inside an accessor; and
    // during a drag it would rewrite the whole file after every step. Every accessor syncs
    // or journals its writes, so the store swallows those requests.
    class Settings : public QSettings
    {
    public:
        using QSettings::QSettings;

    protected:
        bool event(QEvent *event) override;
    };

    // At creation: a settings file that QSettings cannot parse completely is kept aside and
    // the store goes on with what parses.
    void setAsideDamagedFile();
    void takeOverLeftLock();
    // Under m_lock.
    void keepPreviousFile();
    bool syncSettings();
    bool syncFile();
    void reportWriteFailure();
    void writeJournal(const QByteArray &records);
    bool startJournal(const QByteArray &records);
    bool settingsFileRewritten() const;
    void replayJournal();
    void scheduleFold();
    static void notifyFlushed();

    // All under m_lock: the QSettings and its group stack (the groups entered with beginGroup
    // by the Access objects alive now, in order) are one piece of state; the journal and what
    // the store knows of the settings file it was started on belong to it.
    std::unique_ptr<Settings> m_settings;
    QStringList m_openGroups;
    QRecursiveMutex m_lock;
    SettingsJournalFile m_journal;
    // Accessors alive now (nested on one thread), and the journal records that nested ones
    // left for the outermost to append.
    int m_accessDepth = 0;
    QByteArray m_batchedRecords;
    // A nested accessor wrote (or synced): the outermost writes the file when it ends.
    bool m_fileWritePending = false;
    // Whether the last write of the file succeeded: what a nested accessor's sync() gives.
    bool m_lastFileWriteOk = true;
    bool m_journalUsable = true;
    // The settings file as stat() saw it when the journal was started.
    struct FileStamp
    {
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp &o) const
        {
            return inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
        }
    };
    FileStamp m_journalBaseStamp;
    // Once per run: the file as this run found it is copied beside it before it is first
    // written, and a failed write is reported.
    bool m_previousFileKept = false;
    bool m_writeFailureReported = false;
    // Lives on the thread that created the store (the GUI thread).
    QTimer m_foldTimer;

    // Written under the creation lock; read by accessors on the GUI and engine threads.
    static std::atomic<SettingsStore *> s_instance;
};

// One accessor's hold on the store. Construction takes the store lock (recursive: an
// accessor may call other accessors) and enters "V2" and the given groups; destruction ends
// those groups, syncs when something was written (appends to the journal when all that was
// written went through setJournaledValue), and releases the lock. Nested accessors leave both
// to the outermost, so that the writes of one hold reach the disk together: one write of the
// whole file, however many accessors ran inside it. File errors reported while the lock is held are shown
// only after the outermost Access of the thread has let go.
//
// A nested Access (an accessor called inside another) starts from the store's root again and
// gives the outer one its groups back when it ends.
//
//   SettingsStore::Access access{QStringLiteral("app_settings")};
//   access.setValue(QStringLiteral("app_hints"), true);
class SettingsStore::Access
{
public:
    struct AtRoot
    {
    };

    // Below "V2" and then the given groups (each entered with one beginGroup).
    Access(std::initializer_list<QString> groups = {});
    explicit Access(const QStringList &groups);
    // At the store's root: whole-store operations (backup, restore, root groups).
    explicit Access(AtRoot);
    ~Access();

    Access(const Access &) = delete;
    Access &operator=(const Access &) = delete;

    // The store's settings, positioned in the group reached. Keys written through it
    // directly need markWritten() so that they are synced.
    QSettings &settings();

    // Enters one more group (left again at destruction, or with leave()).
    void enter(const QString &group);
    // Leaves the last group that this Access entered with enter().
    void leave();

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    bool contains(const QString &key) const;
    QStringList childKeys() const;
    QStringList childGroups() const;
    // Nothing is written when the store holds the value already (as the file would read back).
    void setValue(const QString &key, const QVariant &value);
    // For values that change on every step of a fader drag (a QString or a float): written
    // to the settings and to the journal instead of syncing the whole file (nothing, either,
    // for a value held already).
    void setJournaledValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void markWritten() { m_written = true; }
    // Writes what this Access wrote so far now; false when the settings file could not be
    // written. For the accessors that return whether they stored something. Inside another
    // Access the write is left to the outermost, and the result is that of the last write of
    // the file (a failure is reported when the outermost's write fails).
    bool sync();

private:
    void begin(const QString &group);
    void lock();

    SettingsStore *m_store;
    QStringList m_savedGroups; // the enclosing Access's groups, given back at the end
    int m_entered = 0; // groups this Access entered
    int m_fixedGroups = 0; // of those, entered at construction (not undone by leave())
    bool m_written = false;
    QByteArray m_journalRecords; // journaled writes, appended at the end
};

class SettingsStore::WriteBatch
{
public:
    WriteBatch() = default;
    WriteBatch(const WriteBatch &) = delete;
    WriteBatch &operator=(const WriteBatch &) = delete;

private:
    Access m_access;
};
