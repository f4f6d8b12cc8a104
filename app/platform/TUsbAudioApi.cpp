/*
 * Binds the TUSBAUDIO library interface to the simulator's USB driver. load() fails with the load
 * error the scenario configured, or hands out an adapter whose every entry point forwards its
 * arguments unchanged to that driver and returns its result. errorText() turns a status into text:
 * the version mismatch gets its own message naming the interface version the program requires, and
 * every other code is looked up in the system error category.
 */
#include "platform/TUsbAudioApi.h"

#include "platform/StravonSimulator.h"

#include <system_error>

namespace {
// The library object the loader hands out: every entry point goes to the simulated driver.
class SimulatedTUsbAudioApi : public TUsbAudioApi
{
public:
    // Holds a reference to the driver inside the singleton, which exists until program exit.
    explicit SimulatedTUsbAudioApi(SimulatedUsbDriver &driver)
        : m_driver(driver)
    { }
    std::uint32_t TUSBAUDIO_GetApiVersion() override { return m_driver.getApiVersion(); }
    int TUSBAUDIO_CheckApiVersion(unsigned major, unsigned minor) override
    {
        return m_driver.checkApiVersion(major, minor);
    }
    TUsbAudioStatus TUSBAUDIO_EnumerateDevices() override { return m_driver.enumerateDevices(); }
    unsigned TUSBAUDIO_GetDeviceCount() override { return m_driver.getDeviceCount(); }
    TUsbAudioStatus TUSBAUDIO_GetASIOInstanceCount(unsigned *count) override
    {
        return m_driver.getAsioInstanceCount(count);
    }
    TUsbAudioStatus TUSBAUDIO_GetASIOInstanceDetails(unsigned instance,
                                                     TUsbAudioAsioInstanceDetails *details) override
    {
        return m_driver.getAsioInstanceDetails(instance, details);
    }
    TUsbAudioStatus TUSBAUDIO_ClearPreferredASIODevice(std::uint32_t instanceValue) override
    {
        return m_driver.clearPreferredAsioDevice(instanceValue);
    }
    TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(unsigned deviceIndex, TUsbAudioHandle *handle) override
    {
        return m_driver.openDeviceByIndex(deviceIndex, handle);
    }
    TUsbAudioStatus TUSBAUDIO_SetPreferredASIODevice(TUsbAudioHandle handle,
                                                     std::uint32_t instanceValue) override
    {
        return m_driver.setPreferredAsioDevice(handle, instanceValue);
    }
    TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle handle) override
    {
        return m_driver.closeDevice(handle);
    }
    TUsbAudioStatus TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, unsigned direction,
                                                        unsigned maxCount, TUsbAudioStreamFormat *formats,
                                                        unsigned *count) override
    {
        return m_driver.getSupportedStreamFormats(handle, direction, maxCount, formats, count);
    }
    TUsbAudioStatus TUSBAUDIO_GetExtendedInfo(TUsbAudioHandle handle, unsigned kind, const void *in,
                                              unsigned inSize, void *out, unsigned outCapacity,
                                              unsigned *bytesWritten) override
    {
        return m_driver.getExtendedInfo(handle, kind, in, inSize, out, outCapacity, bytesWritten);
    }
    TUsbAudioStatus TUSBAUDIO_SetSoundDeviceProfile(TUsbAudioHandle handle,
                                                    const TUsbAudioProfileSelection *selection,
                                                    unsigned count) override
    {
        return m_driver.setSoundDeviceProfile(handle, selection, count);
    }

private:
    SimulatedUsbDriver &m_driver;
};
} // namespace

// On a nonzero load error the api pointer is left untouched; a null api reports success without
// creating an adapter.
std::uint32_t TUsbAudioLibrary::load(std::unique_ptr<TUsbAudioApi> *api)
{
    auto &driver = StravonSimulator::instance().usbDriver();
    const std::uint32_t error = driver.loadError();
    if (error != 0)
        return error;
    if (api)
        *api = std::make_unique<SimulatedTUsbAudioApi>(driver);
    return 0;
}

QString TUsbAudioLibrary::errorText(std::uint32_t code)
{
    if (code == TUsbAudio::StatusVersionMismatch)
        return QStringLiteral("The driver library does not offer interface version %1.%2.")
            .arg(TUsbAudio::ApiMajorVersion)
            .arg(TUsbAudio::ApiMinorVersion);
    // Any other code gets the operating system's message text for that number.
    return QString::fromStdString(std::system_category().message(static_cast<int>(code)));
}
