/*
 * Fills the display-text table with the English captions and units of a band's controls, and gives
 * a band's icon selector pictures from the application's resources, each tied to its
 * BandModeValues mode.
 */
#include "uielements/equalizer/EqBandLabels.h"

#include "common/AppTextTable.h"
#include "settings/EqRecords.h"
#include "uielements/kit/IconSelector.h"

#include <QPixmap>

namespace EqBandLabels {

void registerTexts()
{
    AppTextTable::add(BandCaptionKey, QStringLiteral("Band "));
    AppTextTable::add(FreqCaptionKey, QStringLiteral("Frequency"));
    AppTextTable::add(FreqUnitsKey, QStringLiteral("Hz"));
    AppTextTable::add(GainCaptionKey, QStringLiteral("Gain"));
    AppTextTable::add(GainUnitsKey, QStringLiteral("dB"));
    AppTextTable::add(WidthCaptionKey, QStringLiteral("Width"));
    AppTextTable::add(WidthUnitsKey, QStringLiteral("Q"));
    AppTextTable::add(ModeCaptionKey, QStringLiteral("Mode"));
}

void setPeakShape(IconSelector *selector)
{
    // The entry's value is the Peak mode, which EqBandConfig::band() reads back from the current
    // entry.
    selector->setIcon(1, BandModeValues::Peak, new QPixmap(QStringLiteral(":/resources/wave.png")));
}

void setShelfShape(IconSelector *selector, int band)
{
    // Any other index, including out-of-range ones, leaves the selector unchanged.
    if (band == 0)
        selector->setIcon(0, BandModeValues::LowShelf, new QPixmap(QStringLiteral(":/resources/step.png")));
    else if (band == EqPreset::BandCount - 1)
        selector->setIcon(0, BandModeValues::HighShelf, new QPixmap(QStringLiteral(":/resources/rstep.png")));
}

} // namespace EqBandLabels
