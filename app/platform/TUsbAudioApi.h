#pragma once

// The USB audio driver's client library (the TUSBAUDIO programming interface), as the engine
// calls it. On Windows it is a DLL named by the registry; here the loader hands out the
// simulated device's implementation. Entry point names, arguments and status codes are the
// library's.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

using TUsbAudioStatus = std::uint32_t;
using TUsbAudioHandle = std::uint32_t;

namespace TUsbAudio {
constexpr TUsbAudioStatus StatusSuccess = 0;
constexpr TUsbAudioStatus StatusInvalidHandle = 0xEE000001;
constexpr TUsbAudioStatus StatusInvalidParameter = 0xEE000002;
constexpr TUsbAudioStatus StatusInvalidIndex = 0xEE000003;
constexpr TUsbAudioStatus StatusNoDevices = 0xEE000004;
constexpr TUsbAudioStatus StatusNotSupported = 0xEE000005;
constexpr TUsbAudioStatus StatusFailed = 0xEE000006;
// CheckApiVersion refused the interface version the caller needs.
constexpr TUsbAudioStatus StatusVersionMismatch = 0xEE000060;

constexpr unsigned ApiMajorVersion = 5;
constexpr unsigned ApiMinorVersion = 12;

constexpr unsigned DirectionPlayback = 0;
constexpr unsigned DirectionRecording = 1;

// GetExtendedInfo kind: the sound-device profiles of a stream format. In: the 4-byte format id.
// Out: a list of ProfileRecordSize-byte records.
constexpr unsigned InfoSoundDeviceProfiles = 9;
constexpr unsigned ProfileRecordSize = 384;
// The part of a profile record handed back to select it.
constexpr unsigned ProfileSelectionNameSize = 128;
constexpr unsigned MaxProfileNameLength = 63; // UTF-16 units before the terminator
} // namespace TUsbAudio

struct TUsbAudioStreamFormat
{
    std::uint32_t formatId = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint8_t reserved[48] = {};
};

struct TUsbAudioAsioInstanceDetails
{
    char16_t driverName[64] = {};
    std::uint32_t instanceValue = 0; // byte offset 128, as the callers read it
    std::uint8_t reserved[124] = {};
};
static_assert(offsetof(TUsbAudioAsioInstanceDetails, instanceValue) == 128,
              "instance value sits at byte 128");

// A profile record: a NUL-terminated UTF-16 name, then data of the library's own.
struct TUsbAudioProfileRecord
{
    char16_t name[TUsbAudio::ProfileSelectionNameSize / 2] = {};
    std::uint8_t data[TUsbAudio::ProfileRecordSize - TUsbAudio::ProfileSelectionNameSize] = {};
};
static_assert(sizeof(TUsbAudioProfileRecord) == TUsbAudio::ProfileRecordSize,
              "profile records are 384 bytes");

// What SetSoundDeviceProfile takes: the format id, then the first 128 bytes of a profile record.
struct TUsbAudioProfileSelection
{
    std::uint32_t formatId = 0;
    std::uint8_t profile[TUsbAudio::ProfileSelectionNameSize] = {};
};
static_assert(sizeof(TUsbAudioProfileSelection) == 132, "a profile selection is 132 bytes");

class TUsbAudioApi
{
public:
    virtual ~TUsbAudioApi() = default;

    virtual std::uint32_t TUSBAUDIO_GetApiVersion() = 0; // major << 16 | minor
    virtual int TUSBAUDIO_CheckApiVersion(unsigned major, unsigned minor) = 0; // non-zero: served
    virtual TUsbAudioStatus TUSBAUDIO_EnumerateDevices() = 0;
    virtual unsigned TUSBAUDIO_GetDeviceCount() = 0;
    virtual TUsbAudioStatus TUSBAUDIO_GetASIOInstanceCount(unsigned *count) = 0;
    virtual TUsbAudioStatus TUSBAUDIO_GetASIOInstanceDetails(unsigned instance,
                                                             TUsbAudioAsioInstanceDetails *details)
        = 0;
    virtual TUsbAudioStatus TUSBAUDIO_ClearPreferredASIODevice(std::uint32_t instanceValue) = 0;
    virtual TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(unsigned deviceIndex, TUsbAudioHandle *handle) = 0;
    virtual TUsbAudioStatus TUSBAUDIO_SetPreferredASIODevice(TUsbAudioHandle handle,
                                                             std::uint32_t instanceValue)
        = 0;
    virtual TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle handle) = 0;
    // count: in, the capacity of formats; out, the number of formats filled.
    virtual TUsbAudioStatus
    TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, unsigned direction, unsigned maxCount,
                                        TUsbAudioStreamFormat *formats, unsigned *count)
        = 0;
    virtual TUsbAudioStatus TUSBAUDIO_GetExtendedInfo(TUsbAudioHandle handle, unsigned kind, const void *in,
                                                      unsigned inSize, void *out, unsigned outCapacity,
                                                      unsigned *bytesWritten)
        = 0;
    virtual TUsbAudioStatus TUSBAUDIO_SetSoundDeviceProfile(TUsbAudioHandle handle,
                                                            const TUsbAudioProfileSelection *selection,
                                                            unsigned count)
        = 0;
};

namespace TUsbAudioLibrary {
// Stands in for reading the driver's registry key and loading the DLL it names. Returns 0 and
// sets api, or a Windows error code (2: the library file is missing, 126: it cannot be loaded,
// or what the simulation scenario chose) and leaves api empty.
std::uint32_t load(std::unique_ptr<TUsbAudioApi> *api);
// The system's text for a loader error code or a TUSBAUDIO status.
QString errorText(std::uint32_t code);
} // namespace TUsbAudioLibrary
