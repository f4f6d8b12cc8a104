/*
 * Builds the process-wide hint table from a fixed list of path and text rows, and answers every
 * lookup through static functions that share one instance. The row list serves two purposes: the
 * constructor copies it into a map for lookups, and registeredPaths copies its paths in list
 * order. The enabled switch gates hint and hintIfEnabled, so both return empty text while it is
 * off, though add still records rows.
 */
#include "uielements/base/AppHints.h"

#include <QStringList>

#include <utility>

namespace {

// The rows in the order they are registered.
const std::pair<const char *, const char *> HintRows[] = {
    {"mixerSetupScreen/manageButton", "Manage mixer presets"},
    {"mixerSetupScreen/resetButton", "Resets all channel names/icons to default settings"},
    {"channelHeader/pencil", "Edit channel name, color and icon"},
    {"channelHeader/X", "Removes this channel from the mixer"},
    {"mixerSetupScreen/addDeviceBox", "Adds a device to the virtual mixer"},
    {"mixerSetupScreen/refreshButton", "Scans for connected hardware devices"},
    {"mixerSetupScreen/startMixingButton", "Starts mixing with this setup"},
    {"mixerScreen/mixerSetupButton", "Opens the mixer setup"},
    {"mixerScreen/settingsButton", "Setup virtual device channel routing here"},
    {"mixerScreen/menuButton", "Opens the menu"},
    {"mixerScreen/currentMixComboBox", "Select one of four individual mixes to view and edit"},
    {"mixerScreen/TEqButton", "Opens the equalizer of the current mix"},
    {"mixerScreen/volumeSlider",
     "Controls overall output level for current mix\nUse left mouse button to set the "
     "slider position\nUse right mouse button to set the default slider position"},
    {"mixerScreen/monitorButton",
     "Monitor/listen to current mix through the selected monitor destination device"},
    {"mixerScreen/channel/OlvaneButton", "Opens Olvane Plugin for this channel"},
    {"mixerScreen/channel/TFXButton", "Opens TFX Plugin for this channel"},
    {"teqWindow/presetsComboBox", "Save/load EQ presets"},
    {"mixerScreen/channel/volumeSlider",
     "Controls input level for this channel\nUse left mouse button to set the "
     "slider position\nUse right mouse button to set the default slider position"},
    {"mixerScreen/channel/soloButton",
     "Preview this channel through selected monitor destination device. Turn off to resume normal operation"},
    {"mixerScreen/channel/muteButton", "Mutes this channel"},
    {"mixerScreen/sample/pencil", "Edits this sample pad"},
    {"mixerScreen/sample/fileSelector", "Clears current file to load new file or recording"},
    {"mixerScreen/sample/hotkeySelector", "Clears current hotkey to reassign"},
    {"mixerScreen/sample/play", "Plays this sample"},
    {"mixerScreen/samplePad/arrows", "Switches the sample bank"},
    {"mixerScreen/monitorDestination", "Select an output hardware device to listen to monitor mix"},
    {"T-FX/reverb predelay knob", "Reverb predelay"},
    {"T-FX/reverb decay knob", "Reverb decay"},
    {"T-FX/reverb low-pass knob", "Reverb low-pass filter"},
    {"T-FX/reverb level knob", "Reverb level"},
    {"T-FX/reverb preset selector", "Reverb preset menu"},
    {"T-FX/reverb tab", "Selects reverb effect"},
    {"T-FX/reverb status", "Reverb on/off"},
    {"T-FX/delay tab", "Selects delay effect"},
    {"T-FX/delay status", "Delay on/off"},
    {"T-FX/telephone tab", "Selects telephone effect"},
    {"T-FX/telephone status", "Telephone effect on/off"},
    {"T-FX/voice fx tab", "Selects voice effects"},
    {"T-FX/voice fx status", "Voice effects on/off"},
    {"T-FX/delay time knob", "Delay time"},
    {"T-FX/delay feedback", "Delay Feedback (repeats)"},
    {"T-FX/delay low-pass", "Delay low-pass filter"},
    {"T-FX/delay level", "Delay level"},
    {"T-FX/delay preset menu", "Delay preset menu"},
    {"T-FX/telephone intensity", "Telephone effect intensity"},
    {"T-FX/voice fx mode - pitch shift", "Selects pitch shift"},
    {"T-FX/voice fx mode - disguise", "Selects voice disguise"},
    {"T-FX/voice fx mode - robot", "Selects robot voice"},
    {"T-FX/pitch shift slider", "Pitch shift amount"},
    {"T-FX/disguise intensity slider", "Disguise effect intensity"},
    {"T-FX/robot size toggle", "Robot effect size"},
    {"T-FX/window zoom", "Window zoom"},
    {"T-FX/main preset menu", "Global preset menu"},
};

} // namespace

AppHints::AppHints()
{
    // QMap::insert replaces an existing key, so within these rows a repeated path would keep its
    // last text, unlike add, which keeps the first.
    for (const auto &[path, text] : HintRows)
        m_hints.insert(QString::fromUtf8(path), QString::fromUtf8(text));
}

AppHints &AppHints::instance()
{
    // Allocated on first use and never deleted, so lookups stay valid until exit whatever order
    // other statics are destroyed in.
    static AppHints *table = new AppHints; // lives until the process ends
    return *table;
}

void AppHints::add(const QString &path, const QString &text)
{
    AppHints &table = instance();
    // A path already present, whether from the rows or an earlier add, keeps its text. Paths added
    // here never appear in registeredPaths, which reads only the fixed rows.
    if (!table.m_hints.contains(path))
        table.m_hints.insert(path, text);
}

QString AppHints::hint(const QString &path)
{
    const AppHints &table = instance();
    // value gives an empty string for an unknown path, so an unknown path and disabled hints look
    // the same to the caller.
    return table.m_enabled ? table.m_hints.value(path) : QString();
}

QString AppHints::hintIfEnabled(const QString &text)
{
    // For texts that are not kept in the table; the switch gates them the same way it gates hint.
    return instance().m_enabled ? text : QString();
}

void AppHints::setEnabled(bool enabled)
{
    // Affects only later calls to hint and hintIfEnabled; it does not change tooltips already set
    // on widgets.
    instance().m_enabled = enabled;
}

bool AppHints::isEnabled()
{
    return instance().m_enabled;
}

const QStringList &AppHints::registeredPaths()
{
    // Built on the first call and cached. The order is that of the row list, not of the map, which
    // sorts its keys.
    static const QStringList paths = [] {
        QStringList list;
        for (const auto &row : HintRows)
            list << QString::fromUtf8(row.first);
        return list;
    }();
    return paths;
}
