#include "engine/AudioPluginHost.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {
constexpr double InternalRate = 48000.0;

QMutex &overrideLock()
{
    static QMutex lock;
    return lock;
}

// Written by tests before devices open, read by the engine thread; under overrideLock().
QString &moduleOverride()
{
    static QString path;
    return path;
}

juce::String toJuce(const QString &text)
{
    return juce::String(juce::CharPointer_UTF8(text.toUtf8().constData()));
}
} // namespace

OlvanePluginModule::OlvanePluginModule()
{
    // Instances belong to JUCE's message thread (the engine thread while the mixer runs). On
    // any other thread JUCE would hand the creation to that thread and wait for it, which
    // may be the very thread waiting for this one; so there the mixer runs without plug-in.
    auto *messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || !messageManager->isThisTheMessageThread())
        return;
    const QString path = moduleFile();
    // JUCE's scan of a missing file still loads nothing, but asking is cheaper than a scan.
    if (path.isEmpty() || !juce::File(toJuce(path)).exists())
        return;
    m_knownPlugins.scanAndAddFile(toJuce(path), false, m_found, m_format);
    if (!m_found.isEmpty())
        m_description = m_found.getFirst();
}

OlvanePluginModule::~OlvanePluginModule() = default;

std::unique_ptr<juce::AudioPluginInstance> OlvanePluginModule::createInstance(int initialBlockSize)
{
    if (m_description == nullptr || m_description->pluginFormatName != m_format.getName())
        return nullptr;
    juce::String error;
    auto instance = m_format.createInstanceFromDescription(*m_description, InternalRate,
                                                           std::max(initialBlockSize, 1), error);
    if (instance != nullptr)
        selectStereoBuses(*instance);
    return instance;
}

QString OlvanePluginModule::moduleFile()
{
    {
        QMutexLocker locker(&overrideLock());
        if (!moduleOverride().isEmpty())
            return moduleOverride();
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Olvane.vst3");
}

void OlvanePluginModule::setModuleFileOverride(const QString &path)
{
    QMutexLocker locker(&overrideLock());
    moduleOverride() = path;
}

void selectStereoBuses(juce::AudioPluginInstance &instance)
{
    for (const bool isInput : {true, false}) {
        // Bus::setCurrentLayout keeps the bus as it is when the plug-in refuses stereo.
        if (auto *bus = instance.getBus(isInput, 0))
            bus->setCurrentLayout(juce::AudioChannelSet::stereo());
    }
}
