#include "platform/SimulatedAudioDevices.h"

#include "common/AudioTypes.h"
#include "platform/SimulatedAsioDriver.h"
#include "platform/StravonSimulator.h"

#include <mutex>

namespace {
// Every size a simulated device accepts, so that the sizes the engine computes (4410, 522, ...)
// are taken as asked.
constexpr int MinBufferSize = 16;
constexpr int MaxBufferSize = 32768;

juce::Array<int> allBufferSizes()
{
    juce::Array<int> sizes;
    sizes.ensureStorageAllocated(MaxBufferSize - MinBufferSize + 1);
    for (int size = MinBufferSize; size <= MaxBufferSize; ++size)
        sizes.add(size);
    return sizes;
}

juce::String toJuce(const QString &text)
{
    return juce::String(juce::CharPointer_UTF8(text.toUtf8().constData()));
}

QString toQt(const juce::String &text)
{
    return QString::fromUtf8(text.toRawUTF8());
}

juce::StringArray numberedNames(const char *prefix, int count)
{
    juce::StringArray names;
    for (int i = 1; i <= count; ++i)
        names.add(juce::String(prefix) + juce::String(i));
    return names;
}

// Guards restartHandler; held on the driver thread while the handler runs.
std::mutex restartHandlerLock;
std::function<void()> restartHandler;

// A real system device offered under a simulated type: JUCE's device manager expects the device
// to carry the type's name.
class RenamedSystemDevice : public juce::AudioIODevice
{
public:
    RenamedSystemDevice(const juce::String &typeName, std::unique_ptr<juce::AudioIODevice> device)
        : AudioIODevice(device->getName(), typeName)
        , m_inner(std::move(device))
    { }
    juce::StringArray getOutputChannelNames() override { return m_inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return m_inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return m_inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return m_inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return m_inner->getDefaultBufferSize(); }
    juce::String open(const juce::BigInteger &ins, const juce::BigInteger &outs, double rate,
                      int size) override
    {
        return m_inner->open(ins, outs, rate, size);
    }
    void close() override { m_inner->close(); }
    bool isOpen() override { return m_inner->isOpen(); }
    void start(juce::AudioIODeviceCallback *callback) override { m_inner->start(callback); }
    void stop() override { m_inner->stop(); }
    bool isPlaying() override { return m_inner->isPlaying(); }
    juce::String getLastError() override { return m_inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return m_inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return m_inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return m_inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return m_inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return m_inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return m_inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return m_inner->getInputLatencyInSamples(); }
    int getXRunCount() const noexcept override { return m_inner->getXRunCount(); }

private:
    std::unique_ptr<juce::AudioIODevice> m_inner;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// SimulatedAsioDevice

void SimulatedBlockBuffers::setSize(int ins, int outs, int frames)
{
    inputBuffer.setSize(std::max(1, ins), frames);
    outputBuffer.setSize(std::max(1, outs), frames);
    inputPointers.assign(static_cast<size_t>(ins), nullptr);
    outputPointers.assign(static_cast<size_t>(outs), nullptr);
}

void SimulatedBlockBuffers::runCallback(juce::AudioIODeviceCallback &callback, int numSamples)
{
    // As an audio driver's thread runs: subnormal numbers flushed to zero.
    const juce::ScopedNoDenormals noDenormals;
    outputBuffer.clear();
    for (size_t i = 0; i < outputPointers.size(); ++i)
        outputPointers[i] = outputBuffer.getWritePointer(static_cast<int>(i));
    callback.audioDeviceIOCallbackWithContext(inputPointers.data(), static_cast<int>(inputPointers.size()),
                                              outputPointers.data(), static_cast<int>(outputPointers.size()),
                                              numSamples, {});
}

SimulatedAsioDevice::SimulatedAsioDevice()
    : AudioIODevice(PlatformAudio::StravonAsioDeviceName, PlatformAudio::AsioTypeName)
{
    m_rate = StravonSimulator::instance().sampleRate();
    m_bufferSize = StravonSimulator::instance().defaultBufferSize();
}

SimulatedAsioDevice::~SimulatedAsioDevice()
{
    close();
}

void SimulatedAsioDevice::setRestartRequestHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(restartHandlerLock);
    restartHandler = std::move(handler);
}

juce::StringArray SimulatedAsioDevice::getOutputChannelNames()
{
    return numberedNames("Output ", PlatformAudio::StravonAsioChannels);
}

juce::StringArray SimulatedAsioDevice::getInputChannelNames()
{
    return numberedNames("Input ", PlatformAudio::StravonAsioChannels);
}

juce::Array<double> SimulatedAsioDevice::getAvailableSampleRates()
{
    return {double(StravonSimulator::instance().sampleRate())};
}

juce::Array<int> SimulatedAsioDevice::getAvailableBufferSizes()
{
    return allBufferSizes();
}

int SimulatedAsioDevice::getDefaultBufferSize()
{
    return StravonSimulator::instance().defaultBufferSize();
}

juce::String SimulatedAsioDevice::initDriver()
{
    if (m_driver == nullptr)
        return "No Driver";
    m_driver->init(nullptr);
    int starting = 1;
    const bool ok = m_driver->future(SimulatedAsioDriver::VendorCommandSelector, &starting) != 0;
    juce::String error;
    if (!ok)
        error = toJuce(m_driver->getErrorMessage());
    if (!ok && error.isEmpty())
        error = "Driver failed to initialise";
    if (error.isEmpty())
        m_driver->getDriverName();
    return error;
}

long SimulatedAsioDevice::asioMessagesCallback(long selector, long value)
{
    switch (selector) {
    case AsioMessage::SelectorSupported:
        // Reset, engine version, resync, latencies changed, overload. The buffer-size change
        // is handled but not announced.
        return value >= 0 && value <= 15 && ((0x846C >> value) & 1) ? 1 : 0;
    case AsioMessage::EngineVersion:
        return 2;
    case AsioMessage::ResetRequest:
    case AsioMessage::BufferSizeChange:
    case AsioMessage::ResyncRequest: {
        // Called under its lock, so that clearing the handler waits for a call in flight; the
        // handler returns at once.
        std::lock_guard<std::mutex> guard(restartHandlerLock);
        if (restartHandler)
            restartHandler();
        return 0;
    }
    case AsioMessage::LatenciesChanged:
        return 1;
    case AsioMessage::Overload:
        m_overruns.fetch_add(1);
        return 1;
    default:
        return 0;
    }
}

juce::String SimulatedAsioDevice::open(const juce::BigInteger &inputChannels,
                                       const juce::BigInteger &outputChannels, double, int bufferSizeSamples)
{
    close();
    auto &simulator = StravonSimulator::instance();
    m_driver = SimulatedAsioDriver::create();
    m_lastError = initDriver();
    if (m_lastError.isNotEmpty()) {
        m_driver.reset();
        return m_lastError;
    }

    // The driver runs at the hardware's rate; size 0 asks for the driver's own buffer size.
    m_rate = simulator.sampleRate();
    m_bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : simulator.defaultBufferSize();
    m_activeInputs = inputChannels;
    m_activeInputs.setRange(PlatformAudio::StravonAsioChannels,
                            std::max(0, inputChannels.getHighestBit() + 1), false);
    m_activeOutputs = outputChannels;
    m_activeOutputs.setRange(PlatformAudio::StravonAsioChannels,
                             std::max(0, outputChannels.getHighestBit() + 1), false);

    m_channelEndpoints.clear();
    for (const QString &name : StravonEndpoints::ChannelEndpoints)
        m_channelEndpoints.push_back(simulator.endpoint(name, false));
    m_mixEndpoints.clear();
    for (const QString &name : StravonEndpoints::MixEndpoints)
        m_mixEndpoints.push_back(simulator.endpoint(name, true));

    const int ins = m_activeInputs.countNumberOfSetBits(), outs = m_activeOutputs.countNumberOfSetBits();
    m_io.setSize(ins, outs, m_bufferSize);
    m_endpointSignals.setSize(2 * static_cast<int>(m_channelEndpoints.size()), m_bufferSize);
    m_framePosition = 0;

    m_driver->createBuffers(m_activeInputs, m_activeOutputs, m_bufferSize, [this](long selector, long value) {
        return asioMessagesCallback(selector, value);
    });
    return {};
}

void SimulatedAsioDevice::close()
{
    stop();
    if (m_driver) {
        m_driver->disposeBuffers();
        m_driver.reset();
    }
}

void SimulatedAsioDevice::start(juce::AudioIODeviceCallback *newCallback)
{
    if (!m_driver || newCallback == nullptr || m_playing)
        return;
    newCallback->audioDeviceAboutToStart(this);
    m_callback = newCallback;
    m_playing = true;
    m_driver->start();
    StravonSimulator::instance().clock().attach(this);
}

void SimulatedAsioDevice::stop()
{
    if (!m_playing)
        return;
    StravonSimulator::instance().clock().detach(this);
    if (m_driver)
        m_driver->stop();
    auto *old = m_callback;
    m_callback = nullptr;
    m_playing = false;
    old->audioDeviceStopped();
}

void SimulatedAsioDevice::clockTick()
{
    // A detached device delivers nothing, and its driver has asked for a reset.
    if (!StravonSimulator::instance().isAttached())
        return;
    const int n = m_bufferSize;
    // What the channel endpoints carry, for the endpoints whose pair is open.
    for (size_t e = 0; e < m_channelEndpoints.size(); ++e) {
        const int first = PlatformAudio::FirstChannelEndpointInput + 2 * static_cast<int>(e);
        if (!m_activeInputs[first] && !m_activeInputs[first + 1])
            continue;
        float *left = m_endpointSignals.getWritePointer(2 * static_cast<int>(e));
        float *right = m_endpointSignals.getWritePointer(2 * static_cast<int>(e) + 1);
        if (m_channelEndpoints[e])
            m_channelEndpoints[e]->source.render(m_framePosition, m_rate, left, right, n);
        else
            juce::FloatVectorOperations::clear(left, n), juce::FloatVectorOperations::clear(right, n);
    }
    int index = 0;
    for (int channel = m_activeInputs.findNextSetBit(0); channel >= 0;
         channel = m_activeInputs.findNextSetBit(channel + 1)) {
        float *data = m_io.inputBuffer.getWritePointer(index);
        const int relative = channel - PlatformAudio::FirstChannelEndpointInput;
        if (relative >= 0 && relative < m_endpointSignals.getNumChannels())
            juce::FloatVectorOperations::copy(data, m_endpointSignals.getReadPointer(relative), n);
        else
            juce::FloatVectorOperations::clear(data, n);
        m_io.inputPointers[static_cast<size_t>(index++)] = data;
    }
    m_io.runCallback(*m_callback, n);

    // Output pairs 14/15 .. 20/21 come out of the mix endpoints.
    const float *mixSides[8] = {};
    index = 0;
    for (int channel = m_activeOutputs.findNextSetBit(0); channel >= 0;
         channel = m_activeOutputs.findNextSetBit(channel + 1), ++index) {
        const int relative = channel - PlatformAudio::FirstMixEndpointOutput;
        if (relative >= 0 && relative < 8)
            mixSides[relative] = m_io.outputPointers[static_cast<size_t>(index)];
    }
    for (size_t m = 0; m < m_mixEndpoints.size(); ++m)
        if (m_mixEndpoints[m] && (mixSides[2 * m] || mixSides[2 * m + 1]))
            m_mixEndpoints[m]->sink.write(mixSides[2 * m], mixSides[2 * m + 1], n);
    m_framePosition += n;
}

// ---------------------------------------------------------------------------------------------
// SimulatedEndpointDevice

SimulatedEndpointDevice::SimulatedEndpointDevice(const juce::String &typeName,
                                                 std::shared_ptr<SimulatedEndpoint> output,
                                                 std::shared_ptr<SimulatedEndpoint> input)
    : AudioIODevice(toJuce(output ? output->name : input->name), typeName)
    , m_outputEndpoint(std::move(output))
    , m_inputEndpoint(std::move(input))
{
    const auto &endpoint = m_outputEndpoint ? m_outputEndpoint : m_inputEndpoint;
    m_nativeRate = endpoint->fixedRate > 0 ? endpoint->fixedRate : StravonSimulator::instance().sampleRate();
    m_bufferSize = getDefaultBufferSize();
}

SimulatedEndpointDevice::~SimulatedEndpointDevice()
{
    close();
}

juce::StringArray SimulatedEndpointDevice::getOutputChannelNames()
{
    return m_outputEndpoint ? juce::StringArray{"Left", "Right"} : juce::StringArray{};
}

juce::StringArray SimulatedEndpointDevice::getInputChannelNames()
{
    return m_inputEndpoint ? juce::StringArray{"Left", "Right"} : juce::StringArray{};
}

juce::Array<int> SimulatedEndpointDevice::getAvailableBufferSizes()
{
    return allBufferSizes();
}

juce::String SimulatedEndpointDevice::open(const juce::BigInteger &inputChannels,
                                           const juce::BigInteger &outputChannels, double,
                                           int bufferSizeSamples)
{
    close();
    if (m_outputEndpoint) {
        const void *client = nullptr;
        if (!m_outputEndpoint->outputClient.compare_exchange_strong(client, this))
            return "The device is in use by another client";
    }
    // Shared-mode Windows audio runs at the endpoint's own rate whatever is asked for.
    m_bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : getDefaultBufferSize();
    m_activeInputs = m_inputEndpoint ? inputChannels : juce::BigInteger();
    m_activeInputs.setRange(2, std::max(0, m_activeInputs.getHighestBit() + 1), false);
    m_activeOutputs = m_outputEndpoint ? outputChannels : juce::BigInteger();
    m_activeOutputs.setRange(2, std::max(0, m_activeOutputs.getHighestBit() + 1), false);
    const int ins = m_activeInputs.countNumberOfSetBits(), outs = m_activeOutputs.countNumberOfSetBits();
    m_io.setSize(ins, outs, m_bufferSize);
    m_scratch.setSize(2, m_bufferSize);
    m_framePosition = 0;
    m_opened = true;
    return {};
}

void SimulatedEndpointDevice::close()
{
    stop();
    m_opened = false;
    if (m_outputEndpoint) {
        const void *client = this;
        m_outputEndpoint->outputClient.compare_exchange_strong(client, nullptr);
    }
}

void SimulatedEndpointDevice::start(juce::AudioIODeviceCallback *newCallback)
{
    if (!m_opened || newCallback == nullptr || m_playing)
        return;
    newCallback->audioDeviceAboutToStart(this);
    m_callback = newCallback;
    m_playing = true;
    StravonSimulator::instance().clock().attach(this);
}

void SimulatedEndpointDevice::stop()
{
    if (!m_playing)
        return;
    StravonSimulator::instance().clock().detach(this);
    auto *old = m_callback;
    m_callback = nullptr;
    m_playing = false;
    old->audioDeviceStopped();
}

void SimulatedEndpointDevice::clockTick()
{
    const auto &endpoint = m_outputEndpoint ? m_outputEndpoint : m_inputEndpoint;
    if (endpoint->hardware && !StravonSimulator::instance().isAttached())
        return;
    const int n = m_bufferSize;
    if (m_inputEndpoint && !m_io.inputPointers.empty()) {
        m_inputEndpoint->source.render(m_framePosition, m_nativeRate, m_scratch.getWritePointer(0),
                                       m_scratch.getWritePointer(1), n);
        int index = 0;
        for (int channel = m_activeInputs.findNextSetBit(0); channel >= 0;
             channel = m_activeInputs.findNextSetBit(channel + 1)) {
            float *data = m_io.inputBuffer.getWritePointer(index);
            juce::FloatVectorOperations::copy(data, m_scratch.getReadPointer(channel), n);
            m_io.inputPointers[static_cast<size_t>(index++)] = data;
        }
    }
    m_io.runCallback(*m_callback, n);

    if (m_outputEndpoint && !m_io.outputPointers.empty()) {
        const float *sides[2] = {};
        int index = 0;
        for (int channel = m_activeOutputs.findNextSetBit(0); channel >= 0;
             channel = m_activeOutputs.findNextSetBit(channel + 1))
            sides[channel] = m_io.outputPointers[static_cast<size_t>(index++)];
        m_outputEndpoint->sink.write(sides[0], sides[1], n);
    }
    m_framePosition += n;
}

// ---------------------------------------------------------------------------------------------
// SimulatedAsioDeviceType

SimulatedAsioDeviceType::SimulatedAsioDeviceType()
    : AudioIODeviceType(PlatformAudio::AsioTypeName)
{ }

void SimulatedAsioDeviceType::scanForDevices()
{
    m_names.clear();
    if (StravonSimulator::instance().isAttached())
        m_names.add(PlatformAudio::StravonAsioDeviceName);
}

juce::StringArray SimulatedAsioDeviceType::getDeviceNames(bool) const
{
    return m_names;
}

int SimulatedAsioDeviceType::getIndexOfDevice(juce::AudioIODevice *device, bool) const
{
    return device ? m_names.indexOf(device->getName()) : -1;
}

juce::AudioIODevice *SimulatedAsioDeviceType::createDevice(const juce::String &outputDeviceName,
                                                           const juce::String &inputDeviceName)
{
    const juce::String name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    if (name != PlatformAudio::StravonAsioDeviceName || !m_names.contains(name))
        return nullptr;
    return new SimulatedAsioDevice();
}

// ---------------------------------------------------------------------------------------------
// SimulatedWindowsAudioType

SimulatedWindowsAudioType::SimulatedWindowsAudioType(const juce::String &typeName)
    : AudioIODeviceType(typeName)
{ }

SimulatedWindowsAudioType::~SimulatedWindowsAudioType() = default;

void SimulatedWindowsAudioType::scanForDevices()
{
    auto &simulator = StravonSimulator::instance();
    m_inputNames.clear();
    m_outputNames.clear();
    for (const QString &name : simulator.inputDeviceNames())
        m_inputNames.add(toJuce(name));
    for (const QString &name : simulator.outputDeviceNames())
        m_outputNames.add(toJuce(name));
    if (simulator.systemDevicesEnabled()) {
        if (!m_systemType)
            m_systemType.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
        if (m_systemType)
            m_systemType->scanForDevices();
    }
}

juce::StringArray SimulatedWindowsAudioType::getDeviceNames(bool wantInputNames) const
{
    return wantInputNames ? m_inputNames : m_outputNames;
}

int SimulatedWindowsAudioType::getIndexOfDevice(juce::AudioIODevice *device, bool asInput) const
{
    return device ? (asInput ? m_inputNames : m_outputNames).indexOf(device->getName()) : -1;
}

juce::AudioIODevice *SimulatedWindowsAudioType::createDevice(const juce::String &outputDeviceName,
                                                             const juce::String &inputDeviceName)
{
    auto &simulator = StravonSimulator::instance();
    auto output = outputDeviceName.isEmpty() ? nullptr : simulator.endpoint(toQt(outputDeviceName), false);
    auto input = inputDeviceName.isEmpty() ? nullptr : simulator.endpoint(toQt(inputDeviceName), true);
    const bool outputSimulated = outputDeviceName.isEmpty() || output;
    const bool inputSimulated = inputDeviceName.isEmpty() || input;
    if (outputSimulated && inputSimulated)
        return (output || input) ? new SimulatedEndpointDevice(getTypeName(), output, input) : nullptr;

    // A real device; one device cannot join a real and a simulated side.
    if (output || input || !m_systemType)
        return nullptr;
    std::unique_ptr<juce::AudioIODevice> device(
        m_systemType->createDevice(outputDeviceName, inputDeviceName));
    return device ? new RenamedSystemDevice(getTypeName(), std::move(device)) : nullptr;
}
