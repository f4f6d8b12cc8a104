#pragma once

#include "BenchMixerLayout.h"
#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// Swings the six channel endpoints' sines (each between -26 and -6 dBFS at its own pace) until
// destroyed, so that every meter of the mixer screen keeps moving.
class Modulator
{
public:
    Modulator()
        : m_thread([this] { run(); })
    { }
    ~Modulator()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run()
    {
        StravonSimulator &simulator = StravonSimulator::instance();
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (int i = 0; i < 6; ++i) {
                const double swing = 0.5 + 0.5 * std::sin(2.0 * M_PI * t * (0.7 + 0.23 * i));
                const float amplitude = float(std::pow(10.0, (-26.0 + 20.0 * swing) / 20.0));
                simulator.source(StravonEndpoints::ChannelEndpoints[size_t(i)])
                    ->setSine(220.0 * (i + 1), amplitude);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What the screens' meter benchmarks run over: English texts, a store, the simulated hardware on
// its real-time clock with a sine on each channel endpoint, and the engine without the plug-in
// (whose cost belongs to the mix, not to the screens). A QApplication must exist.
inline void startMeterBenchEngine()
{
    AppTextTable::useEnglish();
    SettingsStore::createInstance();
    StravonSimulator &simulator = applyBenchHardware(SimulatorClock::Mode::RealTime);
    for (int i = 0; i < 6; ++i)
        simulator.source(StravonEndpoints::ChannelEndpoints[size_t(i)])->setSine(220.0 * (i + 1), 0.3f);
    OlvanePluginModule::setModuleFileOverride(QStringLiteral("/nonexistent/Olvane.vst3"));
    AudioEngine::createInstance();
}
