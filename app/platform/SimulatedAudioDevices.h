#pragma once

#include "platform/SimulatorClock.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class SimulatedAsioDriver;
struct SimulatedEndpoint;

// The device type and device names the engine asks JUCE for.
namespace PlatformAudio {
inline const juce::String AsioTypeName{"ASIO"};
inline const juce::String WindowsAudioTypeName{"Windows Audio"};
inline const juce::String WindowsAudioLowLatencyTypeName{"Windows Audio (Low Latency Mode)"};
inline const juce::String StravonAsioDeviceName{"Tovalo Stravon"};
constexpr int StravonAsioChannels = 22;
// Input pairs 10/11 .. 20/21 carry channel endpoints A .. F; output pairs 14/15 .. 20/21 feed
// the Stream, Monitor, Virtual Mix 1 and Virtual Mix 2 endpoints.
constexpr int FirstChannelEndpointInput = 10;
constexpr int FirstMixEndpointOutput = 14;
} // namespace PlatformAudio

// The buffers a simulated device hands its callback each block: one input and one output
// buffer channel per active channel. Clock thread only, sized by the device's open().
struct SimulatedBlockBuffers
{
    // Room for ins inputs and outs outputs (at least one channel each) of frames samples.
    void setSize(int ins, int outs, int frames);
    // Clears the outputs and runs the callback for one block; inputPointers must be set.
    void runCallback(juce::AudioIODeviceCallback &callback, int numSamples);

    juce::AudioBuffer<float> inputBuffer, outputBuffer;
    std::vector<const float *> inputPointers;
    std::vector<float *> outputPointers;
};

// The Tovalo Stravon's ASIO device: opens the ASIO driver object, initialises it with the vendor
// command, routes its channel pairs to and from the hardware's endpoints and answers the
// driver's host messages.
class SimulatedAsioDevice : public juce::AudioIODevice, private ClockedDevice
{
public:
    SimulatedAsioDevice();
    ~SimulatedAsioDevice() override;

    // Called on the driver's thread for a reset, buffer-size change or resync request. The
    // handler must return at once and must not wait for another thread (it is the driver's
    // thread, and the host may be opening a device meanwhile). Process-wide; empty: none.
    // Replacing the handler waits for a call in flight.
    static void setRestartRequestHandler(std::function<void()> handler);

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;
    juce::String open(const juce::BigInteger &inputChannels, const juce::BigInteger &outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return m_driver != nullptr; }
    void start(juce::AudioIODeviceCallback *callback) override;
    void stop() override;
    bool isPlaying() override { return m_playing; }
    juce::String getLastError() override { return m_lastError; }
    int getCurrentBufferSizeSamples() override { return m_bufferSize; }
    double getCurrentSampleRate() override { return m_rate; }
    int getCurrentBitDepth() override { return 24; }
    juce::BigInteger getActiveOutputChannels() const override { return m_activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return m_activeInputs; }
    int getOutputLatencyInSamples() override { return m_bufferSize; }
    int getInputLatencyInSamples() override { return m_bufferSize; }
    int getXRunCount() const noexcept override { return m_overruns.load(); }

    // Starts the driver object; empty on success, else the error text.
    juce::String initDriver();
    // The host message callback (driver thread).
    long asioMessagesCallback(long selector, long value);

private:
    int clockSampleRate() const override { return static_cast<int>(m_rate); }
    int clockBlockSize() const override { return m_bufferSize; }
    void clockTick() override;

    std::unique_ptr<SimulatedAsioDriver> m_driver;
    juce::String m_lastError;
    double m_rate = 48000.0;
    int m_bufferSize = 480;
    juce::BigInteger m_activeInputs, m_activeOutputs;
    bool m_playing = false;
    // Set by start() before the clock ticks, cleared by stop() after it stopped.
    juce::AudioIODeviceCallback *m_callback = nullptr;
    // Written by the driver thread (overload message), read by any thread.
    std::atomic<int> m_overruns{0};

    // Clock thread only (prepared by open()).
    std::int64_t m_framePosition = 0;
    std::vector<std::shared_ptr<SimulatedEndpoint>> m_channelEndpoints, m_mixEndpoints;
    SimulatedBlockBuffers m_io;
    juce::AudioBuffer<float> m_endpointSignals;
};

// A device of the "Windows Audio" types that is one of the simulator's endpoints or extra
// devices. It runs at the endpoint's native rate whatever rate is asked for.
class SimulatedEndpointDevice : public juce::AudioIODevice, private ClockedDevice
{
public:
    SimulatedEndpointDevice(const juce::String &typeName, std::shared_ptr<SimulatedEndpoint> output,
                            std::shared_ptr<SimulatedEndpoint> input);
    ~SimulatedEndpointDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return {double(m_nativeRate)}; }
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override { return m_nativeRate / 100; }
    juce::String open(const juce::BigInteger &inputChannels, const juce::BigInteger &outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return m_opened; }
    void start(juce::AudioIODeviceCallback *callback) override;
    void stop() override;
    bool isPlaying() override { return m_playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return m_bufferSize; }
    double getCurrentSampleRate() override { return m_nativeRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return m_activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return m_activeInputs; }
    int getOutputLatencyInSamples() override { return m_bufferSize; }
    int getInputLatencyInSamples() override { return m_bufferSize; }

private:
    int clockSampleRate() const override { return m_nativeRate; }
    int clockBlockSize() const override { return m_bufferSize; }
    void clockTick() override;

    std::shared_ptr<SimulatedEndpoint> m_outputEndpoint, m_inputEndpoint;
    int m_nativeRate = 48000;
    int m_bufferSize = 480;
    bool m_opened = false, m_playing = false;
    juce::BigInteger m_activeInputs, m_activeOutputs;
    juce::AudioIODeviceCallback *m_callback = nullptr;
    // Clock thread only.
    std::int64_t m_framePosition = 0;
    SimulatedBlockBuffers m_io;
    juce::AudioBuffer<float> m_scratch;
};

// "ASIO": the single driver "Tovalo Stravon", listed while the hardware is attached. No other
// ASIO driver is ever offered.
class SimulatedAsioDeviceType : public juce::AudioIODeviceType
{
public:
    SimulatedAsioDeviceType();
    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames = false) const override;
    int getDefaultDeviceIndex(bool forInput) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice *device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice *createDevice(const juce::String &outputDeviceName,
                                      const juce::String &inputDeviceName) override;

private:
    juce::StringArray m_names;
};

// "Windows Audio" and "Windows Audio (Low Latency Mode)": the simulator's endpoints, the
// scenario's extra devices, and the system's real devices through JUCE's ALSA type.
class SimulatedWindowsAudioType : public juce::AudioIODeviceType
{
public:
    explicit SimulatedWindowsAudioType(const juce::String &typeName);
    ~SimulatedWindowsAudioType() override;
    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames = false) const override;
    int getDefaultDeviceIndex(bool forInput) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice *device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice *createDevice(const juce::String &outputDeviceName,
                                      const juce::String &inputDeviceName) override;

private:
    juce::StringArray m_inputNames, m_outputNames;
    std::unique_ptr<juce::AudioIODeviceType> m_systemType;
};
