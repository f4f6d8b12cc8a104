/*
 * Numbers each submix by its index at volume 0, unselected, then selects only submix Stream.
 */
#include "settings/MixerState.h"

MixerState::MixerState()
{
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        SubmixSettings &submix = submixes[static_cast<size_t>(n)];
        submix.id = n;
        submix.volume = 0.0f;
        submix.selected = false;
    }
    submixes[Submix::Stream].selected = true;
}
