/*
 * The states and the registering functions live in function-local statics, so Registrar objects
 * built during static initialisation in any source file find them already constructed. states()
 * runs every registrar once, on its first call.
 */
#include "ScreenshotRegistry.h"

namespace screenshots {

namespace {

std::vector<State> &registry()
{
    static std::vector<State> all;
    return all;
}

std::vector<std::function<void()>> &registrars()
{
    static std::vector<std::function<void()>> all;
    return all;
}

} // namespace

void add(State state)
{
    registry().push_back(std::move(state));
}

const std::vector<State> &states()
{
    static const bool registered = [] {
        for (const std::function<void()> &registerStates : registrars())
            registerStates();
        return true;
    }();
    Q_UNUSED(registered);
    return registry();
}

Registrar::Registrar(std::function<void()> registerStates)
{
    registrars().push_back(std::move(registerStates));
}

} // namespace screenshots
