#pragma once

#include "platform/TUsbAudioApi.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <array>
#include <mutex>

// The simulated USB audio driver behind the TUSBAUDIO interface: the connected devices, their
// stream formats and sound-device profiles, the preferred ASIO device, and a log of every call.
// Its devices are there while the simulator's hardware is attached. Thread-safe.
class SimulatedUsbDriver
{
public:
    struct Device
    {
        // Per direction (TUsbAudio::DirectionPlayback, DirectionRecording).
        std::array<QList<std::uint32_t>, 2> formats;
        std::array<QStringList, 2> profiles;
        std::array<bool, 2> profileQueryFails{false, false};
        // Set by TUSBAUDIO_SetSoundDeviceProfile.
        std::array<QString, 2> selectedProfile;
        std::array<std::uint32_t, 2> selectedFormat{0, 0};
        std::array<int, 2> selectionCount{0, 0};
    };
    // Two formats per direction; profiles "plb_default", "plb_virt", "plb_no_virt" and the
    // "rec_" ones; the default profiles selected.
    static Device defaultDevice();

    SimulatedUsbDriver();

    // What loading the library gives (0 loads; else a Windows error code).
    void setLoadError(std::uint32_t code);
    std::uint32_t loadError() const;
    // What TUSBAUDIO_EnumerateDevices returns (0 works).
    void setEnumerationError(TUsbAudioStatus status);
    void setApiVersion(unsigned major, unsigned minor);
    // What TUSBAUDIO_OpenDeviceByIndex returns for an existing device (0 opens it).
    void setOpenDeviceError(TUsbAudioStatus status);

    // The devices connected while the hardware is attached (at least 1); resets their records.
    void setDeviceCount(int count);
    int deviceCount() const;
    Device device(int index) const;
    void setDevice(int index, const Device &device);

    std::uint32_t preferredAsioInstance() const; // 0 while none is preferred
    static std::uint32_t asioInstanceValue(int deviceIndex)
    {
        return 0x5100u + static_cast<std::uint32_t>(deviceIndex);
    }

    // One line per call, e.g. "SetSoundDeviceProfile(0, plb_virt)".
    QStringList calls() const;
    int countCalls(const QString &entryPoint) const;
    void clearCalls();

    // Set by the simulator's presence.
    void setAttached(bool attached);

    // The entry points, as the library object forwards them.
    std::uint32_t getApiVersion();
    int checkApiVersion(unsigned major, unsigned minor);
    TUsbAudioStatus enumerateDevices();
    unsigned getDeviceCount();
    TUsbAudioStatus getAsioInstanceCount(unsigned *count);
    TUsbAudioStatus getAsioInstanceDetails(unsigned instance, TUsbAudioAsioInstanceDetails *details);
    TUsbAudioStatus clearPreferredAsioDevice(std::uint32_t instanceValue);
    TUsbAudioStatus openDeviceByIndex(unsigned deviceIndex, TUsbAudioHandle *handle);
    TUsbAudioStatus setPreferredAsioDevice(TUsbAudioHandle handle, std::uint32_t instanceValue);
    TUsbAudioStatus closeDevice(TUsbAudioHandle handle);
    TUsbAudioStatus getSupportedStreamFormats(TUsbAudioHandle handle, unsigned direction, unsigned maxCount,
                                              TUsbAudioStreamFormat *formats, unsigned *count);
    TUsbAudioStatus getExtendedInfo(TUsbAudioHandle handle, unsigned kind, const void *in, unsigned inSize,
                                    void *out, unsigned outCapacity, unsigned *bytesWritten);
    TUsbAudioStatus setSoundDeviceProfile(TUsbAudioHandle handle, const TUsbAudioProfileSelection *selection,
                                          unsigned count);

private:
    int deviceOfHandle(TUsbAudioHandle handle) const; // -1 when not open
    void log(const QString &line);

    // Guards everything below; the innermost lock of the simulator.
    mutable std::mutex m_lock;
    std::uint32_t m_libraryLoadError = 0;
    TUsbAudioStatus m_enumerationError = 0;
    TUsbAudioStatus m_openDeviceError = 0;
    unsigned m_apiMajor = TUsbAudio::ApiMajorVersion, m_apiMinor = TUsbAudio::ApiMinorVersion;
    bool m_attached = true;
    QList<Device> m_devices;
    unsigned m_enumeratedCount = 0;
    QMap<TUsbAudioHandle, int> m_openHandles;
    TUsbAudioHandle m_nextHandle = 0x100;
    std::uint32_t m_preferredInstance = 0;
    QStringList m_callLog;
};
