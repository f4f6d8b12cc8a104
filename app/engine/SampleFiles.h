#pragma once

// Reading sample files into memory and writing recordings as WAV files. Engine thread (or
// any thread that may block on files); nothing here touches the mixer.

#include <QString>

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace SampleFiles {

// Decodes a ".wav", ".ogg" or ".mp3" file (the suffix in any letter case) into a two-channel
// buffer at 48000 Hz: a mono file gives the same signal on both channels, of more channels the
// first two are used, and a file at another rate is converted. ":/resources/..." paths are
// read from the compiled-in resources; any other path only when it names a regular file (or a
// link to one), opened without waiting. Null when the file cannot be opened, has another
// suffix, no reader accepts it or reading fails; and, checked before anything is allocated for
// the audio, when it holds no audio, its rate lies outside MinFileRate to MaxFileRate, it
// would last longer than MaxSampleSamples at 48000 Hz, or its header claims more audio than
// the file holds.
std::unique_ptr<juce::AudioBuffer<float>> decode(const QString &path);

constexpr double MinFileRate = 8000.0;
constexpr double MaxFileRate = 192000.0;
// Ten minutes at 48000 Hz.
constexpr int MaxSampleSamples = 600 * 48000;
// decode reads a file whole: larger ones are refused before a byte is read.
constexpr qint64 MaxFileBytes = qint64(1) << 30;

// What a look at a file's header says about decoding it: ok, or why decode would refuse it.
struct ProbeResult
{
    bool ok = false;
    QString reason; // a sentence for the user; empty when ok
};

// Checks a file as decode would, reading only its header: it exists and is a regular file, its
// suffix is one decode reads, it is at most MaxFileBytes, a reader accepts its header, and its rate and
// length lie within decode's limits. Cheap enough for the GUI thread.
ProbeResult probe(const QString &path);

// Converts one channel from `sourceRate` to 48000 Hz (windowed-sinc interpolation, low-passed
// first when the source rate is higher). The result has round(count × 48000 / rate) samples.
std::vector<float> convertTo48k(const float *samples, int count, double sourceRate);

// Writes the first `length` samples of channels 0 and 1 as a 48000 Hz, 32-bit float stereo
// WAV file. The file is written next to the target under a temporary name (a hidden
// ".<name>_temp<hex>.wav") and renamed over it only when every write and the final flush
// succeeded, so a failure leaves an earlier file at the path as it was. Temporary files that
// earlier writes left in the folder (the process killed meanwhile) are removed first. False on
// any failure, with the system's reason in `reason` when given.
bool writeWav(const QString &path, const juce::AudioBuffer<float> &audio, int length,
              QString *reason = nullptr);

// Whether a file name is that of writeWav's temporary file.
bool isLeftoverTake(const QString &fileName);
// Removes the regular files of the folder whose names are those of writeWav's temporary files;
// returns how many it removed.
int removeLeftoverTakes(const QString &folder);

} // namespace SampleFiles
