#pragma once

#include <QSize>

// The mixer screen's nineteen size properties and the sizes derived from them.
struct MixerScreenMetrics
{
    // The sample pads' fixed size, which every recomputation restores.
    static constexpr int SamplePaletteWidth = 184;
    static constexpr int SamplePaletteMinHeight = 437;
    // How far the output meters stay from the T-EQ and monitor buttons.
    static constexpr int OutputMeterInset = 50;
    // The output meters start this far above the controls' top.
    static constexpr int OutputMeterRaise = 10;
    // The gap between the "Output Level" label and the left meter below it.
    static constexpr int OutputLabelGap = 17;
    // The output fader is this much taller than the room below the right meter, and sits this
    // far higher.
    static constexpr int OutputFaderExtraHeight = 12;
    static constexpr int OutputFaderRaise = 3;
    // The transparent panels behind the two selectors reach this far below them.
    static constexpr int SelectorPanelExtension = 10;
    // The Samples strip's shadow: its first columns overlap the strip container's last ones.
    static constexpr int SamplesShadowWidth = 20;
    // The pad editor's place beside the pads: its width, and its inset from their top and bottom.
    static constexpr int PadEditorWidth = 200;
    static constexpr int PadEditorInset = 5;

    int channelSettingsWh = 124;
    int channelSettingsMinHt = 300;
    int samplePaletteWh = SamplePaletteWidth;
    int samplePaletteMinHt = SamplePaletteMinHeight;
    int headerStripeBorderVl = 10;
    int headerStripeBorderHl = 10;
    int headerStripeContainmentHt = 30;
    int globalStripeBorderHl = 10;
    int globalStripeBorderVl = 10;
    int globalStripeLabelHt = 12;
    int globalStripeLabelFontSize = 12;
    int globalStripeLabelBorderVl = 10;
    int globalStripeCurrentMixMenuWh = 200;
    int globalStripeMixEffectsMenuWh = 140;
    int globalStripeVUMetersMinWh = 200;
    int globalStripeVUMetersHt = 4;
    int globalStripeVUMetersBorderVl = 4;
    int globalStripeSliderHt = 20;
    int globalStripeMonitorDestionationMenuWh = 200;

    // Derived by recompute().
    int headerStripeHt = 0;
    int mixerSetupButtonWh = 0;
    int logoWh = 0;
    int controlsHt = 0;
    int globalStripeHt = 0;
    int headerMinWh = 0;
    int globalMinWh = 0;
    int stripsMinWh = 0;
    int bodyMinHt = 0;
    int minimumWh = 0;
    int minimumHt = 0;
    QSize initialSize;

    MixerScreenMetrics() { recompute(); }
    void recompute();
};
