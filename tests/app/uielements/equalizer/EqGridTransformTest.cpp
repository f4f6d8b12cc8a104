// The graph's coordinate system and its grid layer.
#include "uielements/equalizer/EqGridTransform.h"
#include "uielements/equalizer/EqCurves.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/equalizer/EqGraphGrid.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The graph's transform for a view of w x h pixels with margin m.
EqGridTransformXLog graphTransform(int w, int h, int m)
{
    EqGridTransformXLog transform;
    transform.setBase(EqGraphScale::Base);
    // The pixel rectangle runs from the bottom-left corner (m, h - m) to the top-right (w - 2m,
    // m). For a 1000 x 400 view with margin 16, the plot spans x 16..968 and y 384 (minimum gain)
    // up to 16 (maximum gain), so y grows as gain falls.
    transform.setPixelRect(QPointF(m, h - m), QPointF(w - 2 * m, m));
    // Frequency is the logarithmic x axis and gain is the linear y axis.
    transform.setValueRect(QPointF(EqGraphScale::MinFrequency, EqGraphScale::MinGain),
                           QPointF(EqGraphScale::MaxFrequency, EqGraphScale::MaxGain));
    return transform;
}

TEST(EqGridTransform, TheWorkedExamplePlacesOneKilohertzAndZeroDecibels)
{
    const EqGridTransformXLog t = graphTransform(1000, 400, 16);
    // Frequency is interpolated on log10: (3 - 1.301) / (4.380 - 1.301) = 0.5518 of the 952 px
    // width gives 525.3. Adding the left edge of 16 gives 541.3.
    const double expectedX
        = 16.0 + (3.0 - std::log10(20.0)) / (std::log10(24000.0) - std::log10(20.0)) * (968.0 - 16.0);
    EXPECT_NEAR(expectedX, 541.3, 0.05);
    EXPECT_NEAR(t.mapX(1000.0f), expectedX, 1e-3);
    // 0 dB lies halfway between -12 and +12, so it maps halfway between 384 and 16, which is 200.
    EXPECT_FLOAT_EQ(t.mapY(0.0f), 200.0f);
    EXPECT_EQ(t.toPixel(QPointF(1000.0, 0.0)), QPointF(double(t.mapX(1000.0f)), 200.0));
    // The plot's corners.
    EXPECT_FLOAT_EQ(t.mapX(20.0f), 16.0f);
    EXPECT_FLOAT_EQ(t.mapX(24000.0f), 968.0f);
    EXPECT_FLOAT_EQ(t.mapY(12.0f), 16.0f);
    EXPECT_FLOAT_EQ(t.mapY(-12.0f), 384.0f);
}

TEST(EqGridTransform, XClampsAtBothEndsAndYDoesNot)
{
    const EqGridTransformXLog t = graphTransform(1000, 400, 16);
    struct Case
    {
        float hz;
        float x;
    };
    // Frequencies below the minimum map to the left edge and those above the maximum map to the
    // right edge. This includes 0 Hz and negative values, whose logarithm does not exist.
    for (const Case c : {Case{0.0f, 16.0f}, Case{5.0f, 16.0f}, Case{-100.0f, 16.0f}, Case{30000.0f, 968.0f},
                         Case{1e9f, 968.0f}})
        EXPECT_FLOAT_EQ(t.mapX(c.hz), c.x) << c.hz;
    // unmapX clamps the same way, so pixels left of 16 give 20 Hz.
    for (const float px : {0.0f, 3.0f, 16.0f, -50.0f})
        EXPECT_FLOAT_EQ(t.unmapX(px), 20.0f) << px;
    EXPECT_NEAR(t.unmapX(968.0f), 24000.0f, 24000.0f * 2e-6f); // the edge itself, within float error
    for (const float px : {969.0f, 980.0f, 5000.0f})
        EXPECT_FLOAT_EQ(t.unmapX(px), 24000.0f) << px;

    // 368 px over 24 dB is 15.33 px per dB, so 12 dB beyond the top edge lands 184 px above 16, at
    // -168. Likewise -24 dB lands 184 px below 384, at 568.
    EXPECT_FLOAT_EQ(t.mapY(24.0f), -168.0f); // above the plot
    EXPECT_FLOAT_EQ(t.mapY(-24.0f), 568.0f);
    // Pixel 0 is 16 px above the top edge, which is 16 x 24 / 368 = 1.04 dB beyond +12.
    EXPECT_NEAR(t.unmapY(0.0f), 12.0f + 16.0f * 24.0f / 368.0f, 1e-4f); // above the plot: more than +12 dB
    EXPECT_GT(t.unmapY(-100.0f), 12.0f);
}

TEST(EqGridTransform, RoundTripsStayWithinSinglePrecision)
{
    for (const QSize size : {QSize(1000, 400), QSize(956, 255), QSize(300, 120)}) {
        const EqGridTransformXLog t = graphTransform(size.width(), size.height(), 16);
        // Each step multiplies the frequency by 1.07, which gives about 110 samples across the
        // range. The tolerance is relative to the frequency.
        for (float hz = 20.0f; hz <= 24000.0f; hz *= 1.07f)
            ASSERT_NEAR(t.unmapX(t.mapX(hz)), hz, hz * 2e-5f) << hz << " at " << size.width();
        for (float db = -12.0f; db <= 12.0f; db += 0.25f)
            ASSERT_NEAR(t.unmapY(t.mapY(db)), db, 1e-4f) << db;
        // mapYInRange spreads the given range (here the spectrum's -60..0 dB) over the same pixel
        // height that the gain range uses.
        for (float db = -60.0f; db <= 0.0f; db += 1.5f)
            ASSERT_NEAR(t.unmapYInRange(-60.0f, 0.0f, t.mapYInRange(-60.0f, 0.0f, db)), db, 1e-4f) << db;
    }
}

TEST(EqGridTransform, TheSpectrumScaleSpansThePlotsHeight)
{
    const EqGridTransformXLog t = graphTransform(1000, 400, 16);
    EXPECT_FLOAT_EQ(t.mapYInRange(-60.0f, 0.0f, -60.0f), 384.0f);
    EXPECT_FLOAT_EQ(t.mapYInRange(-60.0f, 0.0f, 0.0f), 16.0f);
    // -30 dB is the midpoint of -60..0, so it lands on pixel 200, the same row as 0 dB gain.
    EXPECT_FLOAT_EQ(t.mapYInRange(-60.0f, 0.0f, -30.0f), 200.0f);
}

TEST(EqGraphGrid, HasFiveGainLinesAnd27FrequencyLinesUpTo10Kilohertz)
{
    const EqGraphGrid grid(EqGraphColours::gridLine(), EqGraphColours::gainLabel(),
                           EqGraphColours::spectrumLabel());
    // The lines exist as soon as the grid is built; building them needs no transform.
    ASSERT_EQ(grid.gainLines().size(), 5u);
    EXPECT_EQ(grid.gainLines().front().label, "-12");
    EXPECT_EQ(grid.gainLines().back().label, "12");
    const auto &lines = grid.frequencyLines();
    ASSERT_EQ(lines.size(), 27u);
    QStringList labelled;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(lines[i].value, lines[i - 1].value);
        }
        if (!lines[i].label.isEmpty())
            labelled << QStringLiteral("%1=%2").arg(lines[i].value).arg(lines[i].label);
    }
    // Only four frequency lines carry a label, and values from 1000 up are written with a K
    // suffix.
    EXPECT_EQ(labelled, QStringList({"25=25", "100=100", "1000=1K", "10000=10K"}));
    EXPECT_EQ(lines.back().value, 10000.0f);
}

TEST(EqGraphGrid, TheRightLabelsReadTheSpectrumScaleAtAnySize)
{
    EqGraphGrid grid(EqGraphColours::gridLine(), EqGraphColours::gainLabel(),
                     EqGraphColours::spectrumLabel());
    // Without a transform there is no spectrum scale to label.
    EXPECT_TRUE(grid.rightLabels().isEmpty());
    for (const QSize size : {QSize(1000, 400), QSize(956, 255), QSize(321, 97), QSize(2000, 1001)}) {
        EqGridTransformXLog t = graphTransform(size.width(), size.height(), 17);
        // t is local to the loop body, so the grid is pointed away from it before each iteration
        // ends.
        grid.setGridTransform(&t);
        // The labels step from -60 to 0 in 15 dB steps at every size, including the small 321 x 97
        // view.
        EXPECT_EQ(grid.rightLabels(), QStringList({"-60", "-45", "-30", "-15", "0"})) << size.width();
        grid.setGridTransform(nullptr);
    }
}

// Paints a layer into a transparent picture of the view's size.
QImage painted(QGraphicsItem &layer)
{
    // 400 x 200 matches the bounds given to the layers. The transparent fill leaves every pixel at
    // 0 until something is drawn.
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The layer paints from its own state; no style option or widget is passed.
    layer.paint(&painter, nullptr, nullptr);
    return image;
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0)
                return false;
    return true;
}

TEST(EqGraphLayers, NothingIsPaintedWithoutATransform)
{
    EqGraphGrid grid(EqGraphColours::gridLine(), EqGraphColours::gainLabel(),
                     EqGraphColours::spectrumLabel());
    EqFilterCurveConfig curve(EqGraphColours::curve());
    EqSignalSpectrumCurveConfig spectrum(EqGraphColours::spectrum());
    // All three layers share the EqGraphLayer base and receive the same bounds.
    for (EqGraphLayer *layer : std::initializer_list<EqGraphLayer *>{&grid, &curve, &spectrum}) {
        layer->setBounds(QRect(0, 0, 400, 200));
    }
    EXPECT_TRUE(isBlank(painted(grid)));
    EXPECT_TRUE(isBlank(painted(curve)));
    EXPECT_TRUE(isBlank(painted(spectrum)));

    // Only the grid and the filter curve receive the transform. The spectrum gets neither a
    // transform nor data, so it is not checked again.
    EqGridTransformXLog t = graphTransform(400, 200, 16);
    grid.setGridTransform(&t);
    curve.setGridTransform(&t);
    EXPECT_FALSE(isBlank(painted(grid)));
    EXPECT_FALSE(isBlank(painted(curve)));
}

} // namespace
