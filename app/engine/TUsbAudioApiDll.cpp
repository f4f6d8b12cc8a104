/*
 * Loads the driver library's entry points, keeps them only when the library passes the API version
 * check, and releases them on unload or destruction.
 */
#include "engine/TUsbAudioApiDll.h"

TUsbAudioApiDll::~TUsbAudioApiDll()
{
    unload();
}

std::uint32_t TUsbAudioApiDll::load()
{
    if (m_api)
        return AlreadyLoaded;
    std::unique_ptr<TUsbAudioApi> api;
    const std::uint32_t error = TUsbAudioLibrary::load(&api);
    if (error != 0)
        return error;
    // On a mismatch the local api is dropped on return, so m_api stays null and isLoaded stays
    // false.
    if (!api->TUSBAUDIO_CheckApiVersion(TUsbAudio::ApiMajorVersion, TUsbAudio::ApiMinorVersion))
        return TUsbAudio::StatusVersionMismatch;
    m_apiVersion = api->TUSBAUDIO_GetApiVersion();
    m_api = std::move(api);
    return 0;
}

void TUsbAudioApiDll::unload()
{
    m_api.reset();
    m_apiVersion = 0;
}

QString TUsbAudioApiDll::errorText(std::uint32_t code)
{
    return TUsbAudioLibrary::errorText(code);
}
