#include "platform/SimulatedAudioDevices.h"

#include "engine/AudioTypes.h"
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
        , inner(std::move(device))
    { }
    juce::StringArray getOutputChannelNames() override { return inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return inner->getDefaultBufferSize(); }
    juce::String open(const juce::BigInteger &ins, const juce::BigInteger &outs, double rate,
                      int size) override
    {
        return inner->open(ins, outs, rate, size);
    }
    void close() override { inner->close(); }
    bool isOpen() override { return inner->isOpen(); }
    void start(juce::AudioIODeviceCallback *callback) override { inner->start(callback); }
    void stop() override { inner->stop(); }
    bool isPlaying() override { return inner->isPlaying(); }
    juce::String getLastError() override { return inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return inner->getInputLatencyInSamples(); }
    int getXRunCount() const noexcept override { return inner->getXRunCount(); }

private:
    std::unique_ptr<juce::AudioIODevice> inner;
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
    rate = StravonSimulator::instance().sampleRate();
    bufferSize = StravonSimulator::instance().defaultBufferSize();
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
    if (driver == nullptr)
        return "No Driver";
    driver->init(nullptr);
    int starting = 1;
    const bool ok = driver->future(SimulatedAsioDriver::VendorCommandSelector, &starting) != 0;
    juce::String error;
    if (!ok)
        error = toJuce(driver->getErrorMessage());
    if (!ok && error.isEmpty())
        error = "Driver failed to initialise";
    if (error.isEmpty())
        driver->getDriverName();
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
        overruns.fetch_add(1);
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
    driver = SimulatedAsioDriver::create();
    lastError = initDriver();
    if (lastError.isNotEmpty()) {
        driver.reset();
        return lastError;
    }

    // The driver runs at the hardware's rate; size 0 asks for the driver's own buffer size.
    rate = simulator.sampleRate();
    bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : simulator.defaultBufferSize();
    activeInputs = inputChannels;
    activeInputs.setRange(PlatformAudio::StravonAsioChannels, std::max(0, inputChannels.getHighestBit() + 1),
                          false);
    activeOutputs = outputChannels;
    activeOutputs.setRange(PlatformAudio::StravonAsioChannels,
                           std::max(0, outputChannels.getHighestBit() + 1), false);

    channelEndpoints.clear();
    for (const QString &name : StravonEndpoints::ChannelEndpoints)
        channelEndpoints.push_back(simulator.endpoint(name, false));
    mixEndpoints.clear();
    for (const QString &name : StravonEndpoints::MixEndpoints)
        mixEndpoints.push_back(simulator.endpoint(name, true));

    const int ins = activeInputs.countNumberOfSetBits(), outs = activeOutputs.countNumberOfSetBits();
    io.setSize(ins, outs, bufferSize);
    endpointSignals.setSize(2 * static_cast<int>(channelEndpoints.size()), bufferSize);
    framePosition = 0;

    driver->createBuffers(activeInputs, activeOutputs, bufferSize, [this](long selector, long value) {
        return asioMessagesCallback(selector, value);
    });
    return {};
}

void SimulatedAsioDevice::close()
{
    stop();
    if (driver) {
        driver->disposeBuffers();
        driver.reset();
    }
}

void SimulatedAsioDevice::start(juce::AudioIODeviceCallback *newCallback)
{
    if (!driver || newCallback == nullptr || playing)
        return;
    newCallback->audioDeviceAboutToStart(this);
    callback = newCallback;
    playing = true;
    driver->start();
    StravonSimulator::instance().clock().attach(this);
}

void SimulatedAsioDevice::stop()
{
    if (!playing)
        return;
    StravonSimulator::instance().clock().detach(this);
    if (driver)
        driver->stop();
    auto *old = callback;
    callback = nullptr;
    playing = false;
    old->audioDeviceStopped();
}

void SimulatedAsioDevice::clockTick()
{
    // A detached device delivers nothing, and its driver has asked for a reset.
    if (!StravonSimulator::instance().isAttached())
        return;
    const int n = bufferSize;
    // What the channel endpoints carry, for the endpoints whose pair is open.
    for (size_t e = 0; e < channelEndpoints.size(); ++e) {
        const int first = PlatformAudio::FirstChannelEndpointInput + 2 * static_cast<int>(e);
        if (!activeInputs[first] && !activeInputs[first + 1])
            continue;
        float *left = endpointSignals.getWritePointer(2 * static_cast<int>(e));
        float *right = endpointSignals.getWritePointer(2 * static_cast<int>(e) + 1);
        if (channelEndpoints[e])
            channelEndpoints[e]->source.render(framePosition, rate, left, right, n);
        else
            juce::FloatVectorOperations::clear(left, n), juce::FloatVectorOperations::clear(right, n);
    }
    int index = 0;
    for (int channel = activeInputs.findNextSetBit(0); channel >= 0;
         channel = activeInputs.findNextSetBit(channel + 1)) {
        float *data = io.inputBuffer.getWritePointer(index);
        const int relative = channel - PlatformAudio::FirstChannelEndpointInput;
        if (relative >= 0 && relative < endpointSignals.getNumChannels())
            juce::FloatVectorOperations::copy(data, endpointSignals.getReadPointer(relative), n);
        else
            juce::FloatVectorOperations::clear(data, n);
        io.inputPointers[static_cast<size_t>(index++)] = data;
    }
    io.runCallback(*callback, n);

    // Output pairs 14/15 .. 20/21 come out of the mix endpoints.
    const float *mixSides[8] = {};
    index = 0;
    for (int channel = activeOutputs.findNextSetBit(0); channel >= 0;
         channel = activeOutputs.findNextSetBit(channel + 1), ++index) {
        const int relative = channel - PlatformAudio::FirstMixEndpointOutput;
        if (relative >= 0 && relative < 8)
            mixSides[relative] = io.outputPointers[static_cast<size_t>(index)];
    }
    for (size_t m = 0; m < mixEndpoints.size(); ++m)
        if (mixEndpoints[m] && (mixSides[2 * m] || mixSides[2 * m + 1]))
            mixEndpoints[m]->sink.write(mixSides[2 * m], mixSides[2 * m + 1], n);
    framePosition += n;
}

// ---------------------------------------------------------------------------------------------
// SimulatedEndpointDevice

SimulatedEndpointDevice::SimulatedEndpointDevice(const juce::String &typeName,
                                                 std::shared_ptr<SimulatedEndpoint> output,
                                                 std::shared_ptr<SimulatedEndpoint> input)
    : AudioIODevice(toJuce(output ? output->name : input->name), typeName)
    , outputEndpoint(std::move(output))
    , inputEndpoint(std::move(input))
{
    const auto &endpoint = outputEndpoint ? outputEndpoint : inputEndpoint;
    nativeRate = endpoint->fixedRate > 0 ? endpoint->fixedRate : StravonSimulator::instance().sampleRate();
    bufferSize = getDefaultBufferSize();
}

SimulatedEndpointDevice::~SimulatedEndpointDevice()
{
    close();
}

juce::StringArray SimulatedEndpointDevice::getOutputChannelNames()
{
    return outputEndpoint ? juce::StringArray{"Left", "Right"} : juce::StringArray{};
}

juce::StringArray SimulatedEndpointDevice::getInputChannelNames()
{
    return inputEndpoint ? juce::StringArray{"Left", "Right"} : juce::StringArray{};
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
    // Shared-mode Windows audio runs at the endpoint's own rate whatever is asked for.
    bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : getDefaultBufferSize();
    activeInputs = inputEndpoint ? inputChannels : juce::BigInteger();
    activeInputs.setRange(2, std::max(0, activeInputs.getHighestBit() + 1), false);
    activeOutputs = outputEndpoint ? outputChannels : juce::BigInteger();
    activeOutputs.setRange(2, std::max(0, activeOutputs.getHighestBit() + 1), false);
    const int ins = activeInputs.countNumberOfSetBits(), outs = activeOutputs.countNumberOfSetBits();
    io.setSize(ins, outs, bufferSize);
    scratch.setSize(2, bufferSize);
    framePosition = 0;
    opened = true;
    return {};
}

void SimulatedEndpointDevice::close()
{
    stop();
    opened = false;
}

void SimulatedEndpointDevice::start(juce::AudioIODeviceCallback *newCallback)
{
    if (!opened || newCallback == nullptr || playing)
        return;
    newCallback->audioDeviceAboutToStart(this);
    callback = newCallback;
    playing = true;
    StravonSimulator::instance().clock().attach(this);
}

void SimulatedEndpointDevice::stop()
{
    if (!playing)
        return;
    StravonSimulator::instance().clock().detach(this);
    auto *old = callback;
    callback = nullptr;
    playing = false;
    old->audioDeviceStopped();
}

void SimulatedEndpointDevice::clockTick()
{
    const auto &endpoint = outputEndpoint ? outputEndpoint : inputEndpoint;
    if (endpoint->hardware && !StravonSimulator::instance().isAttached())
        return;
    const int n = bufferSize;
    if (inputEndpoint && !io.inputPointers.empty()) {
        inputEndpoint->source.render(framePosition, nativeRate, scratch.getWritePointer(0),
                                     scratch.getWritePointer(1), n);
        int index = 0;
        for (int channel = activeInputs.findNextSetBit(0); channel >= 0;
             channel = activeInputs.findNextSetBit(channel + 1)) {
            float *data = io.inputBuffer.getWritePointer(index);
            juce::FloatVectorOperations::copy(data, scratch.getReadPointer(channel), n);
            io.inputPointers[static_cast<size_t>(index++)] = data;
        }
    }
    io.runCallback(*callback, n);

    if (outputEndpoint && !io.outputPointers.empty()) {
        const float *sides[2] = {};
        int index = 0;
        for (int channel = activeOutputs.findNextSetBit(0); channel >= 0;
             channel = activeOutputs.findNextSetBit(channel + 1))
            sides[channel] = io.outputPointers[static_cast<size_t>(index++)];
        outputEndpoint->sink.write(sides[0], sides[1], n);
    }
    framePosition += n;
}

// ---------------------------------------------------------------------------------------------
// SimulatedAsioDeviceType

SimulatedAsioDeviceType::SimulatedAsioDeviceType()
    : AudioIODeviceType(PlatformAudio::AsioTypeName)
{ }

void SimulatedAsioDeviceType::scanForDevices()
{
    names.clear();
    if (StravonSimulator::instance().isAttached())
        names.add(PlatformAudio::StravonAsioDeviceName);
}

juce::StringArray SimulatedAsioDeviceType::getDeviceNames(bool) const
{
    return names;
}

int SimulatedAsioDeviceType::getIndexOfDevice(juce::AudioIODevice *device, bool) const
{
    return device ? names.indexOf(device->getName()) : -1;
}

juce::AudioIODevice *SimulatedAsioDeviceType::createDevice(const juce::String &outputDeviceName,
                                                           const juce::String &inputDeviceName)
{
    const juce::String name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    if (name != PlatformAudio::StravonAsioDeviceName || !names.contains(name))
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
    inputNames.clear();
    outputNames.clear();
    for (const QString &name : simulator.inputDeviceNames())
        inputNames.add(toJuce(name));
    for (const QString &name : simulator.outputDeviceNames())
        outputNames.add(toJuce(name));
    if (simulator.systemDevicesEnabled()) {
        if (!systemType)
            systemType.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
        if (systemType)
            systemType->scanForDevices();
    }
}

juce::StringArray SimulatedWindowsAudioType::getDeviceNames(bool wantInputNames) const
{
    return wantInputNames ? inputNames : outputNames;
}

int SimulatedWindowsAudioType::getIndexOfDevice(juce::AudioIODevice *device, bool asInput) const
{
    return device ? (asInput ? inputNames : outputNames).indexOf(device->getName()) : -1;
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
    if (output || input || !systemType)
        return nullptr;
    std::unique_ptr<juce::AudioIODevice> device(systemType->createDevice(outputDeviceName, inputDeviceName));
    return device ? new RenamedSystemDevice(getTypeName(), std::move(device)) : nullptr;
}
