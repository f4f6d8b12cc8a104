/*
 * Reads a simulator scenario from INI-style text into a SimulationScenario. Each line loses its
 * comment and surrounding blanks. A section header sets the Parser's current kind and target: a
 * source or sink endpoint, or the extra device just appended. Each key=value line then goes, by
 * that kind, to a typed reader that range-checks the value and writes it straight into the
 * scenario. Parsing fills a copy seeded with defaults(), and validate then rejects WAV signals or
 * captures that have no file, so the caller's scenario is overwritten only when both pass.
 */
#include "platform/SimulationScenario.h"

#include "common/AudioTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace {
// Section-name prefixes are matched case-sensitively with startsWith, and the text after the
// prefix is trimmed before it is looked up.
const QString SourcePrefix = QStringLiteral("source ");
const QString SinkPrefix = QStringLiteral("sink ");
const QString InputPrefix = QStringLiteral("input ");
const QString OutputPrefix = QStringLiteral("output ");
const QString MicrophoneSection = QStringLiteral("microphone");

// "Stream" -> "Stream Mix - Tovalo Quillon", "Virtual Mix 1" -> "Virtual Mix 1 - Tovalo Quillon".
QString mixEndpointForSink(const QString &label)
{
    // A label may name a mix with or without the word " Mix", taken from the part before " - ".
    // For "Stream Mix - …", shortName is "Stream" and withMix is "Stream Mix", and "stream"
    // matches either, case-insensitively. An endpoint with no " - " is compared whole, because
    // left(-1) returns the entire string.
    for (const QString &endpoint : StravonEndpoints::MixEndpoints) {
        const QString shortName
            = endpoint.left(endpoint.indexOf(QStringLiteral(" - "))).remove(QStringLiteral(" Mix"));
        const QString withMix = endpoint.left(endpoint.indexOf(QStringLiteral(" - ")));
        if (label.compare(shortName, Qt::CaseInsensitive) == 0
            || label.compare(withMix, Qt::CaseInsensitive) == 0)
            return endpoint;
    }
    // An empty result means no mix matched, and openSection turns it into an error naming the four
    // mixes.
    return {};
}

// Maps a one-letter label to the channel endpoint at its alphabet position, ignoring case: "a" or
// "A" gives index 0 and "C" gives 2. A longer label, a character before 'A' (a negative index) or
// a letter past the end of the list gives an empty string.
QString channelEndpointForSource(const QString &label)
{
    if (label.size() != 1)
        return {};
    const int index = label.at(0).toUpper().unicode() - u'A';
    return index >= 0 && index < static_cast<int>(StravonEndpoints::ChannelEndpoints.size())
        ? StravonEndpoints::ChannelEndpoints[static_cast<size_t>(index)]
        : QString();
}

// A comment starts at ';' or '#' at the start of a line or after a blank.
QString withoutComment(const QString &line)
{
    // The group requires the start of the line or a whitespace character before the marker, so a
    // ';' or '#' inside a word, such as a file name "take#2.wav", stays part of the value.
    // capturedStart includes the blank before the marker, and the caller's trimmed() removes it.
    static const QRegularExpression comment(QStringLiteral("(^|\\s)[;#]"));
    const auto match = comment.match(line);
    return match.hasMatch() ? line.left(match.capturedStart()) : line;
}

// Keeps the position state (line, section, key, kind, endpoint) and writes each value directly
// into the scenario it was given. It stops at the first error and leaves the message in error.
class Parser
{
public:
    Parser(const QString &baseDir, SimulationScenario *scenario)
        : m_baseDir(baseDir)
        , m_scenario(scenario)
    { }

    bool parse(const QString &text)
    {
        // Splits on '\n' only; any '\r' left at the end of a line is removed by trimmed() below.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Line numbers are one-based and appear in every error message.
            m_lineNumber = i + 1;
            const QString line = withoutComment(lines.at(i)).trimmed();
            if (line.isEmpty())
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                if (!line.endsWith(QLatin1Char(']')))
                    return fail(QStringLiteral("a section header must end with \"]\""));
                // The brackets are stripped and the inner name trimmed, so "[ device ]" opens the
                // device section.
                if (!openSection(line.mid(1, line.size() - 2).trimmed()))
                    return false;
                continue;
            }
            const int equals = line.indexOf(QLatin1Char('='));
            // equals <= 0 rejects both a line with no '=' and one that starts with '=' (an empty
            // key). "key=" is allowed and passes an empty value on to the key's reader.
            if (equals <= 0)
                return fail(QStringLiteral("expected key=value, found \"%1\"").arg(line));
            // m_section becomes non-empty only once a header has been read, because an unknown
            // header fails before any key is reached.
            if (m_section.isEmpty())
                return fail(
                    QStringLiteral("\"%1\" stands before any section").arg(line.left(equals).trimmed()));
            m_key = line.left(equals).trimmed();
            if (!assign(line.mid(equals + 1).trimmed()))
                return false;
        }
        return true;
    }

    QString error;

private:
    bool fail(const QString &why)
    {
        error = QStringLiteral("line %1: %2").arg(m_lineNumber).arg(why);
        return false;
    }
    bool badValue(const QString &value, const QString &expected)
    {
        return fail(QStringLiteral("[%1] %2: \"%3\" is not %4").arg(m_section, m_key, value, expected));
    }

    bool openSection(const QString &name)
    {
        // Every header resets the kind. A header for a source or sink also resets that endpoint's
        // entry, so a repeated [source A] discards the keys given earlier, and a bare [source A]
        // silences the default tone. Repeated [device] or [driver] sections instead add to what is
        // already there.
        m_section = name;
        m_kind = Kind::None;
        if (name == QLatin1String("device")) {
            m_kind = Kind::Device;
        } else if (name == QLatin1String("driver")) {
            m_kind = Kind::Driver;
        } else if (name == MicrophoneSection) {
            // The hardware's own capture input.
            m_endpoint = StravonEndpoints::HardwareInput;
            m_kind = Kind::Source;
            m_scenario->sources[m_endpoint] = SimulationScenario::Signal{};
        } else if (name.startsWith(SourcePrefix)) {
            m_endpoint = channelEndpointForSource(name.mid(SourcePrefix.size()).trimmed());
            if (m_endpoint.isEmpty())
                return fail(QStringLiteral("[%1]: a source names a channel endpoint A to F").arg(name));
            m_kind = Kind::Source;
            m_scenario->sources[m_endpoint] = SimulationScenario::Signal{};
        } else if (name.startsWith(SinkPrefix)) {
            m_endpoint = mixEndpointForSink(name.mid(SinkPrefix.size()).trimmed());
            if (m_endpoint.isEmpty())
                return fail(QStringLiteral(
                                "[%1]: a sink names a mix: Stream, Monitor, Virtual Mix 1 or Virtual Mix 2")
                                .arg(name));
            m_kind = Kind::Sink;
            m_scenario->sinks[m_endpoint] = SimulationScenario::Capture{};
        } else if (name.startsWith(InputPrefix) || name.startsWith(OutputPrefix)) {
            // Unlike sources, an extra device may not appear twice with the same name and
            // direction, but an input and an output may share a name.
            SimulationScenario::ExtraDevice device;
            device.input = name.startsWith(InputPrefix);
            device.name = name.mid((device.input ? InputPrefix : OutputPrefix).size()).trimmed();
            if (device.name.isEmpty())
                return fail(QStringLiteral("[%1]: the device has no name").arg(name));
            for (const auto &other : m_scenario->extraDevices)
                if (other.name == device.name && other.input == device.input)
                    return fail(QStringLiteral("[%1]: this device is declared twice").arg(name));
            // The device is appended before its keys are read, and assign edits it through
            // extraDevices.last().
            m_scenario->extraDevices.append(device);
            m_kind = device.input ? Kind::Input : Kind::Output;
        } else {
            return fail(QStringLiteral("unknown section [%1]").arg(name));
        }
        return true;
    }

    bool readBool(const QString &value, bool *out)
    {
        // Accepts "true" and "false" in any case, and exactly "1" or "0"; anything else, such as
        // "yes", is rejected.
        if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1")) {
            *out = true;
            return true;
        }
        if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || value == QLatin1String("0")) {
            *out = false;
            return true;
        }
        return badValue(value, QStringLiteral("true or false"));
    }
    bool readInt(const QString &value, int min, int max, int *out)
    {
        bool ok = false;
        const int number = value.toInt(&ok);
        // Both limits are inclusive, and text toInt cannot parse fails the same way as a value out
        // of range.
        if (!ok || number < min || number > max)
            return badValue(value, QStringLiteral("a whole number from %1 to %2").arg(min).arg(max));
        *out = number;
        return true;
    }
    bool readCode(const QString &value, std::uint32_t *out)
    {
        bool ok = false;
        // The prefix "0x" may be in either case, and anything without it is decimal. Parsing into
        // 64 bits lets values above 32 bits fail instead of wrapping: "0x1FFFFFFFF" is rejected. A
        // bare "0x" leaves nothing to parse and fails.
        const qulonglong number = value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
            ? value.mid(2).toULongLong(&ok, 16)
            : value.toULongLong(&ok, 10);
        if (!ok || number > 0xFFFFFFFFull)
            return badValue(value, QStringLiteral("a status code (decimal, or hexadecimal with 0x)"));
        *out = static_cast<std::uint32_t>(number);
        return true;
    }
    bool readDouble(const QString &value, double min, double max, double *out)
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // The negated form also rejects NaN, because every comparison with NaN is false.
        if (!ok || !(number >= min && number <= max))
            return badValue(value, QStringLiteral("a number from %1 to %2").arg(min).arg(max));
        *out = number;
        return true;
    }
    QString resolve(const QString &file) const
    {
        // A relative name is joined to m_baseDir, which load sets to the scenario file's
        // directory.
        return QFileInfo(file).isAbsolute() ? file : QDir(m_baseDir).absoluteFilePath(file);
    }

    bool assignSignal(const QString &value, SimulationScenario::Signal *signal)
    {
        // These keys serve [source], [microphone] and [input] sections. Kind names are matched
        // after lowercasing, so "Sine" works. That signal=wav has a file is checked later by
        // validate, because file= may come before or after it.
        if (m_key == QLatin1String("signal")) {
            static const QMap<QString, SignalSource::Kind> kinds = {
                {QStringLiteral("silence"), SignalSource::Kind::Silence},
                {QStringLiteral("sine"), SignalSource::Kind::Sine},
                {QStringLiteral("noise"), SignalSource::Kind::Noise},
                {QStringLiteral("wav"), SignalSource::Kind::WavFile},
            };
            if (!kinds.contains(value.toLower()))
                return badValue(value, QStringLiteral("silence, sine, noise or wav"));
            signal->kind = kinds.value(value.toLower());
            return true;
        }
        // Frequency must lie from 1 to 20000 Hz and level from -120 to 0 dB, both inclusive.
        if (m_key == QLatin1String("frequency"))
            return readDouble(value, 1.0, 20000.0, &signal->frequencyHz);
        if (m_key == QLatin1String("level"))
            return readDouble(value, -120.0, 0.0, &signal->levelDb);
        if (m_key == QLatin1String("file")) {
            if (value.isEmpty())
                return badValue(value, QStringLiteral("a file name"));
            signal->file = resolve(value);
            return true;
        }
        return unknownKey();
    }
    bool assignCapture(const QString &value, SimulationScenario::Capture *capture)
    {
        if (m_key == QLatin1String("capture")) {
            // "meter" and "wav" are accepted in any case.
            if (value.compare(QLatin1String("meter"), Qt::CaseInsensitive) == 0)
                capture->toWavFile = false;
            else if (value.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
                capture->toWavFile = true;
            else
                return badValue(value, QStringLiteral("meter or wav"));
            return true;
        }
        if (m_key == QLatin1String("file")) {
            if (value.isEmpty())
                return badValue(value, QStringLiteral("a file name"));
            capture->file = resolve(value);
            return true;
        }
        return unknownKey();
    }
    bool unknownKey() { return fail(QStringLiteral("[%1] has no key \"%2\"").arg(m_section, m_key)); }

    bool assign(const QString &value)
    {
        // Dispatches on the current section's kind. Key names themselves are compared
        // case-sensitively, so "Sample_Rate" is an unknown key.
        switch (m_kind) {
        case Kind::Device:
            if (m_key == QLatin1String("attached"))
                return readBool(value, &m_scenario->attached);
            if (m_key == QLatin1String("sample_rate"))
                return readInt(value, 8000, 192000, &m_scenario->sampleRate);
            if (m_key == QLatin1String("buffer_size"))
                return readInt(value, 16, 8192, &m_scenario->bufferSize);
            if (m_key == QLatin1String("system_devices"))
                return readBool(value, &m_scenario->systemDevices);
            if (m_key == QLatin1String("clock")) {
                if (value.compare(QLatin1String("realtime"), Qt::CaseInsensitive) == 0)
                    m_scenario->clock = SimulatorClock::Mode::RealTime;
                else if (value.compare(QLatin1String("manual"), Qt::CaseInsensitive) == 0)
                    m_scenario->clock = SimulatorClock::Mode::Manual;
                else
                    return badValue(value, QStringLiteral("realtime or manual"));
                return true;
            }
            return unknownKey();
        case Kind::Driver:
            if (m_key == QLatin1String("device_count"))
                return readInt(value, 1, 8, &m_scenario->usbDeviceCount);
            if (m_key == QLatin1String("load_error"))
                return readCode(value, &m_scenario->libraryLoadError);
            if (m_key == QLatin1String("enumerate_error"))
                return readCode(value, &m_scenario->enumerationError);
            if (m_key == QLatin1String("vendor_command_result")) {
                int result = 0;
                // Read through the full int range and then stored in a long, so values outside int
                // are rejected even where long is wider.
                if (!readInt(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                             &result))
                    return false;
                m_scenario->vendorCommandResult = result;
                return true;
            }
            if (m_key == QLatin1String("error_message")) {
                // Taken verbatim and may be empty; a ';' or '#' after a blank has already been cut
                // off as a comment, so the message cannot contain one.
                m_scenario->driverErrorMessage = value;
                return true;
            }
            if (m_key == QLatin1String("api_version")) {
                // Each part has one to three digits: "5.12" gives 5 and 12, while "5", "5.12.1"
                // and "v5.12" are rejected.
                static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})$"));
                const auto match = pattern.match(value);
                if (!match.hasMatch())
                    return badValue(value, QStringLiteral("a version such as 5.12"));
                m_scenario->apiMajor = match.captured(1).toUInt();
                m_scenario->apiMinor = match.captured(2).toUInt();
                return true;
            }
            return unknownKey();
        case Kind::Source:
            return assignSignal(value, &m_scenario->sources[m_endpoint]);
        case Kind::Sink:
            return assignCapture(value, &m_scenario->sinks[m_endpoint]);
        case Kind::Input:
        case Kind::Output: {
            // Input and output sections share sample_rate. Other keys go to the signal for an
            // input and to the capture for an output, so "capture" in an [input] section is an
            // unknown key.
            auto &device = m_scenario->extraDevices.last();
            if (m_key == QLatin1String("sample_rate"))
                return readInt(value, 8000, 192000, &device.sampleRate);
            return device.input ? assignSignal(value, &device.signal) : assignCapture(value, &device.capture);
        }
        case Kind::None:
            break;
        }
        return unknownKey();
    }

    enum class Kind { None, Device, Driver, Source, Sink, Input, Output };
    QString m_baseDir;
    SimulationScenario *m_scenario;
    int m_lineNumber = 0;
    QString m_section, m_key, m_endpoint;
    Kind m_kind = Kind::None;
};

// Checks what can only be checked once a section is complete.
bool validate(const SimulationScenario &scenario, QString *error)
{
    // Only the first failure is reported, because each caller returns as soon as check fails. The
    // message names the section, endpoint or device, but no line.
    auto check = [&](const QString &where, bool ok, const QString &why) {
        if (!ok && error)
            *error = QStringLiteral("[%1]: %2").arg(where, why);
        return ok;
    };
    // Runs after the whole text is read, because file= may appear on either side of signal= or
    // capture=. QMap iterates by key, so with several bad entries the one reported is the first by
    // endpoint name.
    for (auto it = scenario.sources.begin(); it != scenario.sources.end(); ++it)
        if (!check(it.key(), it->kind != SignalSource::Kind::WavFile || !it->file.isEmpty(),
                   QStringLiteral("signal=wav needs file=")))
            return false;
    for (auto it = scenario.sinks.begin(); it != scenario.sinks.end(); ++it)
        if (!check(it.key(), !it->toWavFile || !it->file.isEmpty(),
                   QStringLiteral("capture=wav needs file=")))
            return false;
    for (const auto &device : scenario.extraDevices) {
        // Both checks run for every extra device. The unused half keeps its defaults (Silence,
        // metered), which always passes.
        if (!check(device.name,
                   device.signal.kind != SignalSource::Kind::WavFile || !device.signal.file.isEmpty(),
                   QStringLiteral("signal=wav needs file=")))
            return false;
        if (!check(device.name, !device.capture.toWavFile || !device.capture.file.isEmpty(),
                   QStringLiteral("capture=wav needs file=")))
            return false;
    }
    return true;
}
} // namespace

SimulationScenario SimulationScenario::defaults()
{
    // Only channel A gets a tone, and no sink entries are created.
    SimulationScenario scenario;
    Signal tone;
    tone.kind = SignalSource::Kind::Sine;
    tone.frequencyHz = 440.0;
    tone.levelDb = -30.0;
    scenario.sources.insert(StravonEndpoints::ChannelEndpoints[0], tone);
    return scenario;
}

bool SimulationScenario::parse(const QString &text, const QString &baseDir, SimulationScenario *scenario,
                               QString *error)
{
    // Starting from the defaults means empty text yields exactly defaults(), and text with no
    // [source A] keeps the tone.
    SimulationScenario parsed = defaults();
    Parser parser(baseDir, &parsed);
    if (!parser.parse(text)) {
        if (error)
            *error = parser.error;
        return false;
    }
    // validate writes its own message into error, without a line number.
    if (!validate(parsed, error))
        return false;
    *scenario = parsed;
    return true;
}

bool SimulationScenario::load(const QString &path, SimulationScenario *scenario, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // The content is decoded as UTF-8 whatever the platform's locale.
    const QString text = QString::fromUtf8(file.readAll());
    QString why;
    if (!parse(text, QFileInfo(path).absolutePath(), scenario, &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}
