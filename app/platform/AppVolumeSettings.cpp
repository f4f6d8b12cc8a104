/*
 * Launches an external per-application volume mixer, trying a fixed list of programs found on
 * PATH, unless a replacement launcher has been installed.
 */
#include "platform/AppVolumeSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {
// Function-local static, so it exists before first use; while empty, the real search runs.
std::function<bool()> &launcherOverride()
{
    static std::function<bool()> launcher;
    return launcher;
}
} // namespace

const QList<VolumeTool> &perApplicationVolumeTools()
{
    static const QList<VolumeTool> tools = {
        {QStringLiteral("pavucontrol"), {QStringLiteral("--tab=1")}},
        {QStringLiteral("pavucontrol-qt"), {}},
        {QStringLiteral("pwvucontrol"), {}},
    };
    return tools;
}

bool openPerApplicationVolumeSettings()
{
    if (launcherOverride())
        return launcherOverride()();
    for (const VolumeTool &tool : perApplicationVolumeTools()) {
        const QString path = QStandardPaths::findExecutable(tool.program);
        if (path.isEmpty())
            continue;
        // A tool that is installed but fails to start lets the next one be tried.
        if (QProcess::startDetached(path, tool.arguments))
            return true;
    }
    return false;
}

void setPerApplicationVolumeLauncher(std::function<bool()> launcher)
{
    launcherOverride() = std::move(launcher);
}

} // namespace platform
