#pragma once

// A whole mixer layout: the ordered input channels, the four submixes and the Samples
// channel, as the mixer screens and the mixer presets hold it.

#include "settings/ChannelSettings.h"

#include <QList>

#include <array>

struct MixerState
{
    // No channel; submixes with the reader defaults of a fresh layout except the output name
    // ("No Output" display text): volume 0, only submix 0 selected.
    MixerState();

    QList<ChannelSettings> channels;
    std::array<SubmixSettings, Submix::Count> submixes;
    ChannelSettings samplesChannel;

    // Rewrites the current layout (channels, their order, submixes, Samples channel) from
    // this state. A state without channels writes nothing, so the stored layout stays.
    void saveAsCurrent() const;
};
