/*
 * Derives the mixer screen's composite sizes from its size properties; the derived fields are
 * stale until this runs again after any change. With the defaults, headerStripeHt = 30 + 2 * 10 =
 * 50 and controlsHt = 20 + 2 * (4 + 4) = 36. globalStripeHt is 78, the minimum width is the global
 * stripe's 882, and the minimum height is 437 + 78 + 50 = 565.
 */
#include "uielements/mixer/MixerScreenMetrics.h"

#include <algorithm>

void MixerScreenMetrics::recompute()
{
    samplePaletteWh = SamplePaletteWidth;
    samplePaletteMinHt = SamplePaletteMinHeight;

    const int c = headerStripeContainmentHt;
    headerStripeHt = c + 2 * headerStripeBorderVl;
    mixerSetupButtonWh = static_cast<int>(1.5 * c);
    logoWh = static_cast<int>(9.713 * c);
    controlsHt = globalStripeSliderHt + 2 * (globalStripeVUMetersHt + globalStripeVUMetersBorderVl);
    globalStripeHt = globalStripeLabelBorderVl + 2 * globalStripeBorderVl + globalStripeLabelHt + controlsHt;
    headerMinWh = logoWh + mixerSetupButtonWh + 2 * c + 6 * headerStripeBorderHl;
    globalMinWh = 7 * globalStripeBorderHl + 2 * controlsHt + globalStripeMonitorDestionationMenuWh
        + globalStripeMixEffectsMenuWh + globalStripeCurrentMixMenuWh + globalStripeVUMetersMinWh;
    stripsMinWh = 4 * channelSettingsWh + SamplePaletteWidth;
    bodyMinHt = std::max(channelSettingsMinHt, SamplePaletteMinHeight);
    minimumWh = std::max({headerMinWh, globalMinWh, stripsMinWh});
    minimumHt = bodyMinHt + globalStripeHt + headerStripeHt;
    // The initial size is 100 px wider than the minimum: 982 x 565 with the defaults.
    initialSize = QSize(minimumWh + 100, minimumHt);
}
