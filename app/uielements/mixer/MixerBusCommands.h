#pragma once

// The commands of the mixer bus (AppMixerScreen::mixerBus) and of the presets dialog's bus, each
// named once. Senders write the name (mBus::Message(bus) << MixerCommand::SelectSubmix << text),
// receivers switch over it; the fields each command carries are listed beside it.

#include "uielements/base/MessageBus.h"

enum class MixerCommand {
    AddChannel, // name, device
    DeleteAllChannels,
    Name, // device, name
    Color, // name, QColor
    Icon, // name, QPixmap
    IconPath, // name, path
    Online, // name, bool
    SetSampleChannelName, // name, device
    Volume, // name, device, float
    SamplesVolume, // float
    VolumeRecall, // name, device, float
    SamplesVolumeRecall, // float
    Mute, // name, submix, bool
    Solo, // name, submix, bool
    SamplesMute, // submix, bool
    SamplesSolo, // submix, bool
    Link, // name, bool
    SamplesLink, // bool
    Monitor, // bool
    SubmixVolume, // float
    SelectSubmix, // submix text
    SelectDestination, // device
    AddSubmix, // submix text, QPixmap
    DeleteAllDestinations,
    AddDestination, // device
    VuMeterVal, // device, "left" or "right", dB
    SamplesVuMeterVal, // "left" or "right", dB
    SubmixVuMeterVal, // "left" or "right", dB
    Count
};

inline const mBus::CommandNames<MixerCommand, std::size_t(MixerCommand::Count)> mixerCommands{{
    "add channel",
    "del all channels",
    "name",
    "color",
    "icon",
    "icon path",
    "online",
    "set sample channel name",
    "volume",
    "samples volume",
    "volume recall",
    "samples volume recall",
    "mute",
    "solo",
    "samples mute",
    "samples solo",
    "link",
    "samples link",
    "monitor",
    "submix volume",
    "select submix",
    "select destination",
    "add submix",
    "del all destinations",
    "add destination",
    "vu meter val",
    "samples vu meter val",
    "submix vu meter val",
}};

inline const char *busText(MixerCommand command)
{
    return mixerCommands.text(command);
}

// The presets dialog's bus.
enum class PresetsCommand {
    AddToList, // kind, name
    AddPreset, // kind, name
    DeletePreset, // kind, name
    RenamePreset, // kind, old name, new name
    SelectPreset, // kind, name, bool
    ExternalSelectPreset, // kind, name, bool
    ButtonClick, // the button's label (AppPresetsDialog::RecallLabel...)
    ApplyPreset, // kind, name
    LoadPreset, // kind, name
    ExportFile, // name, path
    ImportFile, // path
    Count
};

inline const mBus::CommandNames<PresetsCommand, std::size_t(PresetsCommand::Count)> presetsCommands{{
    "add to list",
    "add preset",
    "delete preset",
    "rename preset",
    "select preset",
    "external select preset",
    "button click",
    "apply preset",
    "load preset",
    "export file",
    "import file",
}};

inline const char *busText(PresetsCommand command)
{
    return presetsCommands.text(command);
}
