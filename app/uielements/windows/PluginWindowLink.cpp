/*
 * Sends plug-in window move requests to the audio engine, or to a link installed in its place; the
 * engine link does nothing while no engine instance exists.
 */
#include "uielements/windows/PluginWindowLink.h"

#include "engine/AudioEngine.h"

namespace {

class EngineLink : public PluginWindowLink
{
public:
    void requestMove(int x, int y, bool moveToCoords) override
    {
        if (AudioEngine *engine = AudioEngine::instance())
            engine->setVstWindowMoveRequest(x, y, moveToCoords);
    }
};

PluginWindowLink *installed = nullptr;

} // namespace

PluginWindowLink &PluginWindowLink::current()
{
    static EngineLink engineLink;
    return installed ? *installed : engineLink;
}

void PluginWindowLink::install(PluginWindowLink *link)
{
    installed = link;
}
