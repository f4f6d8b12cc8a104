// The band panel of the T-EQ window: what it shows of a band and what it sends back.
#include "uielements/equalizer/EqBandConfig.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/IconSelector.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gain is fixed at 0 and enabled keeps EqBand's default. Tests that need a band switched off set
// it themselves.
EqBand band(int idx, BandModeValues::BandMode mode, float freq = 1000.0f, float width = 1.0f)
{
    EqBand b;
    b.idx = idx;
    b.mode = mode;
    b.freq = freq;
    b.gain = 0.0f;
    b.width = width;
    return b;
}

// A panel as the window sets up band k: a shape selector on the outer bands only.
std::unique_ptr<EqBandConfig> panelFor(int k)
{
    auto panel = std::make_unique<EqBandConfig>();
    const bool outer = k == 0 || k == 4;
    panel->setHasMode(outer);
    panel->setBandIndex(k);
    // Each outer panel registers one shelf entry: LowShelf on band 0 and HighShelf on band 4.
    if (k == 0)
        panel->modeSelector()->setIcon(0, BandModeValues::LowShelf, new QPixmap(8, 8));
    else if (outer)
        panel->modeSelector()->setIcon(0, BandModeValues::HighShelf, new QPixmap(8, 8));
    panel->resize(156, 211);
    // The panel is shown so that visibility checks on its children give real answers.
    panel->show();
    return panel;
}

EqBand lastSent(const QSignalSpy &spy)
{
    // This reads the band carried by the most recent emission. Callers assert a count first,
    // because the spy must not be empty.
    return spy.last().at(0).value<EqBand>();
}

} // namespace

TEST(EqBandConfigTest, SetBandEmitsNothingWhateverItChanges)
{
    auto panel = panelFor(0);
    QSignalSpy sent(panel.get(), &EqBandConfig::bandConfigChanged);
    EqBand b = band(0, BandModeValues::Peak, 300.0f, 2.0f);
    b.enabled = false;
    b.gain = -4.5f;
    panel->setBand(b);
    b.enabled = true;
    b.mode = BandModeValues::LowShelf;
    // Two loads that change enabled, gain and mode emit nothing, and band() then returns the last
    // band loaded.
    panel->setBand(b);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(panel->band(), b);
}

TEST(EqBandConfigTest, LastBandShowsALowShelfAsHighShelfAndSendsItSo)
{
    auto panel = panelFor(4);
    QSignalSpy sent(panel.get(), &EqBandConfig::bandConfigChanged);
    panel->setBand(band(4, BandModeValues::LowShelf, 15000.0f));
    // The last band is given LowShelf, but the selector's current entry holds HighShelf.
    EXPECT_EQ(panel->modeSelector()->entries()[size_t(panel->modeSelector()->current())].value,
              uint(BandModeValues::HighShelf));

    // One knob edit triggers exactly one emission, and it carries HighShelf, so the mapping also
    // applies to what is sent.
    panel->gainKnob()->setValue(3.0f);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(lastSent(sent).mode, BandModeValues::HighShelf);
    EXPECT_EQ(lastSent(sent).idx, 4);
    EXPECT_FLOAT_EQ(lastSent(sent).gain, 3.0f);
}

TEST(EqBandConfigTest, MiddleBandsSendPeakWhateverModeTheyWereGiven)
{
    // Each mode, cast straight from an int, still goes out as Peak on a middle band.
    for (const int mode : {0, 1, 2, 9}) {
        SCOPED_TRACE(mode);
        auto panel = panelFor(2);
        EXPECT_FALSE(panel->modeSelector()->isVisible());
        QSignalSpy sent(panel.get(), &EqBandConfig::bandConfigChanged);
        panel->setBand(band(2, BandModeValues::BandMode(mode)));
        panel->frequencyKnob()->setValue(2000.0f);
        ASSERT_EQ(sent.count(), 1);
        EXPECT_EQ(lastSent(sent).mode, BandModeValues::Peak);
    }
}

TEST(EqBandConfigTest, KnobsShowTheirPrecisionAndRangeAndSendWhatTheyShow)
{
    auto panel = panelFor(1);
    QSignalSpy sent(panel.get(), &EqBandConfig::bandConfigChanged);
    panel->setBand(band(1, BandModeValues::Peak, 1234.56f, 0.1f));
    // Frequency is shown as a whole number, so 1234.56 becomes "1235". A width of 0.1 is raised to
    // 0.2.
    EXPECT_EQ(panel->frequencyKnob()->input()->text(), QStringLiteral("1235"));
    EXPECT_EQ(panel->widthKnob()->input()->text(), QStringLiteral("0.2"));

    panel->gainKnob()->setValue(-2.0f);
    ASSERT_EQ(sent.count(), 1);
    // The emitted band carries the values as shown (0.2 and 1235), not the ones loaded.
    EXPECT_FLOAT_EQ(lastSent(sent).width, 0.2f);
    EXPECT_FLOAT_EQ(lastSent(sent).freq, 1235.0f);

    // A band from elsewhere outside every range: each knob clamps.
    EqBand wild = band(1, BandModeValues::Peak, 30000.0f, 50.0f);
    wild.gain = -30.0f;
    panel->setBand(wild);
    // Traced: 30000 clamps to 24000 and -30 to -12, while width 50 clamps to 20 below.
    EXPECT_FLOAT_EQ(panel->band().freq, 24000.0f);
    EXPECT_FLOAT_EQ(panel->band().gain, -12.0f);
    EXPECT_FLOAT_EQ(panel->band().width, 20.0f);
}

TEST(EqBandConfigTest, SwitchingTheBandOffDisablesItsControlsAndSendsItOff)
{
    auto panel = panelFor(0);
    panel->setBand(band(0, BandModeValues::LowShelf, 25.0f));
    QSignalSpy sent(panel.get(), &EqBandConfig::bandConfigChanged);
    ColorSwitch *toggle = panel->enableSwitch();
    // A click at the centre of the switch's track toggles it and sends the band once.
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->trackRect().center());
    ASSERT_EQ(sent.count(), 1);
    EXPECT_FALSE(lastSent(sent).enabled);
    // Switching the band off keeps its shelf mode.
    EXPECT_EQ(lastSent(sent).mode, BandModeValues::LowShelf);
    for (QWidget *control :
         {static_cast<QWidget *>(panel->frequencyKnob()), static_cast<QWidget *>(panel->gainKnob()),
          static_cast<QWidget *>(panel->widthKnob()), static_cast<QWidget *>(panel->modeSelector())})
        EXPECT_FALSE(control->isEnabled());

    // A second click turns the band back on and re-enables its controls.
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->trackRect().center());
    ASSERT_EQ(sent.count(), 2);
    EXPECT_TRUE(lastSent(sent).enabled);
    EXPECT_TRUE(panel->frequencyKnob()->isEnabled());
    EXPECT_TRUE(panel->modeSelector()->isEnabled());
}

TEST(EqBandConfigTest, KnobsStayDisabledWhileThePanelIsDisabledAndFollowTheBandAfterwards)
{
    auto panel = panelFor(3);
    // The panel is disabled before the load, so even a band that is on leaves its knobs disabled.
    panel->setEnabled(false);
    panel->setBand(band(3, BandModeValues::Peak)); // a band that is on
    EXPECT_FALSE(panel->gainKnob()->isEnabled());
    EXPECT_FALSE(panel->modeSelector()->isEnabled()); // no selector on a middle band

    panel->setEnabled(true);
    EXPECT_TRUE(panel->gainKnob()->isEnabled());
    // The gain knob now follows the band, which is on. The selector stays disabled because a
    // middle panel has no mode.
    EXPECT_FALSE(panel->modeSelector()->isEnabled());

    EqBand off = band(3, BandModeValues::Peak);
    off.enabled = false;
    // A band that is off disables the knobs and unchecks the switch, even though the panel is
    // enabled.
    panel->setBand(off);
    EXPECT_FALSE(panel->gainKnob()->isEnabled());
    EXPECT_FALSE(panel->enableSwitch()->isChecked());
}

TEST(EqBandConfigTest, AccentColourReachesThePanelSwitchKnobsAndSelector)
{
    auto panel = panelFor(0);
    // One uniform colour set is expected to reach several different roles: base regular, faded,
    // light inactive and light regular.
    const ColorSet accent = ColorStyle::uniform(Palette::Crimson);
    panel->setAccentColor(accent);
    EXPECT_EQ(panel->props.baseColors.regular, Palette::Crimson);
    EXPECT_EQ(panel->enableSwitch()->props.baseColors.faded, Palette::Crimson);
    EXPECT_EQ(panel->enableSwitch()->props.lightColors.inactive, Palette::Crimson);
    EXPECT_EQ(panel->widthKnob()->props.lightColors.regular, Palette::Crimson);
    EXPECT_EQ(panel->modeSelector()->props.baseColors.regular, Palette::Crimson);
}
