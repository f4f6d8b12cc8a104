/*
 * Drives the simulated USB audio driver through the same TUsbAudioApi interface the application
 * loads, checking that each failure or setting injected through simulator().usbDriver() shows up
 * in the API's return codes and output parameters. Each test starts from the fixture's scenario,
 * may adjust the driver, then loads the API with TUsbAudioLibrary::load. A driver change made
 * after loading, such as an enumeration error or a lower API version, is seen by the next call.
 * Results are also checked the other way: calls that select a device or a profile are compared
 * with the driver's recorded state and call counts.
 */
#include "SimulatorFixture.h"

#include "platform/TUsbAudioApi.h"

#include <cstring>

namespace {
class SimulatedUsbDriverTest : public SimulatorFixture
{
protected:
    // Returns the loaded API after checking that the load reported 0, the success code that the
    // first test contrasts with an injected error.
    std::unique_ptr<TUsbAudioApi> loadApi()
    {
        std::unique_ptr<TUsbAudioApi> api;
        EXPECT_EQ(TUsbAudioLibrary::load(&api), 0u);
        return api;
    }

    // Returns the profile names the driver reports for one stream format. The format id goes in as
    // a 4-byte query input, and capacity is the byte size of output the driver may fill. Names are
    // counted from the bytes written divided by ProfileRecordSize, so only whole records become
    // names. status, when given, receives the call's result even if it failed.
    static QStringList profileNames(TUsbAudioApi &api, TUsbAudioHandle handle, std::uint32_t format,
                                    unsigned capacity, TUsbAudioStatus *status = nullptr)
    {
        // Room for 100 records, so every capacity passed in must stay within that many records'
        // bytes; 38400 below is 100 records of 384 bytes, the record size the tests' arithmetic
        // uses.
        std::vector<TUsbAudioProfileRecord> records(100);
        unsigned written = 0;
        const TUsbAudioStatus result = api.TUSBAUDIO_GetExtendedInfo(
            handle, TUsbAudio::InfoSoundDeviceProfiles, &format, 4, records.data(), capacity, &written);
        if (status)
            *status = result;
        QStringList names;
        for (unsigned i = 0; i < written / TUsbAudio::ProfileRecordSize; ++i)
            names << QString::fromUtf16(records[i].name);
        return names;
    }
};
} // namespace

// The load error is injected before loading: load returns that exact code, leaves the pointer
// null, and errorText still has wording for the code.
TEST_F(SimulatedUsbDriverTest, LoadingFailsWithTheScenarioCode)
{
    simulator().usbDriver().setLoadError(2);
    std::unique_ptr<TUsbAudioApi> api;
    EXPECT_EQ(TUsbAudioLibrary::load(&api), 2u);
    EXPECT_EQ(api, nullptr);
    EXPECT_FALSE(TUsbAudioLibrary::errorText(2).isEmpty());
}

TEST_F(SimulatedUsbDriverTest, EnumerationCanFailAndCountsOnlyAttachedDevices)
{
    auto api = loadApi();
    simulator().usbDriver().setDeviceCount(2);
    ASSERT_EQ(api->TUSBAUDIO_EnumerateDevices(), TUsbAudio::StatusSuccess);
    EXPECT_EQ(api->TUSBAUDIO_GetDeviceCount(), 2u);
    unsigned instances = 0;
    EXPECT_EQ(api->TUSBAUDIO_GetASIOInstanceCount(&instances), TUsbAudio::StatusSuccess);
    EXPECT_EQ(instances, 2u);

    // After an injected enumeration failure the device count drops to 0 rather than keeping the
    // two devices enumerated before.
    simulator().usbDriver().setEnumerationError(TUsbAudio::StatusFailed);
    EXPECT_EQ(api->TUSBAUDIO_EnumerateDevices(), TUsbAudio::StatusFailed);
    EXPECT_EQ(api->TUSBAUDIO_GetDeviceCount(), 0u);

    // CheckApiVersion returns nonzero while the driver's version meets 5.12, and 0 once the driver
    // is lowered to 5.11.
    EXPECT_NE(api->TUSBAUDIO_CheckApiVersion(5, 12), 0);
    simulator().usbDriver().setApiVersion(5, 11);
    EXPECT_EQ(api->TUSBAUDIO_CheckApiVersion(5, 12), 0);
}

TEST_F(SimulatedUsbDriverTest, PreferredAsioDeviceComesFromInstanceDetails)
{
    auto api = loadApi();
    ASSERT_EQ(api->TUSBAUDIO_EnumerateDevices(), TUsbAudio::StatusSuccess);
    TUsbAudioAsioInstanceDetails details;
    ASSERT_EQ(api->TUSBAUDIO_GetASIOInstanceDetails(0, &details), TUsbAudio::StatusSuccess);
    std::uint32_t atOffset128 = 0;
    // Reads the 32-bit value at byte offset 128 of the details structure, copying bytes so the
    // read has no alignment or aliasing requirement; that value is then handed back as the
    // preferred ASIO instance.
    std::memcpy(&atOffset128, reinterpret_cast<const char *>(&details) + 128, 4);
    EXPECT_EQ(atOffset128, SimulatedUsbDriver::asioInstanceValue(0));

    TUsbAudioHandle handle = 0;
    ASSERT_EQ(api->TUSBAUDIO_OpenDeviceByIndex(0, &handle), TUsbAudio::StatusSuccess);
    EXPECT_EQ(api->TUSBAUDIO_SetPreferredASIODevice(handle, atOffset128), TUsbAudio::StatusSuccess);
    EXPECT_EQ(api->TUSBAUDIO_CloseDevice(handle), TUsbAudio::StatusSuccess);
    // The preferred instance is kept by the driver and is still there after CloseDevice.
    EXPECT_EQ(simulator().usbDriver().preferredAsioInstance(), atOffset128);
    // A closed handle is dead; an index past the devices opens nothing.
    EXPECT_EQ(api->TUSBAUDIO_SetPreferredASIODevice(handle, atOffset128), TUsbAudio::StatusInvalidHandle);
    // The 77 sentinel shows that a failed open leaves the output handle as it was; index 1 is past
    // the single device the fixture's scenario provides.
    TUsbAudioHandle untouched = 77;
    EXPECT_EQ(api->TUSBAUDIO_OpenDeviceByIndex(1, &untouched), TUsbAudio::StatusInvalidIndex);
    EXPECT_EQ(untouched, 77u);
}

TEST_F(SimulatedUsbDriverTest, ProfilesAreListedPerFormatAndSelected)
{
    SimulatedUsbDriver::Device device = SimulatedUsbDriver::defaultDevice();
    device.profiles[TUsbAudio::DirectionRecording] << QStringLiteral("rec_extra");
    // Clearing the playback formats sets up the empty case for GetSupportedStreamFormats.
    device.formats[TUsbAudio::DirectionPlayback].clear();
    simulator().usbDriver().setDevice(0, device);
    auto api = loadApi();
    TUsbAudioHandle handle = 0;
    ASSERT_EQ(api->TUSBAUDIO_OpenDeviceByIndex(0, &handle), TUsbAudio::StatusSuccess);

    // No playback format: the caller's array is left as it was.
    std::vector<TUsbAudioStreamFormat> formats(100);
    // Marks the first entry so the test can show nothing was written into the array, while count
    // is still set to 0.
    formats[0].formatId = 0xDEAD;
    unsigned count = 100;
    EXPECT_EQ(api->TUSBAUDIO_GetSupportedStreamFormats(handle, TUsbAudio::DirectionPlayback, 100,
                                                       formats.data(), &count),
              TUsbAudio::StatusSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(formats[0].formatId, 0xDEADu);

    count = 100;
    ASSERT_EQ(api->TUSBAUDIO_GetSupportedStreamFormats(handle, TUsbAudio::DirectionRecording, 100,
                                                       formats.data(), &count),
              TUsbAudio::StatusSuccess);
    ASSERT_EQ(count, 2u);
    // Profiles are listed for the first of the two recording formats: the default device's three
    // recording profiles followed by the one appended above.
    const std::uint32_t format = formats[0].formatId;
    const QStringList all = {QStringLiteral("rec_default"), QStringLiteral("rec_virt"),
                             QStringLiteral("rec_no_virt"), QStringLiteral("rec_extra")};
    EXPECT_EQ(profileNames(*api, handle, format, 38400), all);
    // A smaller buffer gets as many whole records as fit.
    EXPECT_EQ(profileNames(*api, handle, format, 2 * 384 + 100), all.mid(0, 2));
    TUsbAudioStatus status = 0;
    // A format id of 0 is rejected with StatusInvalidParameter and yields no names.
    EXPECT_TRUE(profileNames(*api, handle, 0, 38400, &status).isEmpty());
    EXPECT_EQ(status, TUsbAudio::StatusInvalidParameter);

    TUsbAudioProfileSelection selection;
    selection.formatId = format;
    const std::u16string name = u"rec_virt";
    // Copies the name's UTF-16 code units, two bytes each, into the selection's profile field.
    std::memcpy(selection.profile, name.data(), name.size() * 2);
    EXPECT_EQ(api->TUSBAUDIO_SetSoundDeviceProfile(handle, &selection, 1), TUsbAudio::StatusSuccess);
    const auto after = simulator().usbDriver().device(0);
    EXPECT_EQ(after.selectedProfile[TUsbAudio::DirectionRecording], QStringLiteral("rec_virt"));
    // Only the recording direction changes. Playback keeps its default profile, and the driver
    // logs exactly one SetSoundDeviceProfile call.
    EXPECT_EQ(after.selectedProfile[TUsbAudio::DirectionPlayback], QStringLiteral("plb_default"));
    EXPECT_EQ(simulator().usbDriver().countCalls(QStringLiteral("SetSoundDeviceProfile")), 1);
}
