#include "support/TestEnvironment.h"

#include "support/Sanitizers.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

namespace testsupport {

namespace {
std::string makeTemporaryHome()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

struct TemporaryHome
{
    std::string path = makeTemporaryHome();
    pid_t owner = ::getpid();

    TemporaryHome()
    {
        const auto set = [this](const char *name, const char *sub) {
            const std::string value = path + sub;
            std::filesystem::create_directories(value);
            ::setenv(name, value.c_str(), 1);
        };
        set("HOME", "");
        set("XDG_CONFIG_HOME", "/.config");
        set("XDG_DATA_HOME", "/.local/share");
        set("XDG_CACHE_HOME", "/.cache");
        // A private temporary folder too, so tests that count or clean temporary files see
        // only their own.
        set("TMPDIR", "/tmp");
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~TemporaryHome()
    {
        if (::getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

const std::string &isolateHome()
{
    static TemporaryHome home;
    return home.path;
}

std::string documentsFolder()
{
    return isolateHome() + "/Documents";
}

namespace {
// Threads that serve the whole process and only end with it: they rest on a condition variable,
// which LeakSanitizer's check handles, so waiting for them would only waste the wait's bound.
bool servesTheWholeProcess(const std::filesystem::path &task)
{
    std::ifstream comm(task / "comm");
    std::string name;
    std::getline(comm, name);
    return name == "StravonClock"; // the simulated hardware's clock (app/platform)
}

long endingThreadCount()
{
    std::error_code error;
    long count = 0;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (!servesTheWholeProcess(task.path()))
            ++count;
    }
    return count;
}
} // namespace

void letOtherThreadsEnd()
{
    if (!underAddressSanitizer())
        return;
    // The main thread is one of the counted.
    for (int waited = 0; waited < 5000 && endingThreadCount() > 1; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace testsupport
