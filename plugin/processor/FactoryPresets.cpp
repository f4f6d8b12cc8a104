/*
 * Builds the factory preset list, each entry pairing a display name with a pointer and byte size
 * into data compiled into the plugin. A build without that data gets an empty list.
 */
#include "processor/FactoryPresets.h"

#if OLVANE_HAS_BINARY_DATA
#include "OlvaneData.h"
#endif

std::vector<FactoryPreset> getOlvaneFactoryPresets()
{
#if OLVANE_HAS_BINARY_DATA
    // Registration order; the compiled-in data keeps its own.
    return { { "Clear All", OlvaneData::Clear_All_xml, (size_t)OlvaneData::Clear_All_xmlSize },
             { "Bright", OlvaneData::Bright_xml, (size_t)OlvaneData::Bright_xmlSize },
             { "Mid Scoop", OlvaneData::Mid_Scoop_xml, (size_t)OlvaneData::Mid_Scoop_xmlSize },
             { "Smile", OlvaneData::Smile_xml, (size_t)OlvaneData::Smile_xmlSize },
             { "Warm", OlvaneData::Warm_xml, (size_t)OlvaneData::Warm_xmlSize },
             { "General", OlvaneData::General_xml, (size_t)OlvaneData::General_xmlSize },
             { "Soft Comp", OlvaneData::Soft_Comp_xml, (size_t)OlvaneData::Soft_Comp_xmlSize },
             { "Hard Comp", OlvaneData::Hard_Comp_xml, (size_t)OlvaneData::Hard_Comp_xmlSize },
             { "Hard De-Esser", OlvaneData::Hard_De_Esser_xml, (size_t)OlvaneData::Hard_De_Esser_xmlSize },
             { "Hard Gate", OlvaneData::Hard_Gate_xml, (size_t)OlvaneData::Hard_Gate_xmlSize } };
#else
    // Without compiled-in data no factory presets exist, so callers must handle an empty list.
    return {};
#endif
}
