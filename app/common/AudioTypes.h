#pragma once

// Types and names that the engine, the store and the screens share.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>

// A submix: 0 Stream, 1 Monitor, 2 Virtual Mix 1, 3 Virtual Mix 2. Inside the mixer,
// SubmixNone (4) means no submix.
using SubmixID = int;

namespace Submix {
constexpr SubmixID Stream = 0;
constexpr SubmixID Monitor = 1;
constexpr SubmixID VirtualMix1 = 2;
constexpr SubmixID VirtualMix2 = 3;
constexpr SubmixID None = 4;
constexpr int Count = 4;

constexpr bool isValid(SubmixID id)
{
    return id >= Stream && id < Count;
}
} // namespace Submix

// The state of one sample in one submix, carried by the sample signals. Times in
// milliseconds at 48000 Hz.
struct AudioSampleStatus
{
    bool playing = false;
    bool loop = false;
    qint32 durationMs = 0;
    qint32 positionMs = 0;
    qint32 playStyle = 0; // 0 "stop", 1 "pause", 2 "repeat"
};

// One entry of a submix's level map: the levels in dB (floor -100) of an input channel, the
// Samples channel (isChannel true) or the submix output (isChannel false).
struct ChannelLevel
{
    float leftDb = -100.0f;
    float rightDb = -100.0f;
    bool isChannel = false;
};

// The reserved channel name of the sample-pad channel in every per-channel engine call and
// store group.
inline const QString SamplesChannelName = QStringLiteral("Samples");

// How the mixer and its device callbacks report to the engine. The thread each report comes
// from is named per operation; implementations must not block the device threads.
class AudioCallbacks
{
public:
    virtual ~AudioCallbacks() = default;

    // Output device threads.
    virtual void onLevelUpdate(int submix, const QString &name, float leftDb, float rightDb, bool isChannel)
        = 0;
    // Output device threads, once per block: a count that moves each time the reader of the
    // levels emptied them. An output that sees it move reports every level of its next block,
    // changed or not, since a steady level would otherwise never be reported again.
    virtual quint32 levelReportRound() const { return 0; }
    // Output device threads: a new block is in that spectrum tap.
    virtual void onMonoBufferReady(SubmixID submix, const QString &deviceName) = 0;
    // Not called by the mixer; load results travel through the engine's load command.
    virtual void onSampleLoaded(const QString &sampleId, bool ok) = 0;
    // Output device threads, the engine thread (mixer stop) or the GUI thread (pad press).
    virtual void onSamplePlaybackStopped(const QString &sampleId, AudioSampleStatus status, SubmixID submix)
        = 0;
    // Output device threads.
    virtual void onSamplePlaybackProgress(const QString &sampleId, SubmixID submix, AudioSampleStatus status)
        = 0;
    virtual void onSampleRecordingProgress(SubmixID submix, int recordedMs) = 0;
    virtual void onSampleRecordingStopped(SubmixID submix, int recordedMs) = 0;
    virtual void onSamplePreviewPlaybackStopped(SubmixID submix) = 0;
    // Engine thread.
    virtual void onVstWindowClose() = 0;
    virtual void onAudioNotStarted(SubmixID submix, const QString &outputDeviceName) = 0;
};

// How the plug-in window asks its owner to close it (engine thread). Never deleted through
// this interface.
class VstWindowCallbacks
{
public:
    virtual void onVstWindowClose() = 0;

protected:
    ~VstWindowCallbacks() = default;
};

// Registers SubmixID, QList<SubmixID> (also spelled QVector<SubmixID>), AudioSampleStatus and
// ChannelLevel by name, so that queued signals and invocations by name carry them. Safe to
// call more than once; the engine calls it when it is constructed.
void registerAudioMetaTypes();

// The hardware's fixed endpoint names.
namespace StravonEndpoints {
// The four mix endpoints, one per submix, in SubmixID order.
inline const std::array<QString, Submix::Count> MixEndpoints = {
    QStringLiteral("Stream Mix - Tovalo Quillon"),
    QStringLiteral("Monitor Mix - Tovalo Quillon"),
    QStringLiteral("Virtual Mix 1 - Tovalo Quillon"),
    QStringLiteral("Virtual Mix 2 - Tovalo Quillon"),
};

// The six channel endpoints that applications play into.
inline const std::array<QString, 6> ChannelEndpoints = {
    QStringLiteral("A - Channel Tovalo Quillon"), QStringLiteral("B - Channel Tovalo Quillon"),
    QStringLiteral("C - Channel Tovalo Quillon"), QStringLiteral("D - Channel Tovalo Quillon"),
    QStringLiteral("E - Channel Tovalo Quillon"), QStringLiteral("F - Channel Tovalo Quillon"),
};

// How the setup screen and the mixer name the channel endpoints read through the ASIO
// driver: "Virtual input A" to "Virtual input F".
inline const QString VirtualInputPrefix = QStringLiteral("Virtual input");
inline QString virtualInputName(int index)
{
    return VirtualInputPrefix + QLatin1Char(' ') + QChar(u'A' + index);
}

// The hardware's own capture input.
inline const QString HardwareInput = QStringLiteral("Audio Input (Stravon)");
} // namespace StravonEndpoints

Q_DECLARE_METATYPE(AudioSampleStatus)
Q_DECLARE_METATYPE(ChannelLevel)
