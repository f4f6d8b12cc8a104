#pragma once

// The playback state of one sample pad in one submix, and the recording, which uses the
// same record.

#include "common/AudioTypes.h"
#include "engine/AudioStages.h"

#include <QString>

#include <juce_audio_basics/juce_audio_basics.h>

namespace SampleTiming {
// Samples and recordings run at the engine's internal rate.
constexpr int SampleRate = 48000;
// Progress is reported at most once per 30 ms of audio.
constexpr int ProgressIntervalSamples = 1440;
// The recording holds at most 600 s.
constexpr int RecordingCapacitySamples = 600 * SampleRate;
// Saved recordings fade in and out over 10 ms.
constexpr int FadeSamples = 480;

// samples / 48000 × 1000 in single precision, truncated: how every sample and recording
// time travels.
inline int msFromSamples(qint64 samples)
{
    return static_cast<int>(static_cast<float>(samples) / static_cast<float>(SampleRate) * 1000.0f);
}
} // namespace SampleTiming

// One sample in one submix, a value record. A playback slot lives in the mixer's slot table
// of its submix and is read and written only under the audio callback lock of the output
// that renders that table. The recording uses the same record: `position` is the recorded
// length, `lastReportedPosition` the length at the last progress report while recording and
// the preview position while previewing, `playing` the preview flag.
struct SampleSlot
{
    int playStyle = 0; // 0 "stop", 1 "pause", 2 "repeat"
    bool loop = false;
    int position = 0; // the next sample to play, at 48000 Hz
    int lastReportedPosition = 0;
    bool playing = false;
    juce::AudioBuffer<float> *buffer = nullptr; // the loaded sample; not owned
    QString sampleId;

    int length() const { return buffer != nullptr ? buffer->getNumSamples() : 0; }
};

// The status the sample signals carry: playing, loop, duration, position, style.
inline AudioSampleStatus sampleStatusOf(const SampleSlot &slot)
{
    AudioSampleStatus status;
    status.playing = slot.playing;
    status.loop = slot.loop;
    status.durationMs = SampleTiming::msFromSamples(slot.length());
    status.positionMs = SampleTiming::msFromSamples(slot.position);
    status.playStyle = slot.playStyle;
    return status;
}
