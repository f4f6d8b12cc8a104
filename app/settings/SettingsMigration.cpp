#include "settings/SettingsMigration.h"

#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// The names of the old layouts, frozen on purpose: each migration step reads and writes the
// layout of its own versions (0 to 2), which must not follow a later renaming of the current
// keys (ChannelKeys, LayoutGroups, EqGroups, AppSettingsKeys and the others name those once).
const QString AppSettingsGroup = QStringLiteral("app_settings");
const QString CurrentScreenKey = QStringLiteral("currentScreen");
const QString CurrentSettings = QStringLiteral("current_settings");
const QString Channels = QStringLiteral("channels");
const QString ChannelsOrder = QStringLiteral("channels_order");
const QString SamplesChannel = QStringLiteral("samples_channel");
const QString Submixes = QStringLiteral("submixes");
const QString EqPresets = QStringLiteral("eq_presets");
const QString EqPresetsCurrent = QStringLiteral("eq_presets_current");
const QString MixerPresets = QStringLiteral("mixer_presets");
const QString MixerPresetName = QStringLiteral("mixer_preset_name");
const QString MixerPresetsOrder = QStringLiteral("mixer_presets_order");
const QString SampleSettings = QStringLiteral("sample_settings");
const QString InputDevice = QStringLiteral("inputAudioDeviceName");
const QString OutputDevice = QStringLiteral("outputAudioDeviceName");
const QString ChannelEqPrefix = QStringLiteral("eqPresetName_");
const QString SubmixEqKey = QStringLiteral("eqPresetName");
const QString LinkedDeltaPrefix = QStringLiteral("linked_delta_");
const QString Bands = QStringLiteral("bands");

const QString InputFlag = QStringLiteral("1");
const QString OutputFlag = QStringLiteral("0");

bool rootHas(QSettings &settings, const QString &group)
{
    return settings.childGroups().contains(group);
}

bool finish(QSettings &settings, const QString &oldSchema)
{
    SettingsTree(settings).remove(SettingsPath(oldSchema));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// ---- V0 to V1 -------------------------------------------------------------------------

// The current-equaliser key of a device: "device;submix;flag" with every "\" and "/" made "_".
// The submix comes as text because a "V0" submix group name is used as its number.
QString currentEqKey(const QString &device, const QString &submix, const QString &flag)
{
    return SettingsStore::sanitizeKey(QStringLiteral("%1;%2;%3").arg(device, submix, flag));
}

class V0Converter
{
public:
    explicit V0Converter(QSettings &settings)
        : m_tree(settings)
    { }

    // Gives a channel group the four link offsets of "V1" unless it has its own.
    void addLinkOffsets(const SettingsPath &channel) const
    {
        if (m_tree.childKeys(channel).contains(LinkedDeltaPrefix + QLatin1Char('0')))
            return;
        for (int i = 0; i < 4; ++i)
            m_tree.writeZero(channel / (LinkedDeltaPrefix + QString::number(i)));
    }

    // Copies the equaliser preset named by "eqPresetName_0" to "_3" of an old channel group
    // to the current-equaliser key of its input device in each submix.
    void copyChannelEqs(const SettingsPath &oldChannel) const
    {
        for (int i = 0; i < 4; ++i) {
            const QString preset = m_tree.readString(oldChannel / (ChannelEqPrefix + QString::number(i)));
            if (preset.isEmpty())
                continue;
            const QString device = m_tree.readString(oldChannel / InputDevice);
            copyEq(preset, currentEqKey(device, QString::number(i), InputFlag));
        }
    }

    // Copies the equaliser preset named by "eqPresetName" of every old submix group to the
    // current-equaliser key of its output device.
    void copySubmixEqs(const SettingsPath &oldSubmixes) const
    {
        const QStringList submixes = m_tree.childGroups(oldSubmixes);
        for (const QString &submix : submixes) {
            const QString preset = m_tree.readString(oldSubmixes / submix / SubmixEqKey);
            if (preset.isEmpty())
                continue;
            const QString device = m_tree.readString(oldSubmixes / submix / OutputDevice);
            copyEq(preset, currentEqKey(device, submix, OutputFlag));
        }
    }

    // One mixer layout group: the current settings or a mixer preset.
    void convertLayout(const SettingsPath &from, const SettingsPath &to) const
    {
        const QStringList channels = m_tree.childGroups(from / Channels);
        for (const QString &channel : channels) {
            m_tree.copyGroup(from / Channels / channel, to / Channels / channel);
            addLinkOffsets(to / Channels / channel);
            copyChannelEqs(from / Channels / channel);
        }
        m_tree.copyGroup(from / ChannelsOrder, to / ChannelsOrder);
        m_tree.copyGroup(from / SamplesChannel, to / SamplesChannel);
        addLinkOffsets(to / SamplesChannel);
        copyChannelEqs(from / SamplesChannel);
        m_tree.copyGroup(from / Submixes, to / Submixes);
        copySubmixEqs(from / Submixes);
    }

    const SettingsTree &tree() const { return m_tree; }

private:
    // A later reference to the same device, submix and flag replaces the earlier copy as a
    // whole: a key-by-key copy would leave bands of the earlier preset in the later one.
    void copyEq(const QString &preset, const QString &key) const
    {
        const SettingsPath from = SettingsPath(SettingsStore::SchemaV0) / EqPresets / preset;
        const SettingsPath to = SettingsPath(SettingsStore::SchemaV1) / EqPresetsCurrent / key;
        if (!from.existsIn(m_tree.settings()))
            return;
        m_tree.remove(to);
        m_tree.copyGroup(from, to);
    }

    SettingsTree m_tree;
};

// ---- Plug-in equaliser files ----------------------------------------------------------

struct Band
{
    QString group;
    float frequency; // truncated towards zero
};

// Selection by the smallest frequency, truncated to a whole number in floating point (an
// int conversion of a huge or non-finite value is undefined); equal frequencies keep their
// listing order. A band that never compares smaller (NaN, infinite, the largest float) is
// taken first among the remaining ones when no other qualifies, so every band is written.
QStringList sortedBands(const SettingsTree &tree, const SettingsPath &bands)
{
    QList<Band> remaining;
    const QStringList groups = tree.childGroups(bands);
    for (const QString &group : groups) {
        const float frequency = (bands / group / QStringLiteral("freq")).valueIn(tree.settings()).toFloat();
        remaining.append({group, std::trunc(frequency)});
    }

    QStringList sorted;
    while (!remaining.isEmpty()) {
        float smallest = std::numeric_limits<float>::max();
        qsizetype taken = 0;
        for (qsizetype i = 0; i < remaining.size(); ++i) {
            if (remaining.at(i).frequency < smallest) {
                smallest = remaining.at(i).frequency;
                taken = i;
            }
        }
        sorted.append(remaining.takeAt(taken).group);
    }
    return sorted;
}

QByteArray number(double value)
{
    return QString::number(value, 'f', 3).toUtf8();
}

void writeLine(QByteArray &text, const char *prefix, qsizetype n, double value)
{
    text += prefix;
    text += QByteArray::number(static_cast<qlonglong>(n));
    text += "=\"";
    text += number(value);
    text += "\"\n";
}

} // namespace

// ---- Migrator list ----------------------------------------------------------------------

bool SettingsMigration::hasOldSchema(QSettings &settings)
{
    const QStringList groups = settings.childGroups();
    return groups.contains(SettingsStore::SchemaV0) || groups.contains(SettingsStore::SchemaV1);
}

QList<SettingsMigration::Migrator> SettingsMigration::migrators()
{
    return {&SettingsMigration::migrateV0toV1, &SettingsMigration::migrateV1toV2};
}

bool SettingsMigration::runAll(const QList<Migrator> &list, QSettings &settings)
{
    bool any = false;
    for (const Migrator migrator : list) {
        if (migrator(settings))
            any = true;
    }
    return any;
}

bool SettingsMigration::storeHasOldSchema()
{
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    return hasOldSchema(access.settings());
}

bool SettingsMigration::migrateStore()
{
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    const bool migrated = runAll(migrators(), access.settings());
    access.markWritten();
    return migrated;
}

// ---- V0 to V1 ---------------------------------------------------------------------------

bool SettingsMigration::migrateV0toV1(QSettings &settings)
{
    if (!rootHas(settings, SettingsStore::SchemaV0))
        return false;

    const V0Converter converter(settings);
    const SettingsTree &tree = converter.tree();
    const SettingsPath v0(SettingsStore::SchemaV0);
    const SettingsPath v1(SettingsStore::SchemaV1);

    tree.remove(v1);
    tree.copyGroup(v0 / AppSettingsGroup, v1 / AppSettingsGroup);
    tree.copyValue(v0 / CurrentScreenKey, v1 / CurrentScreenKey);

    // The current layout.
    converter.convertLayout(v0 / CurrentSettings, v1 / CurrentSettings);

    // Presets after the converted references, so stored current equalisers win key by key.
    tree.copyGroup(v0 / EqPresets, v1 / EqPresets);
    tree.copyGroup(v0 / EqPresetsCurrent, v1 / EqPresetsCurrent);

    tree.copyValue(v0 / MixerPresets / MixerPresetName, v1 / MixerPresets / MixerPresetName);
    const QStringList presets = tree.childGroups(v0 / MixerPresets);
    for (const QString &preset : presets)
        converter.convertLayout(v0 / MixerPresets / preset, v1 / MixerPresets / preset);

    tree.copyGroup(v0 / MixerPresetsOrder, v1 / MixerPresetsOrder);
    tree.copyGroup(v0 / SampleSettings, v1 / SampleSettings);

    return finish(settings, SettingsStore::SchemaV0);
}

// ---- V1 to V2 ---------------------------------------------------------------------------

QString SettingsMigration::pluginEqPresetFolder()
{
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || documents.first().isEmpty())
        return QString();
    return documents.first() + QStringLiteral("/Olvane/Equalizer/");
}

QString SettingsMigration::pluginEqPresetFile(const QString &folder, const QString &presetGroup)
{
    // The group name comes from a file the user may have been sent: it must stay one name
    // inside the folder.
    const QString name = SettingsStore::sanitizeKey(presetGroup) + QStringLiteral(" (TEq).xml");
    if (name.contains(QChar(u'\0')))
        return QString();
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).absolutePath() != QDir(folder).absolutePath())
        return QString();
    return path;
}

QByteArray SettingsMigration::pluginEqPresetText(QSettings &settings, const SettingsPath &preset)
{
    const SettingsTree tree(settings);
    const QStringList bands = sortedBands(tree, preset / Bands);

    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                      "<Equalizer>\n"
                      "  <EqualizerParameters\n";
    for (qsizetype n = 0; n < bands.size(); ++n) {
        const SettingsPath band = preset / Bands / bands.at(n);
        const auto read = [&](const char *key) { return (band / key).valueIn(settings); };

        // The plug-in's first and last bands choose shelf (0) or peak (1); the inner ones
        // are indices into the whole choice list.
        const int mode = read("mode").toInt();
        const bool outer = n == 0 || n == bands.size() - 1;
        double type;
        if (mode == 0)
            type = 0.0;
        else if (mode == 1)
            type = outer ? 0.0 : 1.0;
        else
            type = outer ? 1.0 : 2.0;

        writeLine(text, "    EQ_BAND_A_GAIN_", n, read("gain").toDouble());
        writeLine(text, "    EQ_BAND_FREQ_", n, read("freq").toDouble());
        writeLine(text, "    EQ_BAND_QF_", n, read("width").toDouble());
        writeLine(text, "    EQ_BAND_BYPASS_", n, read("enabled").toBool() ? 0.0 : 1.0);
        writeLine(text, "    EQ_BAND_TYPE_", n, type);
    }
    text += "  />\n"
            "</Equalizer>";
    return text;
}

bool SettingsMigration::migrateV1toV2(QSettings &settings)
{
    if (!rootHas(settings, SettingsStore::SchemaV1))
        return false;

    const SettingsTree tree(settings);
    const SettingsPath v1(SettingsStore::SchemaV1);
    const SettingsPath v2(SettingsStore::SchemaV2);

    tree.remove(v2);
    tree.copyGroup(v1 / AppSettingsGroup, v2 / AppSettingsGroup);
    tree.copyValue(v1 / CurrentScreenKey, v2 / CurrentScreenKey);
    tree.copyGroup(v1 / CurrentSettings, v2 / CurrentSettings);
    tree.copyGroup(v1 / EqPresets, v2 / EqPresets);
    tree.copyGroup(v1 / EqPresetsCurrent, v2 / EqPresetsCurrent);
    tree.copyValue(v1 / MixerPresets / MixerPresetName, v2 / MixerPresets / MixerPresetName);
    tree.copyGroup(v1 / MixerPresets, v2 / MixerPresets);
    tree.copyGroup(v1 / MixerPresetsOrder, v2 / MixerPresetsOrder);
    tree.copyGroup(v1 / SampleSettings, v2 / SampleSettings);

    // Every "V1" equaliser preset also becomes a preset of the plug-in's equaliser module.
    // Files that cannot be written are skipped: the store's own conversion goes on.
    const QString folder = pluginEqPresetFolder();
    if (!folder.isEmpty()) {
        if (!QDir(folder).exists())
            QDir().mkpath(folder);
        const QStringList presets = tree.childGroups(v1 / EqPresets);
        for (const QString &preset : presets) {
            const QString path = pluginEqPresetFile(folder, preset);
            if (path.isEmpty())
                continue;
            QFile::remove(path);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                continue;
            file.write(pluginEqPresetText(settings, v1 / EqPresets / preset));
            file.flush();
            file.close();
        }
    }

    return finish(settings, SettingsStore::SchemaV1);
}
