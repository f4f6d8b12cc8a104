// The T-EQ window and its screen: what an output's equaliser looks like when it opens, how edits
// reach the store and the engine, the switch, the meters, the layout and the placement.
#include "app/uielements/equalizer/EqWindowTestSupport.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/equalizer/EqToolTips.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/IconSelector.h"

#include <QSignalSpy>

using namespace eqwindowtest;

namespace {

// Adds nothing to EqWindowFixture; it only groups the tests below under the EqWindowTest name.
class EqWindowTest : public EqWindowFixture
{
};

// Checks each band panel against the given preset's frequency, gain, width and mode, and checks
// that it carries its own position as idx. Each graph handle is compared with the screen's current
// preset, not with the argument.
void expectShows(EqScreen &screen, const EqPreset &preset)
{
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        SCOPED_TRACE(i);
        const EqBand &want = preset.bands[size_t(i)];
        const EqBand shown = screen.bandPanel(i)->band();
        EXPECT_FLOAT_EQ(shown.freq, want.freq);
        EXPECT_FLOAT_EQ(shown.gain, want.gain);
        EXPECT_FLOAT_EQ(shown.width, want.width);
        EXPECT_EQ(shown.mode, want.mode);
        EXPECT_EQ(shown.idx, i);
        EXPECT_EQ(screen.graph()->handle(i)->band(), screen.currentPreset().bands[size_t(i)]);
    }
}

} // namespace

// A saved preset named Warm exists, yet an output with no stored record opens on the factory curve
// with the switch on, no combo entry chosen and an empty, read-only name field that shows only its
// placeholder.
TEST_F(EqWindowTest, AnOutputWithoutARecordShowsTheFactoryCurveAndNoPreset)
{
    storePreset(QStringLiteral("Warm"));
    EqScreen &eq = open();
    EXPECT_EQ(eq.currentPreset(), factory());
    expectShows(eq, factory());
    EXPECT_TRUE(eq.enableSwitch()->isChecked());
    EXPECT_EQ(combo().currentIndex(), -1);
    EXPECT_TRUE(lineEdit().text().isEmpty());
    EXPECT_EQ(lineEdit().placeholderText(), QStringLiteral("Default Preset"));
    EXPECT_TRUE(lineEdit().isReadOnly());
    // Shown and sent: the whole preset, to this output.
    ASSERT_FALSE(presetCalls.empty());
    EXPECT_EQ(presetCalls.back().submix, Submix::Stream);
    EXPECT_EQ(presetCalls.back().device, Speakers);
    EXPECT_EQ(presetCalls.back().preset, factory());
    EXPECT_TRUE(bandCalls.empty());
}

TEST_F(EqWindowTest, OneBandMoveMakesOneBandCallAndIsStored)
{
    EqScreen &eq = open();
    // The preset sent on opening is cleared, so the checks below see only what the knob move
    // causes.
    presetCalls.clear();
    // Setting band 2's knob alone gives exactly one band call with idx 2 and gain 6 and no
    // whole-preset call. It also updates the stored record and moves the matching graph handle.
    eq.bandPanel(2)->gainKnob()->setValue(6.0f);
    ASSERT_EQ(bandCalls.size(), 1u);
    EXPECT_EQ(bandCalls[0].band.idx, 2);
    EXPECT_FLOAT_EQ(bandCalls[0].band.gain, 6.0f);
    EXPECT_EQ(bandCalls[0].device, Speakers);
    EXPECT_TRUE(presetCalls.empty());
    EXPECT_FLOAT_EQ(SettingsStore::loadCurrentEq(Speakers, Submix::Stream, false).bands[2].gain, 6.0f);
    EXPECT_FLOAT_EQ(eq.graph()->handle(2)->band().gain, 6.0f);

    // A handle dragged on the graph: one call, and its panel follows without sending again.
    bandCalls.clear();
    EqCircleGraphConfig *handle = eq.graph()->handle(3);
    // Dragging handle 3 forty pixels left changes its frequency; the panel then shows the sent
    // frequency rounded, as the comparison with std::round shows.
    handle->moveTo(QPointF(handle->pos().x() - 40.0, handle->pos().y()));
    ASSERT_EQ(bandCalls.size(), 1u);
    EXPECT_EQ(bandCalls[0].band.idx, 3);
    EXPECT_FLOAT_EQ(eq.bandPanel(3)->band().freq, std::round(bandCalls[0].band.freq));
}

TEST_F(EqWindowTest, BandsTakeTheirIdxFromTheirPositionAndOtherIdxAreIgnored)
{
    // The stored bands carry idx 7, -1 and a second 0 at positions 0, 1 and 4; after opening, each
    // band's idx equals its position, both on the screen and in the preset sent to the engine.
    EqPreset stored = factory(QStringLiteral("Odd"));
    stored.bands[0].idx = 7;
    stored.bands[1].idx = -1;
    stored.bands[4].idx = 0;
    SettingsStore::saveCurrentEq(Speakers, Submix::Stream, false, stored);
    EqScreen &eq = open();
    for (int i = 0; i < EqPreset::BandCount; ++i)
        EXPECT_EQ(eq.currentPreset().bands[size_t(i)].idx, i);
    EXPECT_EQ(presetCalls.back().preset.bands[4].idx, 4);

    const EqPreset before = eq.currentPreset();
    bandCalls.clear();
    // Band 0's values are sent again with idx 7, -1 and 5 and gain 9. None of them reaches a band,
    // so no call is made and both the screen and the store keep the earlier preset.
    for (const int idx : {7, -1, 5}) {
        EqBand b = before.bands[0];
        b.idx = idx;
        b.gain = 9.0f;
        eq.bandChanged(b);
    }
    EXPECT_TRUE(bandCalls.empty());
    EXPECT_EQ(eq.currentPreset(), before);
    EXPECT_EQ(SettingsStore::loadCurrentEq(Speakers, Submix::Stream, false), before);
}

TEST_F(EqWindowTest, SwitchingTheEqualiserOffSendsItInactiveAndDisablesThePanelsUntilOnAgain)
{
    EqScreen &eq = open();
    // A band popup is opened first so the test can see the switch hide it.
    eq.graph()->popup(0)->show();
    presetCalls.clear();
    ColorSwitch *toggle = eq.enableSwitch();
    // The click lands on the centre of trackRect, the part of a ColorSwitch that takes releases.
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->trackRect().center());
    // Off gives one whole-preset call with enabled false and stores the same flag. Every panel,
    // knob and handle is disabled, still with no band call.
    ASSERT_EQ(presetCalls.size(), 1u);
    EXPECT_FALSE(presetCalls[0].preset.enabled);
    EXPECT_FALSE(SettingsStore::loadCurrentEq(Speakers, Submix::Stream, false).enabled);
    EXPECT_FALSE(eq.graph()->popup(0)->isVisible());
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EXPECT_FALSE(eq.bandPanel(i)->isEnabled());
        EXPECT_FALSE(eq.bandPanel(i)->gainKnob()->isEnabled());
        EXPECT_FALSE(eq.graph()->handle(i)->isEnabled());
    }
    EXPECT_TRUE(bandCalls.empty());

    // Back on, a second preset call arrives enabled, with band 1 enabled too, and the panels and
    // knobs take input again.
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->trackRect().center());
    ASSERT_EQ(presetCalls.size(), 2u);
    EXPECT_TRUE(presetCalls[1].preset.enabled);
    EXPECT_TRUE(presetCalls[1].preset.bands[1].enabled);
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EXPECT_TRUE(eq.bandPanel(i)->isEnabled());
        EXPECT_TRUE(eq.bandPanel(i)->gainKnob()->isEnabled());
    }
    EXPECT_TRUE(bandCalls.empty());
}

TEST_F(EqWindowTest, LoadingRunsTheSwitchHandlerOnceWhetherOrNotTheSwitchMoves)
{
    EqPreset off = factory();
    off.enabled = false;
    SettingsStore::saveCurrentEq(Speakers, Submix::Stream, false, off);
    EqScreen &eq = open();
    EXPECT_FALSE(eq.enableSwitch()->isChecked());
    // Once by the switch handler, once by the load itself; never a band.
    EXPECT_EQ(presetCalls.size(), 2u);
    EXPECT_TRUE(bandCalls.empty());
    presetCalls.clear();
    // Loading again with an empty name leaves the switch where it is, yet the same two preset
    // calls follow and the panels stay disabled.
    eq.loadPreset(QString());
    EXPECT_EQ(presetCalls.size(), 2u);
    EXPECT_TRUE(bandCalls.empty());
    EXPECT_FALSE(eq.bandPanel(0)->isEnabled());
}

TEST_F(EqWindowTest, MetersShowTheirMaximumFromZeroDecibelsAndTheirMinimumAtMinus100)
{
    EqScreen &eq = open();
    const float max = eq.leftMeter()->props.max;
    const float min = eq.leftMeter()->props.min;
    // Levels are in decibels: 3 and 0 both show max, so a level above 0 is held at max.
    eq.setOutputLevels(3.0f, 0.0f);
    EXPECT_EQ(eq.leftMeter()->value(), max);
    EXPECT_EQ(eq.rightMeter()->value(), max);
    // -120 lies below the meter's floor and shows min, while -12 shows max - 12, so a level maps
    // to max plus its decibels.
    eq.setOutputLevels(-120.0f, -12.0f);
    EXPECT_EQ(eq.leftMeter()->value(), min);
    EXPECT_FLOAT_EQ(eq.rightMeter()->value(), max - 12.0f);
}

TEST_F(EqWindowTest, EachOutputAndSubmixKeepsItsEqualiserAcrossClosingAndAStoreRestart)
{
    // The gain is set, the window is closed and destroyed, deferred deletions are flushed and the
    // store is restarted, so the value read back can only come from what the store kept.
    open().bandPanel(1)->gainKnob()->setValue(-4.0f);
    window->close();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettingsStore::destroyInstance();
    SettingsStore::createInstance();

    EXPECT_FLOAT_EQ(open().currentPreset().bands[1].gain, -4.0f);
    EXPECT_FLOAT_EQ(screen().bandPanel(1)->band().gain, -4.0f);
    window.reset();
    // Another submix of the same output and the same submix on another output each open on the
    // factory curve, so records are kept per output and submix.
    EXPECT_EQ(open(Submix::Monitor, Speakers).currentPreset(), factory());
    window.reset();
    EXPECT_EQ(open(Submix::Stream, QStringLiteral("Other output")).currentPreset(), factory());
}

TEST_F(EqWindowTest, ScreenRegistersItsTextsAndLabelsTheBands)
{
    EqScreen &eq = open();
    // Each key of the text table with the English text it must hold, spelled as the screen
    // registers it.
    const std::pair<const char *, const char *> texts[]
        = {{"EqScreen::EqBandConfig::BandCaption", "Band "},
           {"EqScreen::EqBandConfig::FreqCaption", "Frequency"},
           {"EqScreen::EqBandConfig::FreqUnits", "Hz"},
           {"EqScreen::EqBandConfig::GainCaption", "Gain"},
           {"EqScreen::EqBandConfig::GainUnits", "dB"},
           {"EqScreen::EqBandConfig::WidhtCaption", "Width"},
           {"EqScreen::EqBandConfig::WidhtUnits", "Q"},
           {"EqScreen::EqBandConfig::ModeCaption", "Mode"}};
    for (const auto &[key, text] : texts)
        EXPECT_EQ(AppTextTable::text(QString::fromLatin1(key)), QString::fromLatin1(text)) << key;
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EqBandConfig *panel = eq.bandPanel(i);
        // Captions number bands from 1 and the width knob uses Q. Only positions 0 and 4 have a
        // mode, and each panel's colour comes from EqGraphColours::band.
        EXPECT_EQ(panel->props.bandCaption, QStringLiteral("Band %1").arg(i + 1));
        EXPECT_EQ(panel->widthKnob()->props.units, QStringLiteral("Q"));
        EXPECT_EQ(panel->hasMode(), i == 0 || i == 4);
        EXPECT_EQ(panel->props.baseColors.regular, EqGraphColours::band(i));
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Equalizer"));
    EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(EqWindowTest, LayoutPlacesTheGraphAtItsSizeAndTheBandsInTheirRow)
{
    EqScreen &eq = open();
    const EqScreen::Layout &l = eq.layoutRects();
    EXPECT_EQ(eq.size(), QSize(1020, 600));
    EXPECT_EQ(eq.graph()->geometry(), QRect(24, 63, 956, 255));
    EXPECT_EQ(eq.presetCombo()->geometry(), QRect(360, 3, 300, 28));
    EXPECT_EQ(eq.enableSwitch()->geometry(), QRect(930, 63, 25, 12));
    EXPECT_EQ(l.meterColumn, QRect(997, 34, 23, 547));
    EXPECT_EQ(eq.rightMeter()->geometry(), QRect(1005, 34, 4, 547));
    EXPECT_EQ(l.bandRow, QRect(24, 356, 961, 225));
    // Panels sit 7 px inside the band row at (24, 356), so the first is at (31, 363), and each
    // steps 200 px right. Each is 211 px high, 14 less than the row's 225.
    for (int i = 0; i < EqPreset::BandCount; ++i)
        EXPECT_EQ(eq.bandPanel(i)->geometry(), QRect(31 + 200 * i, 363, 156, 211));
}

TEST_F(EqWindowTest, WindowIsCentredFrameIncludedOnItsOwnerAndCannotBeResized)
{
    QWidget owner;
    owner.setGeometry(100, 80, 1040, 700);
    owner.show();
    window = std::make_unique<EqWindow>(&owner);
    window->eqScreen()->setSubmix(Submix::Stream, Speakers);
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry().center(), owner.geometry().center());
    // The window is 14 px wider and 44 px taller than its 1020 x 600 screen. Equal minimum and
    // maximum sizes fix its size, and neither the eight drag handles nor the two props flags below
    // are enabled.
    EXPECT_EQ(window->size(), QSize(1034, 644));
    EXPECT_EQ(screen().size(), QSize(1020, 600));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    for (int handle = 0; handle < 8; ++handle)
        EXPECT_FALSE(window->dragState(handle).enabled) << handle;
    EXPECT_FALSE(window->props.mmzEnable);
    EXPECT_FALSE(window->props.mxzEnable);
    // The owner is a local that is destroyed when the test ends, so the window must go first.
    window.reset(); // before its owner
}

TEST_F(EqWindowTest, TheMainWindowKeepsTheOpenWindowAsItsCompanionUntilItCloses)
{
    // A main window is given MainWindowTitle before the equaliser opens. It must hold the new
    // window in companionWindow and lose it once that window closes.
    AppCustomWindow main(nullptr, nullptr, true);
    main.setWindowTitle(AppCustomWindow::MainWindowTitle);
    open();
    EXPECT_EQ(main.companionWindow.data(), window.get());
    window->close();
    EXPECT_TRUE(main.companionWindow.isNull());
    window.reset(); // before the main window
}
