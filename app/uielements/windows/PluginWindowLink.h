#pragma once

// How the frameless windows reach the plug-in window, a JUCE window that lives on the engine
// thread: they send it move requests, which the engine's window timer applies on its thread,
// bringing the window to the front. The GUI thread never touches the window itself; with no
// plug-in window open the engine ignores the requests.
class PluginWindowLink
{
public:
    virtual ~PluginWindowLink() = default;

    // Asks the plug-in window to come to the front, kept on its monitor; with moveToCoords
    // it also moves to (x, y). Ignored when no window is open.
    virtual void requestMove(int x, int y, bool moveToCoords) = 0;

    // The link in use: the process-wide engine unless a test installed another.
    static PluginWindowLink &current();
    // Installs a link (not owned); null restores the engine's.
    static void install(PluginWindowLink *link);
};
