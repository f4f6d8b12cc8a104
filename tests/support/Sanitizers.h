#pragma once

// Which sanitizer this test binary runs under: gcc says so with __SANITIZE_*__, clang with
// __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTSUPPORT_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define TESTSUPPORT_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TESTSUPPORT_ADDRESS_SANITIZER)
#define TESTSUPPORT_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(TESTSUPPORT_THREAD_SANITIZER)
#define TESTSUPPORT_THREAD_SANITIZER 1
#endif

namespace testsupport {

constexpr bool underAddressSanitizer()
{
#ifdef TESTSUPPORT_ADDRESS_SANITIZER
    return true;
#else
    return false;
#endif
}

constexpr bool underThreadSanitizer()
{
#ifdef TESTSUPPORT_THREAD_SANITIZER
    return true;
#else
    return false;
#endif
}

} // namespace testsupport
