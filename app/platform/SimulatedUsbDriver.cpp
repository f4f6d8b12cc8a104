/*
 * A configurable simulated USB audio driver. Setters script devices, errors, API version and
 * attachment, and the driver entry points answer from that state while appending one line per call
 * to a log that calls() and countCalls() read back. Every public method takes m_lock; log() and
 * deviceOfHandle() take no lock and rely on the caller holding it. enumerateDevices() fixes
 * m_enumeratedCount, which the device-count and ASIO-instance queries report, so those see devices
 * only after an enumeration. openDeviceByIndex() issues handles mapped to device indexes;
 * detaching or resizing the device list drops every handle.
 */
#include "platform/SimulatedUsbDriver.h"

#include <algorithm>
#include <cstring>

// Two format ids and three profiles per direction. getExtendedInfo() and setSoundDeviceProfile()
// work out a direction from which of these format lists contains the id they are given.
SimulatedUsbDriver::Device SimulatedUsbDriver::defaultDevice()
{
    Device device;
    device.formats[TUsbAudio::DirectionPlayback] = {0x0101, 0x0102};
    device.formats[TUsbAudio::DirectionRecording] = {0x0201, 0x0202};
    device.profiles[TUsbAudio::DirectionPlayback]
        = {QStringLiteral("plb_default"), QStringLiteral("plb_virt"), QStringLiteral("plb_no_virt")};
    device.profiles[TUsbAudio::DirectionRecording]
        = {QStringLiteral("rec_default"), QStringLiteral("rec_virt"), QStringLiteral("rec_no_virt")};
    device.selectedProfile = {QStringLiteral("plb_default"), QStringLiteral("rec_default")};
    return device;
}

SimulatedUsbDriver::SimulatedUsbDriver()
{
    // The driver starts with one default device, so deviceCount() is 1 before any
    // setDeviceCount().
    m_devices.append(defaultDevice());
}

void SimulatedUsbDriver::setLoadError(std::uint32_t code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_libraryLoadError = code;
}

std::uint32_t SimulatedUsbDriver::loadError() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_libraryLoadError;
}

void SimulatedUsbDriver::setEnumerationError(TUsbAudioStatus status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_enumerationError = status;
}

void SimulatedUsbDriver::setApiVersion(unsigned major, unsigned minor)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_apiMajor = major;
    m_apiMinor = minor;
}

void SimulatedUsbDriver::setOpenDeviceError(TUsbAudioStatus status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_openDeviceError = status;
}

void SimulatedUsbDriver::setDeviceCount(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices.clear();
    // A count below 1 still yields one device. The handles are cleared because their device
    // indexes may no longer exist.
    for (int i = 0; i < std::max(1, count); ++i)
        m_devices.append(defaultDevice());
    m_openHandles.clear();
}

int SimulatedUsbDriver::deviceCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices.size();
}

SimulatedUsbDriver::Device SimulatedUsbDriver::device(int index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An out-of-range index returns a default-constructed Device rather than failing.
    return index >= 0 && index < m_devices.size() ? m_devices.at(index) : Device{};
}

void SimulatedUsbDriver::setDevice(int index, const Device &device)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An out-of-range index is silently ignored.
    if (index >= 0 && index < m_devices.size())
        m_devices[index] = device;
}

std::uint32_t SimulatedUsbDriver::preferredAsioInstance() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_preferredInstance;
}

QStringList SimulatedUsbDriver::calls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_callLog;
}

int SimulatedUsbDriver::countCalls(const QString &entryPoint) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The trailing '(' makes a name match only a whole entry point. For example, "GetDeviceCount"
    // matches "GetDeviceCount()" but not a longer name that starts with it.
    const QString prefix = entryPoint + QLatin1Char('(');
    return static_cast<int>(std::count_if(m_callLog.begin(), m_callLog.end(),
                                          [&](const QString &line) { return line.startsWith(prefix); }));
}

void SimulatedUsbDriver::clearCalls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_callLog.clear();
}

void SimulatedUsbDriver::setAttached(bool isAttached)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_attached = isAttached;
    // The devices themselves are kept. m_enumeratedCount is not reset here, so count queries keep
    // their old value until the next enumerateDevices().
    if (!m_attached)
        m_openHandles.clear(); // handles of a vanished device are dead
}

// Caller must hold m_lock.
void SimulatedUsbDriver::log(const QString &line)
{
    m_callLog.append(line);
}

int SimulatedUsbDriver::deviceOfHandle(TUsbAudioHandle handle) const
{
    // Returns -1 for a handle that is unknown or already closed. Caller must hold m_lock.
    return m_openHandles.value(handle, -1);
}

std::uint32_t SimulatedUsbDriver::getApiVersion()
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("GetApiVersion()"));
    // The major version goes in the high 16 bits. For example, version 2.5 returns 0x00020005.
    return m_apiMajor << 16 | m_apiMinor;
}

int SimulatedUsbDriver::checkApiVersion(unsigned major, unsigned minor)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // For example, with driver version 1.3, (1, 2) gives 1, (1, 4) gives 0 and (2, 0) gives 0.
    log(QStringLiteral("CheckApiVersion(%1, %2)").arg(major).arg(minor));
    // Same major version, at least the minor one asked for.
    return major == m_apiMajor && minor <= m_apiMinor ? 1 : 0;
}

TUsbAudioStatus SimulatedUsbDriver::enumerateDevices()
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("EnumerateDevices()"));
    if (m_enumerationError != TUsbAudio::StatusSuccess) {
        // A scripted error also zeroes the count, so later count queries report no devices.
        m_enumeratedCount = 0;
        return m_enumerationError;
    }
    // A detached driver enumerates zero devices, even when devices are configured.
    m_enumeratedCount = m_attached ? static_cast<unsigned>(m_devices.size()) : 0;
    return TUsbAudio::StatusSuccess;
}

unsigned SimulatedUsbDriver::getDeviceCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("GetDeviceCount()"));
    return m_enumeratedCount;
}

TUsbAudioStatus SimulatedUsbDriver::getAsioInstanceCount(unsigned *count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("GetASIOInstanceCount()"));
    if (!count)
        return TUsbAudio::StatusInvalidParameter;
    *count = m_enumeratedCount;
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::getAsioInstanceDetails(unsigned instance,
                                                           TUsbAudioAsioInstanceDetails *details)
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("GetASIOInstanceDetails(%1)").arg(instance));
    if (!details)
        return TUsbAudio::StatusInvalidParameter;
    // The instance is checked against the enumerated count, not against m_devices.
    if (instance >= m_enumeratedCount)
        return TUsbAudio::StatusInvalidIndex;
    *details = {};
    const std::u16string name = u"Tovalo Stravon";
    // The record was zeroed first, so the units after the copied name stay zero.
    std::copy(name.begin(), name.end(), details->driverName);
    details->instanceValue = asioInstanceValue(static_cast<int>(instance));
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::clearPreferredAsioDevice(std::uint32_t instanceValue)
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("ClearPreferredASIODevice(0x%1)").arg(instanceValue, 0, 16));
    // Clears the preference whatever instanceValue is passed; the argument is only logged.
    m_preferredInstance = 0;
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::openDeviceByIndex(unsigned deviceIndex, TUsbAudioHandle *handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("OpenDeviceByIndex(%1)").arg(deviceIndex));
    if (!handle)
        return TUsbAudio::StatusInvalidParameter;
    // This checks attachment and the configured list, not the enumerated count, so opening works
    // without a prior enumeration. A scripted open error is checked only after these tests and
    // consumes no handle.
    if (!m_attached || deviceIndex >= static_cast<unsigned>(m_devices.size()))
        return TUsbAudio::StatusInvalidIndex;
    if (m_openDeviceError != TUsbAudio::StatusSuccess)
        return m_openDeviceError;
    *handle = m_nextHandle++;
    m_openHandles.insert(*handle, static_cast<int>(deviceIndex));
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::setPreferredAsioDevice(TUsbAudioHandle handle,
                                                           std::uint32_t instanceValue)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int index = deviceOfHandle(handle);
    // The log shows the device index, or -1 for an unknown handle, not the raw handle value.
    log(QStringLiteral("SetPreferredASIODevice(%1, 0x%2)").arg(index).arg(instanceValue, 0, 16));
    if (index < 0)
        return TUsbAudio::StatusInvalidHandle;
    m_preferredInstance = instanceValue;
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::closeDevice(TUsbAudioHandle handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    log(QStringLiteral("CloseDevice(%1)").arg(deviceOfHandle(handle)));
    // remove() returns how many entries it removed. An unknown or already closed handle therefore
    // gives StatusInvalidHandle.
    return m_openHandles.remove(handle) ? TUsbAudio::StatusSuccess : TUsbAudio::StatusInvalidHandle;
}

TUsbAudioStatus SimulatedUsbDriver::getSupportedStreamFormats(TUsbAudioHandle handle, unsigned direction,
                                                              unsigned maxCount,
                                                              TUsbAudioStreamFormat *formats, unsigned *count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int index = deviceOfHandle(handle);
    log(QStringLiteral("GetSupportedStreamFormats(%1, %2)").arg(index).arg(direction));
    if (index < 0)
        return TUsbAudio::StatusInvalidHandle;
    // Only directions 0 and 1 are valid; the direction indexes the format array directly.
    if (direction > 1 || !formats || !count)
        return TUsbAudio::StatusInvalidParameter;
    const auto &list = m_devices.at(index).formats[direction];
    // *count is read as a second capacity before being overwritten. For example, maxCount 8,
    // *count 1 and two formats write one record and set *count to 1.
    const unsigned n = std::min({maxCount, *count, static_cast<unsigned>(list.size())});
    // Only the first n records are written; the rest of the caller's array stays as it was.
    for (unsigned i = 0; i < n; ++i) {
        formats[i] = {};
        formats[i].formatId = list.at(static_cast<int>(i));
        formats[i].sampleRate = 48000;
        // Every record reports 48000 Hz, 22 channels and 24 bits, in both directions.
        formats[i].channels = direction == TUsbAudio::DirectionPlayback ? 22 : 22;
        formats[i].bitsPerSample = 24;
    }
    *count = n;
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::getExtendedInfo(TUsbAudioHandle handle, unsigned kind, const void *in,
                                                    unsigned inSize, void *out, unsigned outCapacity,
                                                    unsigned *bytesWritten)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int index = deviceOfHandle(handle);
    std::uint32_t formatId = 0;
    // The format id is read before any check so the log shows it even for a failing call. Shorter
    // or missing input logs 0.
    if (in && inSize >= sizeof(formatId))
        std::memcpy(&formatId, in, sizeof(formatId));
    log(QStringLiteral("GetExtendedInfo(%1, %2, 0x%3, %4)")
            .arg(index)
            .arg(kind)
            .arg(formatId, 0, 16)
            .arg(outCapacity));
    if (index < 0)
        return TUsbAudio::StatusInvalidHandle;
    if (kind != TUsbAudio::InfoSoundDeviceProfiles)
        return TUsbAudio::StatusNotSupported;
    // The input must be exactly one 32-bit format id.
    if (!in || inSize != sizeof(formatId) || !out || !bytesWritten)
        return TUsbAudio::StatusInvalidParameter;
    const Device &device = m_devices.at(index);
    int direction = -1;
    // If both directions listed the id, direction 1 would win because the loop keeps the last
    // match.
    for (int d = 0; d < 2; ++d)
        if (device.formats[static_cast<size_t>(d)].contains(formatId))
            direction = d;
    if (direction < 0)
        return TUsbAudio::StatusInvalidParameter;
    if (device.profileQueryFails[static_cast<size_t>(direction)])
        return TUsbAudio::StatusFailed;
    // As many whole records as the buffer holds.
    const QStringList &names = device.profiles[static_cast<size_t>(direction)];
    // Only whole records count. For example, a capacity of two and a half records writes two, and
    // bytesWritten covers just those two.
    const unsigned n
        = std::min(outCapacity / TUsbAudio::ProfileRecordSize, static_cast<unsigned>(names.size()));
    auto *records = static_cast<TUsbAudioProfileRecord *>(out);
    for (unsigned i = 0; i < n; ++i) {
        records[i] = {};
        const QString name
            = names.at(static_cast<int>(i)).left(static_cast<int>(TUsbAudio::MaxProfileNameLength));
        std::copy(name.utf16(), name.utf16() + name.size(), records[i].name);
    }
    *bytesWritten = n * TUsbAudio::ProfileRecordSize;
    return TUsbAudio::StatusSuccess;
}

TUsbAudioStatus SimulatedUsbDriver::setSoundDeviceProfile(TUsbAudioHandle handle,
                                                          const TUsbAudioProfileSelection *selection,
                                                          unsigned count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int index = deviceOfHandle(handle);
    QString name;
    if (selection) {
        // One extra zero unit after the copied name field means fromUtf16 stops there even if the
        // profile field has no terminator.
        char16_t units[TUsbAudio::ProfileSelectionNameSize / 2 + 1] = {};
        std::memcpy(units, selection->profile, TUsbAudio::ProfileSelectionNameSize);
        name = QString::fromUtf16(units);
    }
    log(QStringLiteral("SetSoundDeviceProfile(%1, %2)").arg(index).arg(name));
    if (index < 0)
        return TUsbAudio::StatusInvalidHandle;
    if (!selection || count != 1)
        return TUsbAudio::StatusInvalidParameter;
    Device &device = m_devices[index];
    // The first direction whose format list holds the id decides the outcome. The name must be one
    // of that direction's profiles, and selectionCount counts only successful selections.
    for (size_t d = 0; d < 2; ++d) {
        if (device.formats[d].contains(selection->formatId)) {
            if (!device.profiles[d].contains(name))
                return TUsbAudio::StatusInvalidParameter;
            device.selectedProfile[d] = name;
            device.selectedFormat[d] = selection->formatId;
            ++device.selectionCount[d];
            return TUsbAudio::StatusSuccess;
        }
    }
    // The format id is in neither direction's list.
    return TUsbAudio::StatusInvalidParameter;
}
