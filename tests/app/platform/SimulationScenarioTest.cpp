/*
 * Checks SimulationScenario, the INI-style description of a simulated rig. The tests cover its
 * defaults, the parsing of every section and key, the exact error text for bad input, loading from
 * a file, and how StravonSimulator::applyScenario turns a parsed scenario into live simulator
 * state. Parsing resolves relative WAV paths against the base directory given to parse. On failure
 * it reports a line number and reason and leaves the target scenario unchanged. Applying is
 * checked both for a fully successful scenario and for one where a missing WAV file fails while
 * the remaining settings still take effect.
 */
#include "SimulatorFixture.h"

#include "common/AudioTypes.h"
#include "platform/SimulatedAsioDriver.h"
#include "platform/TUsbAudioApi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
using SimulationScenarioTest = SimulatorFixture;

// Parses text with "/scenarios" as the base directory, failing the test and printing the parser's
// reason if parse returns false. The returned scenario is whatever parse left in it, and error,
// when given, receives the reason text.
SimulationScenario parsed(const QString &text, QString *error = nullptr)
{
    SimulationScenario scenario;
    QString why;
    EXPECT_TRUE(SimulationScenario::parse(text, QStringLiteral("/scenarios"), &scenario, &why))
        << why.toStdString();
    if (error)
        *error = why;
    return scenario;
}
} // namespace

TEST_F(SimulationScenarioTest, DefaultIsAttachedRealTimeWithAQuietToneOnChannelA)
{
    const SimulationScenario scenario = SimulationScenario::defaults();
    EXPECT_TRUE(scenario.attached);
    EXPECT_EQ(scenario.sampleRate, 48000);
    EXPECT_EQ(scenario.bufferSize, 480);
    EXPECT_EQ(scenario.clock, SimulatorClock::Mode::RealTime);
    ASSERT_EQ(scenario.sources.size(), 1);
    const auto tone = scenario.sources.value(StravonEndpoints::ChannelEndpoints[0]);
    EXPECT_EQ(tone.kind, SignalSource::Kind::Sine);
    EXPECT_LE(tone.levelDb, -20.0);
    EXPECT_TRUE(scenario.sinks.isEmpty());
    EXPECT_TRUE(scenario.extraDevices.isEmpty());
}

TEST_F(SimulationScenarioTest, ReadsEveryKey)
{
    // The text mixes comment styles: ';' and '#' comments after a header, at line start and after
    // a value are dropped, yet error_message keeps "busy;ready" whole. Source sections pick a
    // channel endpoint by letter in either case, so b and C map to indexes 1 and 2. After [sink,
    // [input and [output, the rest of the header, spaces and parentheses included, is taken as the
    // name.
    const SimulationScenario s = parsed(QStringLiteral(R"(; a test rig
[device]   # the hardware
attached = false ; unplugged
sample_rate = 44100
buffer_size = 441
clock = manual
system_devices = false

[driver]
device_count = 2
load_error = 126
enumerate_error = 0xEE000004
api_version = 5.11
vendor_command_result = 0
error_message = Stravon firmware busy;ready

[source b]
signal = noise
level = -12.5

[source C]
signal = wav
file = sounds/voice.wav

[sink Virtual Mix 1]
capture = wav
file = /tmp/vm1.wav

[input Microphone (2- USB Audio)]
sample_rate = 44100
signal = sine
frequency = 1000

[output Speakers (USB Audio)]
sample_rate = 96000
)"));
    EXPECT_FALSE(s.attached);
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.bufferSize, 441);
    EXPECT_EQ(s.clock, SimulatorClock::Mode::Manual);
    EXPECT_FALSE(s.systemDevices);
    EXPECT_EQ(s.usbDeviceCount, 2);
    EXPECT_EQ(s.libraryLoadError, 126u);
    EXPECT_EQ(s.enumerationError, 0xEE000004u);
    // api_version "5.11" stores its minor part, 11, in apiMinor.
    EXPECT_EQ(s.apiMinor, 11u);
    EXPECT_EQ(s.vendorCommandResult, 0);
    EXPECT_EQ(s.driverErrorMessage, QStringLiteral("Stravon firmware busy;ready"));
    // A scenario that names sources replaces the default tone.
    EXPECT_EQ(s.sources.value(StravonEndpoints::ChannelEndpoints[0]).kind, SignalSource::Kind::Sine);
    EXPECT_EQ(s.sources.value(StravonEndpoints::ChannelEndpoints[1]).kind, SignalSource::Kind::Noise);
    EXPECT_EQ(s.sources.value(StravonEndpoints::ChannelEndpoints[1]).levelDb, -12.5);
    // The relative "sounds/voice.wav" is joined to the "/scenarios" base passed by parsed().
    EXPECT_EQ(s.sources.value(StravonEndpoints::ChannelEndpoints[2]).file,
              QStringLiteral("/scenarios/sounds/voice.wav"));
    // [sink Virtual Mix 1] with capture = wav sets toWavFile on the matching mix endpoint.
    EXPECT_TRUE(s.sinks.value(StravonEndpoints::MixEndpoints[Submix::VirtualMix1]).toWavFile);
    // Input and output devices share one list in declaration order and are told apart by the input
    // flag.
    ASSERT_EQ(s.extraDevices.size(), 2);
    EXPECT_EQ(s.extraDevices[0].name, QStringLiteral("Microphone (2- USB Audio)"));
    EXPECT_TRUE(s.extraDevices[0].input);
    EXPECT_EQ(s.extraDevices[0].signal.frequencyHz, 1000.0);
    EXPECT_EQ(s.extraDevices[1].name, QStringLiteral("Speakers (USB Audio)"));
    EXPECT_FALSE(s.extraDevices[1].input);
    EXPECT_EQ(s.extraDevices[1].sampleRate, 96000);
}

TEST_F(SimulationScenarioTest, BadInputIsReportedWithLineAndReason)
{
    struct
    {
        const char *text;
        const char *error;
    } const cases[] = {
        {"[device]\nsample_rate = fast",
         "line 2: [device] sample_rate: \"fast\" is not a whole number from 8000 to 192000"},
        {"[device]\n\nbuffer_size = 0",
         "line 3: [device] buffer_size: \"0\" is not a whole number from 16 to 8192"},
        {"[device]\nattached = maybe", "line 2: [device] attached: \"maybe\" is not true or false"},
        {"[device]\nclock = fast", "line 2: [device] clock: \"fast\" is not realtime or manual"},
        {"[device]\ncolour = red", "line 2: [device] has no key \"colour\""},
        {"attached = true", "line 1: \"attached\" stands before any section"},
        {"[speakers]", "line 1: unknown section [speakers]"},
        {"[device", "line 1: a section header must end with \"]\""},
        {"[device]\njust words", "line 2: expected key=value, found \"just words\""},
        {"[source G]", "line 1: [source G]: a source names a channel endpoint A to F"},
        {"[sink Studio]",
         "line 1: [sink Studio]: a sink names a mix: Stream, Monitor, Virtual Mix 1 or Virtual Mix 2"},
        {"[source A]\nsignal = square",
         "line 2: [source A] signal: \"square\" is not silence, sine, noise or wav"},
        {"[source A]\nlevel = 6", "line 2: [source A] level: \"6\" is not a number from -120 to 0"},
        {"[driver]\nload_error = -1",
         "line 2: [driver] load_error: \"-1\" is not a status code (decimal, or hexadecimal with 0x)"},
        {"[driver]\napi_version = five",
         "line 2: [driver] api_version: \"five\" is not a version such as 5.12"},
        {"[input Mic]\n[input Mic]", "line 2: [input Mic]: this device is declared twice"},
        {"[source A]\nsignal = wav", "[A - Channel Tovalo Quillon]: signal=wav needs file="},
    };
    // The last case has no line prefix: a wav signal without file= is caught only after the whole
    // text is read, and the error names the endpoint by a bracketed label instead of its section
    // header.
    for (const auto &c : cases) {
        SimulationScenario scenario;
        scenario.sampleRate = 12345; // untouched on failure
        QString error;
        EXPECT_FALSE(SimulationScenario::parse(QString::fromUtf8(c.text), QString(), &scenario, &error))
            << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(scenario.sampleRate, 12345);
    }
}

// Load errors start with the file path and ": ", both when the file is absent and when its
// contents fail to parse; in the second case the parse error follows unchanged.
TEST_F(SimulationScenarioTest, LoadNamesTheFileInItsError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rig.ini"));
    SimulationScenario scenario;
    QString error;
    // Nothing has been written to the path yet, so load fails before any parsing.
    EXPECT_FALSE(SimulationScenario::load(path, &scenario, &error));
    EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[device]\nsample_rate = 1\n");
    file.close();
    EXPECT_FALSE(SimulationScenario::load(path, &scenario, &error));
    EXPECT_EQ(error,
              path
                  + QStringLiteral(
                      ": line 2: [device] sample_rate: \"1\" is not a whole number from 8000 to 192000"));
}

TEST_F(SimulationScenarioTest, ApplyingSetsUpTheWholeSimulator)
{
    const SimulationScenario s = parsed(QStringLiteral(R"([device]
sample_rate = 44100
buffer_size = 256
clock = manual
system_devices = false
[driver]
device_count = 3
vendor_command_result = 0
error_message = busy
[input Microphone (2- USB Audio)]
sample_rate = 32000
signal = sine
)"));
    QString error;
    ASSERT_TRUE(simulator().applyScenario(s, &error)) << error.toStdString();

    // After applying, the simulator's rate, buffer size, clock mode, USB device count and ASIO
    // driver settings all come from the scenario.
    EXPECT_EQ(simulator().sampleRate(), 44100);
    EXPECT_EQ(simulator().defaultBufferSize(), 256);
    EXPECT_EQ(simulator().clock().mode(), SimulatorClock::Mode::Manual);
    EXPECT_EQ(simulator().usbDriver().deviceCount(), 3);
    EXPECT_EQ(simulator().asioVendorCommandResult(), 0);
    EXPECT_EQ(simulator().asioErrorMessage(), QStringLiteral("busy"));
    // The extra input runs at its own 32000 Hz, while the hardware's mix endpoints follow the
    // scenario's 44100 Hz.
    EXPECT_EQ(simulator().endpointRate(QStringLiteral("Microphone (2- USB Audio)"), true), 32000);
    EXPECT_EQ(simulator().endpointRate(StravonEndpoints::MixEndpoints[0], true), 44100);
    EXPECT_EQ(simulator().source(QStringLiteral("Microphone (2- USB Audio)"))->kind(),
              SignalSource::Kind::Sine);
    // With no source sections in the text, the default tone on the first channel endpoint is kept.
    EXPECT_EQ(simulator().source(StravonEndpoints::ChannelEndpoints[0])->kind(), SignalSource::Kind::Sine);
    // Extra devices are appended after the input names that were already listed.
    EXPECT_EQ(simulator().inputDeviceNames().last(), QStringLiteral("Microphone (2- USB Audio)"));
}

// applyScenario reports an unreadable WAV file as an error but still applies the other settings.
// The endpoint whose file failed falls back to silence rather than keeping its WavFile kind.
TEST_F(SimulationScenarioTest, MissingWavFileIsReportedAndTheRestApplies)
{
    SimulationScenario s = SimulationScenario::defaults();
    s.sampleRate = 96000;
    s.sources[StravonEndpoints::ChannelEndpoints[3]].kind = SignalSource::Kind::WavFile;
    s.sources[StravonEndpoints::ChannelEndpoints[3]].file = QStringLiteral("/nonexistent/voice.wav");
    s.systemDevices = false;
    QString error;
    EXPECT_FALSE(simulator().applyScenario(s, &error));
    EXPECT_EQ(error, QStringLiteral("\"/nonexistent/voice.wav\" is not a readable WAV file"));
    EXPECT_EQ(simulator().sampleRate(), 96000);
    EXPECT_EQ(simulator().source(StravonEndpoints::ChannelEndpoints[3])->kind(), SignalSource::Kind::Silence);
}

// The hardware's own microphone: listed while the hardware is attached under the name the
// factory layout gives it, silent by default, its signal set by the [microphone] section.
TEST_F(SimulationScenarioTest, TheHardwaresMicrophoneIsListedWhileAttachedAndSilentUnlessTheScenarioSays)
{
    // The fixture's scenario clears its sources, so the hardware microphone's silence here comes
    // from the simulator itself; the defaults also list it as silent.
    EXPECT_TRUE(simulator().inputDeviceNames().contains(StravonEndpoints::HardwareInput));
    ASSERT_NE(simulator().source(StravonEndpoints::HardwareInput), nullptr);
    EXPECT_EQ(simulator().source(StravonEndpoints::HardwareInput)->kind(), SignalSource::Kind::Silence);
    EXPECT_EQ(SimulationScenario::defaults().sources.value(StravonEndpoints::HardwareInput).kind,
              SignalSource::Kind::Silence);
    // Detaching drops it from the input names, and endpoint() returns null for it. Reattaching
    // restores it for the rest of the test.
    simulator().setAttached(false);
    EXPECT_FALSE(simulator().inputDeviceNames().contains(StravonEndpoints::HardwareInput));
    EXPECT_EQ(simulator().endpoint(StravonEndpoints::HardwareInput, true), nullptr);
    simulator().setAttached(true);

    // The [microphone] section sets the source for HardwareInput, here a 200 Hz sine, which
    // applyScenario then installs.
    const SimulationScenario s = parsed(QStringLiteral("[microphone]\nsignal = sine\nfrequency = 200\n"));
    EXPECT_EQ(s.sources.value(StravonEndpoints::HardwareInput).kind, SignalSource::Kind::Sine);
    EXPECT_EQ(s.sources.value(StravonEndpoints::HardwareInput).frequencyHz, 200.0);
    QString error;
    ASSERT_TRUE(simulator().applyScenario(s, &error)) << error.toStdString();
    EXPECT_EQ(simulator().source(StravonEndpoints::HardwareInput)->kind(), SignalSource::Kind::Sine);
}
