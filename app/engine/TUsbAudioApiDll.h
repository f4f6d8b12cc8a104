#pragma once

#include "platform/TUsbAudioApi.h"

#include <QString>

#include <cstdint>
#include <memory>

// The engine's client of the hardware driver's library (the TUSBAUDIO interface, version
// 5.12): loads it, accepts it only when it serves that version, and hands out its entry points.
// Not thread-safe: the engine uses it under the engine lock.
class TUsbAudioApiDll
{
public:
    TUsbAudioApiDll() = default;
    ~TUsbAudioApiDll();
    TUsbAudioApiDll(const TUsbAudioApiDll &) = delete;
    TUsbAudioApiDll &operator=(const TUsbAudioApiDll &) = delete;

    // 0 when loaded; 1 when it already was; the loader's Windows error code; or
    // TUsbAudio::StatusVersionMismatch when the library does not serve version 5.12 (it is
    // unloaded again).
    std::uint32_t load();
    void unload();
    bool isLoaded() const { return m_api != nullptr; }
    // major << 16 | minor of the loaded library; 0 when none is loaded.
    std::uint32_t apiVersion() const { return m_apiVersion; }
    // The entry points; null while no library is loaded.
    TUsbAudioApi *api() const { return m_api.get(); }

    // The system's text for a load result.
    static QString errorText(std::uint32_t code);

    static constexpr std::uint32_t AlreadyLoaded = 1;

private:
    std::unique_ptr<TUsbAudioApi> m_api;
    std::uint32_t m_apiVersion = 0;
};
