#include "processor/FactoryPresets.h"

std::vector<FactoryPreset> getOlvaneFactoryPresets()
{
    return {};
}
