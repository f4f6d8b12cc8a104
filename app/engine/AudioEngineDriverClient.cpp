// The engine's side of the hardware driver: its client library (presence, device count, the
// preferred ASIO device, sound-device profiles) and the ASIO driver's restart requests.
#include "engine/AudioEngine.h"

#include "platform/SimulatedAudioDevices.h"

#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {
constexpr unsigned FormatCapacity = 100;
constexpr unsigned ProfileCapacity = 100;

struct ProfileNames
{
    const char16_t *playback;
    const char16_t *recording;
};
// The first device carries the virtual channels; every other one goes without.
constexpr ProfileNames VirtualProfiles{u"plb_virt", u"rec_virt"};
constexpr ProfileNames PlainProfiles{u"plb_no_virt", u"rec_no_virt"};

QString recordName(const TUsbAudioProfileRecord &record)
{
    const auto units = std::size(record.name);
    const auto length = static_cast<int>(std::find(record.name, record.name + units, u'\0') - record.name);
    return QString::fromUtf16(record.name, length);
}

// The first supported format of a direction, or 0 when the library reports none (its array is
// then left as it was, so nothing in it may be read).
std::uint32_t firstFormat(TUsbAudioApi &api, TUsbAudioHandle handle, unsigned direction)
{
    std::vector<TUsbAudioStreamFormat> formats(FormatCapacity);
    unsigned count = FormatCapacity;
    if (api.TUSBAUDIO_GetSupportedStreamFormats(handle, direction, FormatCapacity, formats.data(), &count)
            != TUsbAudio::StatusSuccess
        || count == 0)
        return 0;
    return formats.front().formatId;
}

// Reads the profiles of the format with the whole buffer's capacity and selects the first one
// named `name`; a device without it keeps its profile.
void selectProfile(TUsbAudioApi &api, TUsbAudioHandle handle, std::uint32_t format, const QString &name,
                   std::vector<TUsbAudioProfileRecord> &records)
{
    unsigned written = 0;
    const auto capacity = static_cast<unsigned>(records.size() * sizeof(TUsbAudioProfileRecord));
    if (api.TUSBAUDIO_GetExtendedInfo(handle, TUsbAudio::InfoSoundDeviceProfiles, &format, sizeof(format),
                                      records.data(), capacity, &written)
        != TUsbAudio::StatusSuccess)
        return;
    const size_t n = std::min<size_t>(written / TUsbAudio::ProfileRecordSize, records.size());
    for (size_t i = 0; i < n; ++i) {
        if (recordName(records[i]) != name)
            continue;
        TUsbAudioProfileSelection selection;
        selection.formatId = format;
        std::memcpy(selection.profile, &records[i], sizeof(selection.profile));
        api.TUSBAUDIO_SetSoundDeviceProfile(handle, &selection, 1);
        return;
    }
}
} // namespace

void AudioEngine::startDriverClient()
{
    // Without the library the engine works on without hardware status.
    if (m_driverApi.load() == 0)
        updateStravonDeviceStatus();
    // The driver's reset, buffer-size and resync messages arrive on its own thread, possibly
    // while this engine's thread opens the device and the GUI waits holding the engine lock:
    // requestMixerRestart never waits for a lock.
    SimulatedAsioDevice::setRestartRequestHandler([this] { requestMixerRestart(); });
}

void AudioEngine::stopDriverClient()
{
    SimulatedAsioDevice::setRestartRequestHandler({});
    QMutexLocker locker(&m_engineLock);
    m_driverApi.unload();
}

bool AudioEngine::reloadDriverApi(QString &error)
{
    std::uint32_t result = 0;
    {
        QMutexLocker locker(&m_engineLock);
        result = m_driverApi.load();
    }
    if (result != 0) {
        error = TUsbAudioApiDll::errorText(result);
        return false;
    }
    updateStravonDeviceStatus();
    return true;
}

bool AudioEngine::isStravonDevicePresent()
{
    QMutexLocker locker(&m_engineLock);
    return m_devicePresent;
}

void AudioEngine::updateStravonDeviceStatus()
{
    QMutexLocker locker(&m_engineLock);
    const bool wasPresent = m_devicePresent;
    TUsbAudioApi *api = m_driverApi.api();
    if (!api || api->TUSBAUDIO_EnumerateDevices() != TUsbAudio::StatusSuccess) {
        // The hardware counts as absent; the last count stays.
        m_devicePresent = false;
        if (wasPresent)
            Q_EMIT stravonDeviceStatusChanged();
        return;
    }
    m_devicePresent = false;
    const int count = static_cast<int>(std::min<unsigned>(api->TUSBAUDIO_GetDeviceCount(), 1024));
    if (count > 0) {
        selectPreferredAsioDevice(*api);
        m_devicePresent = true;
        for (int index = 0; index < count; ++index)
            applySoundDeviceProfiles(index, index == 0);
    }
    if (m_devicePresent != wasPresent || count != m_deviceCount) {
        m_deviceCount = count;
        Q_EMIT stravonDeviceStatusChanged();
    }
}

void AudioEngine::selectPreferredAsioDevice(TUsbAudioApi &api)
{
    unsigned instances = 0;
    if (api.TUSBAUDIO_GetASIOInstanceCount(&instances) != TUsbAudio::StatusSuccess || instances == 0)
        return;
    TUsbAudioAsioInstanceDetails details;
    if (api.TUSBAUDIO_GetASIOInstanceDetails(0, &details) != TUsbAudio::StatusSuccess)
        return;
    api.TUSBAUDIO_ClearPreferredASIODevice(details.instanceValue);
    TUsbAudioHandle handle = 0;
    if (api.TUSBAUDIO_OpenDeviceByIndex(0, &handle) != TUsbAudio::StatusSuccess)
        return;
    api.TUSBAUDIO_SetPreferredASIODevice(handle, details.instanceValue);
    api.TUSBAUDIO_CloseDevice(handle);
}

void AudioEngine::applySoundDeviceProfiles(int deviceIndex, bool virtualChannels)
{
    TUsbAudioApi *api = m_driverApi.api();
    TUsbAudioHandle handle = 0;
    if (!api || deviceIndex < 0
        || api->TUSBAUDIO_OpenDeviceByIndex(static_cast<unsigned>(deviceIndex), &handle)
            != TUsbAudio::StatusSuccess)
        return;
    const ProfileNames &names = virtualChannels ? VirtualProfiles : PlainProfiles;
    const std::uint32_t playbackFormat = firstFormat(*api, handle, TUsbAudio::DirectionPlayback);
    const std::uint32_t recordingFormat = firstFormat(*api, handle, TUsbAudio::DirectionRecording);
    // Each direction reads its list with the buffer's whole capacity, so a short or failed
    // playback list never hides a recording profile.
    std::vector<TUsbAudioProfileRecord> records(ProfileCapacity);
    if (playbackFormat != 0)
        selectProfile(*api, handle, playbackFormat, QString::fromUtf16(names.playback), records);
    if (recordingFormat != 0)
        selectProfile(*api, handle, recordingFormat, QString::fromUtf16(names.recording), records);
    api->TUSBAUDIO_CloseDevice(handle);
}
