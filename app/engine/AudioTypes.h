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

constexpr bool isValid(SubmixID id) { return id >= Stream && id < Count; }
} // namespace Submix

// The reserved channel name of the sample-pad channel in every per-channel engine call and
// store group.
inline const QString SamplesChannelName = QStringLiteral("Samples");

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
inline QString virtualInputName(int index) { return VirtualInputPrefix + QLatin1Char(' ') + QChar(u'A' + index); }
} // namespace StravonEndpoints
