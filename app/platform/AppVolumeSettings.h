#pragma once

// The desktop's per-application volume page, which the mixer screen's settings button and the
// side menu open. On Linux it is a mixer program that lists every application's stream; the
// candidates are a fixed list looked up on PATH (never a command taken from the settings).

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

struct VolumeTool
{
    QString program;
    QStringList arguments;
};

// The tools tried, in this order.
const QList<VolumeTool> &perApplicationVolumeTools();

// Starts the first installed tool, detached. False when none is installed or it would not
// start; the caller then tells the user.
bool openPerApplicationVolumeSettings();

// Replaces what openPerApplicationVolumeSettings does (tests record the call); an empty
// function restores the real launcher.
void setPerApplicationVolumeLauncher(std::function<bool()> launcher);

} // namespace platform
