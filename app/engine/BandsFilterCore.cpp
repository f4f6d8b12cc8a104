/*
 * Keeps five second-order filters and a final gain stage in one JUCE processor chain, plus a
 * per-band record and magnitude curve for the window's display. setBand designs coefficients,
 * copies them into the band's shared filter state, sets the band's bypass from its enabled flag
 * and recomputes the combined response. prepare must run before process filters anything. The
 * response vectors are filled only when the constructor turns the response on; otherwise they stay
 * empty and computeResponse does nothing.
 */
#include "engine/BandsFilterCore.h"

#include <algorithm>
#include <cmath>

namespace {

// Every band is second order, flat ones too: the filters then never change order, which
// would make them reallocate their state on the audio thread.
BandsFilterCore::Coefficients::Ptr identityCoefficients()
{
    return new BandsFilterCore::Coefficients(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

// Each segment yields count - 1 points from its start, stopping one step before its end, where the
// next segment begins.
struct GridSegment
{
    float start;
    float end;
    int count;
};

} // namespace

std::vector<double> BandsFilterCore::frequencyGrid(double sampleRate)
{
    const float half = static_cast<float>(sampleRate / 2.0);
    const GridSegment segments[] = {
        {20.0f, 100.0f, 100},     {100.0f, 1000.0f, 100},    {1000.0f, 5000.0f, 120},
        {5000.0f, 10000.0f, 120}, {10000.0f, 15000.0f, 120}, {15000.0f, half, 150},
    };
    std::vector<double> grid;
    // 99 + 99 + 119 + 119 + 119 + 149 segment points plus the closing half rate make 705.
    grid.reserve(705);
    for (const auto &segment : segments) {
        // For example, the first segment's step is 80 / 100 = 0.8 Hz, giving 20, 20.8, ..., 98.4
        // Hz before the next segment starts at 100 Hz.
        const float step = (segment.end - segment.start) / static_cast<float>(segment.count);
        for (int i = 0; i <= segment.count - 2; ++i)
            grid.push_back(static_cast<double>(segment.start + static_cast<float>(i) * step));
    }
    // The exact half rate is added once, as a double, to close the grid.
    grid.push_back(sampleRate / 2.0);
    return grid;
}

BandsFilterCore::BandsFilterCore(float sampleRate, bool responseEnabled)
{
    // A rate that is not a positive number would make every design divide by zero.
    m_sampleRate = std::isfinite(sampleRate) && sampleRate > 0.0f ? static_cast<double>(sampleRate) : 48000.0;
    // The chain's gain stage is the flat target every combined response starts from.
    m_chain.get<BandCount>().setGainLinear(1.0f);
    for (int k = 0; k < BandCount; ++k)
        *bandFilter(k).state = *identityCoefficients();
    // Without the response the grid, the response and every band's curve stay empty.
    if (responseEnabled)
        m_frequencies = frequencyGrid(m_sampleRate);
    m_response.assign(m_frequencies.size(), 1.0);
    for (auto &band : m_bands)
        band.magnitudes.assign(m_frequencies.size(), 1.0);
    m_responseEnabled = responseEnabled;
}

BandsFilterCore::~BandsFilterCore() = default;

BandsFilterCore::BandFilter &BandsFilterCore::bandFilter(int index)
{
    // Any index outside 0 to 3 falls to band 4; callers pass 0 to 4.
    switch (index) {
    case 0:
        return m_chain.get<0>();
    case 1:
        return m_chain.get<1>();
    case 2:
        return m_chain.get<2>();
    case 3:
        return m_chain.get<3>();
    default:
        return m_chain.get<4>();
    }
}

void BandsFilterCore::setBandBypassed(int index, bool bypassed)
{
    switch (index) {
    case 0:
        m_chain.setBypassed<0>(bypassed);
        break;
    case 1:
        m_chain.setBypassed<1>(bypassed);
        break;
    case 2:
        m_chain.setBypassed<2>(bypassed);
        break;
    case 3:
        m_chain.setBypassed<3>(bypassed);
        break;
    default:
        m_chain.setBypassed<4>(bypassed);
        break;
    }
}

bool BandsFilterCore::isBandBypassed(int index) const
{
    switch (index) {
    case 0:
        return m_chain.isBypassed<0>();
    case 1:
        return m_chain.isBypassed<1>();
    case 2:
        return m_chain.isBypassed<2>();
    case 3:
        return m_chain.isBypassed<3>();
    case 4:
        return m_chain.isBypassed<4>();
    // Unlike the setter and bandFilter, an index outside 0 to 4 reports not bypassed rather than
    // falling to band 4.
    default:
        return false;
    }
}

void BandsFilterCore::initBands()
{
    // Held off while the bands are reset, then turned on only when a grid exists.
    m_responseEnabled = false;
    for (int k = 0; k < BandCount; ++k) {
        Band &band = m_bands[static_cast<size_t>(k)];
        band.enabled = true;
        band.type = Flat;
        band.frequency = 0.0f;
        band.width = 0.0f;
        band.gain = 0.0f;
        // A flat band's curve; left as it was, the curve of an earlier setting would stay in
        // the combined response although the band no longer sounds like it.
        std::fill(band.magnitudes.begin(), band.magnitudes.end(), 1.0);
        *bandFilter(k).state = *identityCoefficients();
        setBandBypassed(k, false);
    }
    m_chain.get<BandCount>().setGainLinear(1.0f);
    m_responseEnabled = !m_frequencies.empty();
    // BandCount + 1 is outside the bands, so no curve is redesigned and only the combined response
    // is rebuilt: all curves at 1 and gain 1 give 20 log10(1) = 0 dB everywhere.
    computeResponse(BandCount + 1, nullptr);
}

BandsFilterCore::Coefficients::Ptr BandsFilterCore::designCoefficients(int type, float frequency, float width,
                                                                       float gain) const
{
    if (type < Flat || type > Peak)
        return nullptr;
    if (type == Flat || !std::isfinite(frequency) || !std::isfinite(width) || !std::isfinite(gain))
        return identityCoefficients();

    // JUCE's designs divide by the frequency's tangent, the Q and the gain's square root.
    const float f = static_cast<float>(
        std::clamp(static_cast<double>(frequency), MinFrequency, m_sampleRate * MaxFrequencyShare));
    const float q = std::max(width, MinWidth);
    const float g = std::max(gain, MinGain);
    switch (type) {
    case LowShelf:
        return Coefficients::makeLowShelf(m_sampleRate, f, q, g);
    case HighShelf:
        return Coefficients::makeHighShelf(m_sampleRate, f, q, g);
    default:
        return Coefficients::makePeakFilter(m_sampleRate, f, q, g);
    }
}

bool BandsFilterCore::setBand(int band, bool enabled, int type, float frequency, float width, float gain)
{
    if (band < 0 || band >= BandCount)
        return false;
    const Coefficients::Ptr coefficients = designCoefficients(type, frequency, width, gain);
    if (coefficients == nullptr)
        return false;

    Band &record = m_bands[static_cast<size_t>(band)];
    record.enabled = enabled;
    // A non-finite value was already designed as the identity, so the record is made flat to match
    // what plays.
    if (std::isfinite(frequency) && std::isfinite(width) && std::isfinite(gain)) {
        record.type = type;
        record.frequency = frequency;
        record.width = width;
        record.gain = gain;
    } else {
        // The band plays flat, and says so.
        record.type = Flat;
        record.frequency = 0.0f;
        record.width = 0.0f;
        record.gain = 0.0f;
    }

    // A disabled band is bypassed in the chain and skipped in the combined response, but its curve
    // is still recomputed below.
    setBandBypassed(band, !enabled);
    // Both channels' filters share this object and use the new values from the next block.
    *bandFilter(band).state = *coefficients;
    computeResponse(band, coefficients);
    return true;
}

void BandsFilterCore::computeResponse(int band, const Coefficients::Ptr &coefficients)
{
    if (!m_responseEnabled || m_frequencies.empty())
        return;
    // A null or out-of-range call only recombines the stored curves.
    if (band >= 0 && band < BandCount && coefficients != nullptr) {
        auto &magnitudes = m_bands[static_cast<size_t>(band)].magnitudes;
        magnitudes.resize(m_frequencies.size());
        coefficients->getMagnitudeForFrequencyArray(m_frequencies.data(), magnitudes.data(),
                                                    m_frequencies.size(), m_sampleRate);
    }
    // Starting from the gain stage's factor, each enabled band's magnitude multiplies in; for
    // example, curves of 2 and 0.5 at one frequency with gain 1 give 1, which is 0 dB.
    const double target = static_cast<double>(m_chain.get<BandCount>().getGainLinear());
    std::fill(m_response.begin(), m_response.end(), target);
    for (const Band &record : m_bands) {
        if (!record.enabled)
            continue;
        for (size_t i = 0; i < m_response.size(); ++i)
            m_response[i] *= record.magnitudes[i];
    }
    for (double &entry : m_response)
        entry = entry > 0.0 ? std::max(20.0 * std::log10(entry), -100.0) : -100.0;
}

void BandsFilterCore::prepare(int maximumBlockLength)
{
    const juce::dsp::ProcessSpec spec{m_sampleRate,
                                      static_cast<juce::uint32>(std::max(maximumBlockLength, 1)), 2};
    m_chain.prepare(spec);
    // Clears the filters' histories, so the first block after preparing starts from silence.
    m_chain.reset();
    m_prepared = true;
}

void BandsFilterCore::process(const juce::dsp::ProcessContextReplacing<float> &context)
{
    if (!m_prepared)
        return;
    // The chain holds one filter per prepared channel.
    const auto &block = context.getOutputBlock();
    // A block of one or two channels goes straight to the chain.
    if (block.getNumChannels() <= 2) {
        m_chain.process(context);
        return;
    }
    // Channels past the second are left unfiltered.
    auto stereo = block.getSubsetChannelBlock(0, 2);
    m_chain.process(juce::dsp::ProcessContextReplacing<float>(stereo));
}

void BandsFilterCore::process(juce::AudioBuffer<float> &buffer, int numSamples)
{
    // A numSamples larger than the buffer is cut to the buffer's length; zero samples or channels
    // return with nothing processed.
    const int count = std::min(numSamples, buffer.getNumSamples());
    const int channels = std::min(buffer.getNumChannels(), 2);
    if (count <= 0 || channels <= 0)
        return;
    juce::dsp::AudioBlock<float> block(buffer.getArrayOfWritePointers(), static_cast<size_t>(channels),
                                       static_cast<size_t>(count));
    process(juce::dsp::ProcessContextReplacing<float>(block));
}
