/*
 * Finds the Olvane.vst3 bundle beside the program and scans it once, in the constructor, for
 * plug-in descriptions; createInstance() then builds instances from the first description found.
 * Failures leave a message in m_error rather than throwing.
 */
#include "support/PluginHost.h"

namespace testsupport {

PluginHost::PluginHost()
{
    const auto bundle = bundlePath();
    if (!bundle.exists()) {
        m_error = "no plug-in at " + bundle.getFullPathName();
        return;
    }
    // A bundle with no plug-in leaves m_descriptions empty, so description() returns null and
    // createInstance() returns null at once.
    m_format.findAllTypesForFile(m_descriptions, bundle.getFullPathName());
    if (m_descriptions.isEmpty())
        m_error = "the scan of " + bundle.getFullPathName() + " found no plug-in";
}

PluginHost::~PluginHost() = default;

juce::File PluginHost::bundlePath()
{
    return juce::File(QUILLON_BIN_DIR).getChildFile("Olvane.vst3");
}

const juce::PluginDescription *PluginHost::description() const
{
    return m_descriptions.isEmpty() ? nullptr : m_descriptions.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance(double sampleRate, int blockSize)
{
    if (description() == nullptr)
        return nullptr;
    juce::String error;
    auto instance = m_format.createInstanceFromDescription(*description(), sampleRate, blockSize, error);
    // Only a failed creation writes m_error; a success leaves any earlier message in place.
    if (instance == nullptr)
        m_error = error;
    return instance;
}

} // namespace testsupport
