// The band popup, the readout, their shared placement, and the response curve's layer.
#include "uielements/equalizer/EqToolTips.h"
#include "common/Palette.h"
#include "uielements/equalizer/EqCurves.h"
#include "uielements/equalizer/EqGridTransform.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/IconSelector.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each case places a 126 by 80 popup with an 8 pixel gap in a 1000 by 400 area. In the left half,
// x is anchor.x + 8, so 100 gives 108; in the right half, x is anchor.x - 8 - 126, so 800 gives
// 666. The top is anchor.y - 40, half the popup's height, clamped into the area. pointerY is the
// anchor's height inside the popup: at the bottom, 390 - 40 = 350 clamps to 400 - 80 = 320,
// leaving the pointer at 70.
TEST(EqPanelPlacement, OpensAwayFromTheNearerEdgeAndStaysInsideTheArea)
{
    const QRect area(0, 0, 1000, 400);
    const QSize popup(126, 80);
    struct Case
    {
        QPointF anchor;
        int side;
        QPoint at;
        double pointerY;
    };
    // The last case truncates the results: 100.7 + 8 = 108.7 gives x 108, and 200.9 - 40 gives y
    // 160. The pointer is then at 40.9, inside the 1.0 tolerance of the check.
    const Case cases[] = {
        {{100, 200}, 1, {108, 160}, 40}, // left half: to the right, centred
        {{800, 200}, 2, {666, 160}, 40}, // right half: to the left
        {{499.5, 200}, 1, {507, 160}, 40},
        {{500, 200}, 2, {366, 160}, 40}, // the middle belongs to the right half
        {{100, 10}, 1, {108, 0}, 10}, // clamped to the top, the pointer up at the anchor
        {{900, 390}, 2, {766, 320}, 70}, // clamped to the bottom
        {{100.7, 200.9}, 1, {108, 160}, 40}, // truncated toward zero
    };
    for (const Case &c : cases) {
        // A fresh placement for each case, so side, anchorX and pointerY can only come from this
        // call.
        EqPanelPlacement placement;
        EXPECT_EQ(placement.place(c.anchor, area, 8, popup), c.at) << c.anchor.x() << "," << c.anchor.y();
        EXPECT_EQ(placement.side, c.side) << c.anchor.x();
        EXPECT_DOUBLE_EQ(placement.anchorX, c.anchor.x());
        EXPECT_NEAR(placement.pointerY, c.pointerY, 1.0) << c.anchor.y();
    }
}

// The frequency is shown in kHz with two decimals, so 25 Hz rounds to "0.03 kHz". Gain carries an
// explicit sign, which makes zero "+0.00 dB".
TEST(EqSignalToolTipConfig, ReadsFrequencyGainAndQWithTwoDecimals)
{
    QWidget parent;
    EqSignalToolTipConfig readout(&parent, Qt::black, Qt::white);
    EXPECT_EQ(readout.width(), 66);
    struct Case
    {
        float hz, db, q;
        const char *frequency, *gain, *width;
    };
    for (const Case &c : {Case{1000.0f, -3.5f, 0.71f, "1.00 kHz", "-3.50 dB", "0.71 Q"},
                          Case{25.0f, 0.0f, 1.0f, "0.03 kHz", "+0.00 dB", "1.00 Q"},
                          Case{15000.0f, 12.0f, 20.0f, "15.00 kHz", "+12.00 dB", "20.00 Q"}}) {
        readout.setValues(c.hz, c.db, c.q);
        EXPECT_EQ(readout.frequencyLine(), c.frequency);
        EXPECT_EQ(readout.gainLine(), c.gain);
        EXPECT_EQ(readout.qLine(), c.width);
    }
    // The widest lines fit beside the pointer, sign and unit included.
    const QFontMetrics metrics(readout.textFont());
    for (const char *widest : {"-12.00 dB", "+12.00 dB", "22.00 kHz", "20.00 Q"})
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(widest)), readout.textArea().width())
            << widest;

    // An anchor at x 900 lies in the right half, so the readout opens to the left: x = 900 - 66 -
    // 8 = 826. It is centred vertically on the anchor, truncated like the popup.
    readout.placeNear(QPointF(900, 100), QRect(0, 0, 1000, 400), 8);
    EXPECT_EQ(readout.placement().side, 2);
    EXPECT_EQ(readout.pos(), QPoint(900 - 66 - 8, int(100 - readout.height() * 0.5)));
}

class EqBandPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(400, 300);
        // The popup is a child of a shown parent, so isVisible and isVisibleTo reflect real
        // showing and hiding.
        popup = new EqBandToolTipConfig(&parent);
        parent.show();
        QApplication::processEvents();
    }

    // Hover is simulated by sending enter or leave events straight to the popup, with the enter
    // point at (20, 20) inside it.
    void hover(bool on)
    {
        if (on) {
            QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), popup->mapToGlobal(QPointF(20, 20)));
            QApplication::sendEvent(popup, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(popup, &leave);
        }
    }

    QWidget parent;
    EqBandToolTipConfig *popup = nullptr;
};

TEST_F(EqBandPopupTest, HasItsSizeAndTheWidthControlsRangeWithTheSelectorOnlyWhereOffered)
{
    // The size matches the popup used in the placement test. The width control starts at 1 with a
    // range of 0.2 to 20.
    EXPECT_EQ(popup->size(), QSize(126, 80));
    EXPECT_EQ(popup->widthControl()->value(), 1.0f);
    EXPECT_EQ(popup->widthControl()->props.scaleMin, 0.2f);
    EXPECT_EQ(popup->widthControl()->props.scaleMax, 20.0f);
    ASSERT_EQ(popup->shapeSelector()->entries().size(), 2u);
    EXPECT_EQ(popup->shapeSelector()->entries()[1].value, uint(BandModeValues::Peak));
    EXPECT_FALSE(popup->shapeSelector()->entries()[1].pixmap->isNull()) << "wave.png";
    const int splitWidth = popup->widthControl()->width();

    // Without the mode offered, the shape selector is hidden and the width control takes its room.
    popup->setModeAvailable(false);
    EXPECT_FALSE(popup->shapeSelector()->isVisibleTo(popup));
    EXPECT_GT(popup->widthControl()->width(), splitWidth) << "the width control spans the popup";
}

TEST_F(EqBandPopupTest, ASwitchedOffBandIsReportedAndItsPopupStaysOpenWhileHovered)
{
    popup->bandIdx = 3;
    popup->show();
    hover(true);
    QSignalSpy changed(popup, &EqBandToolTipConfig::bandTooltipChanged);
    ColorSwitch *onOff = popup->enableSwitch();
    // Clicking the centre of the switch's track toggles the band off. That emits one change
    // carrying index 3, enabled false, and a fourth argument of 1.0, the width control's starting
    // value.
    QTest::mouseClick(onOff, Qt::LeftButton, Qt::NoModifier, onOff->trackRect().center());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(changed.at(0).at(1).toBool());
    EXPECT_FLOAT_EQ(changed.at(0).at(3).toFloat(), 1.0f);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->widthControl()->isEnabled());
    EXPECT_FALSE(popup->shapeSelector()->isEnabled());

    // Once the pointer leaves a switched-off band's popup, the popup closes. Leaving emits no
    // further change.
    hover(false);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(changed.size(), 1);

    // Switched on again while closed: enabled controls, reported once.
    popup->setBandEnabled(true);
    EXPECT_TRUE(onOff->isChecked());
    EXPECT_TRUE(popup->widthControl()->isEnabled());
    EXPECT_EQ(changed.size(), 2);
    // Off while nobody hovers it: hidden at once.
    popup->show();
    // With the band on, a leave event does not close the popup, which is the precondition for the
    // next step.
    hover(false);
    ASSERT_TRUE(popup->isVisible());
    // Switching the band off while it is not hovered hides the popup immediately.
    popup->setBandEnabled(false);
    EXPECT_FALSE(popup->isVisible());
}

EqBand band(int idx, float hz, float db, float q, BandModeValues::BandMode mode, bool enabled = true)
{
    EqBand b;
    b.idx = idx;
    b.freq = hz;
    b.gain = db;
    b.width = q;
    b.mode = mode;
    b.enabled = enabled;
    return b;
}

// This is a linear scan; on ties the lower index wins, and an empty vector gives 0.
size_t nearestPoint(const std::vector<double> &frequencies, double hz)
{
    size_t best = 0;
    for (size_t i = 1; i < frequencies.size(); ++i)
        if (std::abs(frequencies[i] - hz) < std::abs(frequencies[best] - hz))
            best = i;
    return best;
}

TEST(EqFilterCurveConfig, DisabledBandsOrEqualiserGiveAFlatLineAndOnePeakReadsItsGain)
{
    EqFilterCurveConfig curve{Palette::Green};
    EqGridTransformXLog t;
    // Pixel y runs from 384 down to 16 for values -12 to 12 dB. 0 dB therefore maps to (384 + 16)
    // / 2 = 200, the height flatAt200 checks for.
    t.setPixelRect(QPointF(16, 384), QPointF(968, 16));
    t.setValueRect(QPointF(20, -12), QPointF(24000, 12));
    curve.setGridTransform(&t);
    ASSERT_EQ(curve.bank().frequencies().size(), 705u);

    EqPreset preset;
    for (int k = 0; k < 5; ++k)
        preset.bands[size_t(k)] = band(k, 100.0f * float(k + 1), 9.0f, 1.0f, BandModeValues::Peak, false);
    // A flat curve needs every response point within 1e-6 of 0 dB and all 705 path points at y
    // 200.
    const auto flatAt200 = [&curve] {
        for (const double db : curve.bank().response())
            if (std::abs(db) > 1e-6)
                return false;
        const QPainterPath path = curve.curvePath();
        for (int i = 0; i < path.elementCount(); ++i)
            if (std::abs(path.elementAt(i).y - 200.0) > 1e-3)
                return false;
        return path.elementCount() == 705;
    };
    curve.updateCurve(preset);
    EXPECT_TRUE(flatAt200()) << "every band off";
    for (EqBand &b : preset.bands)
        b.enabled = true;
    // Every band is on but the equaliser is off, which must still give a flat line.
    preset.enabled = false;
    curve.updateCurve(preset);
    EXPECT_TRUE(flatAt200()) << "the equaliser off";

    preset.enabled = true;
    for (EqBand &b : preset.bands)
        b.enabled = false;
    curve.updateCurve(preset);
    // Starting from all bands off, this updates only band 2. That leaves a single 12 dB peak at 1
    // kHz, which must be the curve's maximum and be drawn at its mapped height.
    curve.updateCurveBand(band(2, 1000.0f, 12.0f, 1.0f, BandModeValues::Peak));
    const std::vector<double> &response = curve.bank().response();
    const size_t at1k = nearestPoint(curve.bank().frequencies(), 1000.0);
    EXPECT_NEAR(curve.bank().frequencies()[at1k], 1000.0, 10.0);
    EXPECT_NEAR(response[at1k], 12.0, 0.05);
    EXPECT_EQ(size_t(std::max_element(response.begin(), response.end()) - response.begin()), at1k);
    EXPECT_NEAR(curve.curvePath().elementAt(int(at1k)).y, double(t.mapY(float(response[at1k]))), 1e-3);

    // A band with an idx the bank does not have changes nothing.
    curve.updateCurveBand(band(7, 100.0f, -12.0f, 1.0f, BandModeValues::Peak));
    EXPECT_NEAR(curve.bank().response()[at1k], 12.0, 0.05);
}

} // namespace
