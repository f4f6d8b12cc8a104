// Arbitrary bytes as a state block handed over by a host.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = fuzzsupport::fixture();
    fixture.processor->setStateInformation (data, (int)juce::jmin (size, (size_t)std::numeric_limits<int>::max()));
    fixture.checkOutput();
    fixture.reset();
    return 0;
}
