#pragma once

// What a band's controls show, in the band panels and in the graph's band popups alike: the
// captions and units from the display-text table, and the pictures of the shapes a band's
// selector offers.

#include <QString>

class IconSelector;

namespace EqBandLabels {

inline const QString BandCaptionKey = QStringLiteral("EqScreen::EqBandConfig::BandCaption");
inline const QString FreqCaptionKey = QStringLiteral("EqScreen::EqBandConfig::FreqCaption");
inline const QString FreqUnitsKey = QStringLiteral("EqScreen::EqBandConfig::FreqUnits");
inline const QString GainCaptionKey = QStringLiteral("EqScreen::EqBandConfig::GainCaption");
inline const QString GainUnitsKey = QStringLiteral("EqScreen::EqBandConfig::GainUnits");
inline const QString WidthCaptionKey = QStringLiteral("EqScreen::EqBandConfig::WidhtCaption");
inline const QString WidthUnitsKey = QStringLiteral("EqScreen::EqBandConfig::WidhtUnits");
inline const QString ModeCaptionKey = QStringLiteral("EqScreen::EqBandConfig::ModeCaption");

// Registers the eight texts in English (the first registration of a key wins).
void registerTexts();

// The second entry of a band's shape selector: the peak.
void setPeakShape(IconSelector *selector);
// The first entry of an outer band's shape selector: the low shelf on the first band, the high
// shelf on the last; the inner bands have none.
void setShelfShape(IconSelector *selector, int band);

} // namespace EqBandLabels
