#include "ScreenshotRegistry.h"

namespace screenshots {

namespace {

std::vector<State> &registry()
{
    static std::vector<State> all;
    return all;
}

} // namespace

void add(State state)
{
    registry().push_back(std::move(state));
}

const std::vector<State> &states()
{
    return registry();
}

} // namespace screenshots
