// The graph view, its band handles and popups as a user drives them, and what it reports.
#include "EqGraphTestSupport.h"

#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/IconSelector.h"

using namespace eqtest;

namespace {

using EqGraphViewTest = EqGraphFixture;

QList<EqBand> bandsOf(const QSignalSpy &spy)
{
    QList<EqBand> bands;
    // This collects the band from each emission's first argument, in emission order.
    for (const QList<QVariant> &call : spy)
        bands.append(call.at(0).value<EqBand>());
    return bands;
}

TEST_F(EqGraphViewTest, SetFilterReportsEachBandOnceInBandOrderAndPlacesTheHandles)
{
    EqPreset preset = factoryPreset();
    preset.bands[2].gain = 6.0f;
    preset.bands[4].freq = 12000.0f;
    QSignalSpy changed(graph.get(), &EqGraphConfig::bandChanged);
    // Traced: with band 2's gain and band 4's frequency changed, the graph emits five times, once
    // per band in order 0 to 4. Each handle sits at toPixel(freq, gain).
    graph->setFilter(preset);
    const QList<EqBand> reported = bandsOf(changed);
    ASSERT_EQ(reported.size(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(reported[k], preset.bands[size_t(k)]) << k;
        const QPointF expected = graph->gridTransform()->toPixel(
            QPointF(preset.bands[size_t(k)].freq, preset.bands[size_t(k)].gain));
        EXPECT_EQ(graph->handle(k)->scenePos(), expected) << k;
        EXPECT_TRUE(graph->handle(k)->isEnabled());
    }
}

TEST_F(EqGraphViewTest, ALiveDragFarOutsideThePlotStopsAtTheHandlesLimits)
{
    QSignalSpy changed(graph.get(), &EqGraphConfig::bandChanged);
    // The popup is shown first so the test can check that the drag hides it.
    graph->popup(1)->show();
    const auto mime = bandPayload("1");
    // A drop far above and to the left clamps to the lowest frequency and the highest gain: 25 Hz
    // and +12 dB.
    EXPECT_TRUE(dragAndDrop(*mime, handlePos(1), QPointF(-3000, -3000)));
    EXPECT_FALSE(graph->popup(1)->isVisible()) << "hidden by the drag";
    EXPECT_FLOAT_EQ(graph->handle(1)->band().freq, 25.0f);
    EXPECT_FLOAT_EQ(graph->handle(1)->band().gain, 12.0f);
    EXPECT_EQ(graph->handle(1)->scenePos(), graph->gridTransform()->toPixel(QPointF(25.0, 12.0)));
    ASSERT_GE(changed.size(), 1);
    EXPECT_EQ(bandsOf(changed).last(), graph->handle(1)->band());

    // A drop far below and to the right clamps to 22000 Hz and -12 dB.
    EXPECT_TRUE(dragAndDrop(*mime, handlePos(1), QPointF(5000, 5000)));
    EXPECT_FLOAT_EQ(graph->handle(1)->band().freq, 22000.0f);
    EXPECT_FLOAT_EQ(graph->handle(1)->band().gain, -12.0f);
    // Only band 1 moved.
    for (const EqBand &b : bandsOf(changed))
        EXPECT_EQ(b.idx, 1);
}

TEST_F(EqGraphViewTest, PayloadsThatNameNoBandAreRefusedAndChangeNothing)
{
    QSignalSpy changed(graph.get(), &EqGraphConfig::bandChanged);
    std::array<EqBand, 5> before;
    for (int k = 0; k < 5; ++k)
        before[size_t(k)] = graph->handle(k)->band();
    // "7" and "5" lie outside bands 0 to 4, "-1" is negative, "x" and "" are not numbers, and "1 "
    // and "01" are not in the plain form. Each is refused both at enter and at drop.
    for (const QByteArray &bytes : {QByteArray("7"), QByteArray("-1"), QByteArray("x"), QByteArray(""),
                                    QByteArray("1 "), QByteArray("01"), QByteArray("5")}) {
        const auto mime = bandPayload(bytes);
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted()) << bytes.constData();
        EXPECT_FALSE(dragAndDrop(*mime, QPointF(10, 10), QPointF(40, 40))) << bytes.constData();
    }
    // The text "1" without the band format is refused as well.
    QMimeData text;
    text.setText(QStringLiteral("1"));
    EXPECT_FALSE(dragAndDrop(text, QPointF(10, 10), QPointF(40, 40)));
    EXPECT_EQ(changed.size(), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(graph->handle(k)->band(), before[size_t(k)]);
}

TEST_F(EqGraphViewTest, AHandleStartsItsDragWithItsBandNumber)
{
    QList<QByteArray> payloads;
    // This stands in for Qt's drag loop. It records the payload and delivers a drop 40 pixels
    // above handle 3. TearDown puts the real loop back.
    EqBandDrag::run = [&payloads, this](QDrag *drag) {
        payloads.append(drag->mimeData()->data(EqBandDrag::Format));
        // What Qt's drag loop would deliver: a move and a drop in the view.
        EXPECT_TRUE(dragAndDrop(*drag->mimeData(), handlePos(3), QPointF(handlePos(3)) + QPointF(0, -40)));
        return Qt::MoveAction;
    };
    const QPoint start = handlePos(3);
    const float gainBefore = graph->handle(3)->band().gain;
    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A one-pixel move is under the start distance, so no drag starts yet.
    sendMouse(QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(payloads.isEmpty()) << "not before the drag distance";
    sendMouse(QEvent::MouseMove, start + QPoint(0, -QApplication::startDragDistance() - 2), Qt::NoButton,
              Qt::LeftButton);
    ASSERT_EQ(payloads, QList<QByteArray>{"3"});
    // A drop 40 pixels higher raises the gain by more than 3 dB.
    EXPECT_GT(graph->handle(3)->band().gain, gainBefore + 3.0f);
}

// In a real drag the view's scene sees the pointer leave and sends the handle no hover leave
// afterwards: the end of the drag ends the highlight.
TEST_F(EqGraphViewTest, TheEndOfADragEndsTheHandlesHighlight)
{
    const auto mime = bandPayload("3");
    EXPECT_TRUE(dragAndDrop(*mime, handlePos(3), QPointF(handlePos(3)) + QPointF(0, -40)));
    EXPECT_FALSE(graph->handle(3)->isHighlighted()) << "the drop";

    struct Case
    {
        const char *what;
        bool dropped;
    };
    // In both cases the highlight must end after the release: when the callback drops in the view,
    // and when it returns IgnoreAction without sending a drop.
    for (const Case c : {Case{"dropped in the view", true}, Case{"dropped elsewhere", false}}) {
        SCOPED_TRACE(c.what);
        EqBandDrag::run = [&](QDrag *drag) {
            const QPointF to = QPointF(handlePos(3)) + QPointF(0, 30);
            QDragEnterEvent enter(handlePos(3), Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(viewport(), &enter);
            QDragMoveEvent move(to.toPoint(), Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(viewport(), &move);
            EXPECT_TRUE(graph->handle(3)->isHighlighted()) << "while it is dragged";
            if (!c.dropped)
                return Qt::IgnoreAction;
            QDropEvent drop(to, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport(), &drop);
            return Qt::MoveAction;
        };
        const QPoint start = handlePos(3);
        // Moving down by the start distance plus 2 pixels is enough to start the drag.
        const QPoint away = start + QPoint(0, QApplication::startDragDistance() + 2);
        sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(graph->handle(3)->isHighlighted());
    }
}

TEST_F(EqGraphViewTest, AShortClickTogglesTheBandsPopupAndAReleaseOnEmptySpaceClosesThemAll)
{
    const QPoint at = handlePos(2);
    click(at);
    EqBandToolTipConfig *popup = graph->popup(2);
    ASSERT_TRUE(popup->isVisible());
    // The popup is anchored at its handle's x position in the scene.
    EXPECT_EQ(popup->placement().anchorX, double(graph->handle(2)->scenePos().x()));
    // Released 2 pixels from its press: still a click.
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The release is 2 pixels from the press, so it still counts as a click and toggles the open
    // popup closed.
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 0));
    EXPECT_FALSE(popup->isVisible());

    // A press and release 3 pixels apart is no click.
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A 3-pixel gap is not a click, so the popup stays closed instead of toggling open.
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 0));
    EXPECT_FALSE(popup->isVisible());

    click(handlePos(0));
    click(handlePos(4));
    ASSERT_TRUE(graph->popup(0)->isVisible() && graph->popup(4)->isVisible());
    click(handlePos(2)); // a release over a handle leaves the others open
    EXPECT_TRUE(graph->popup(0)->isVisible() && graph->popup(4)->isVisible());
    // (width/2, 3) lies in empty space near the top. A release there closes every popup.
    click(QPoint(graph->width() / 2, 3));
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(graph->popup(k)->isVisible()) << k;
}

TEST_F(EqGraphViewTest, AResizePullsABandBelow25HzUpAndReportsItAndLeavesTheOthersExactlyAsTheyAre)
{
    EqPreset preset = factoryPreset();
    // 20 Hz is below the 25 Hz limit, so the next resize pulls the band up and reports it.
    preset.bands[0].freq = 20.0f;
    // The uneven values on band 2 check that a resize keeps band values exactly and does not
    // round-trip them through pixels.
    preset.bands[2].freq = 1234.567f;
    preset.bands[2].gain = 0.3f;
    graph->setFilter(preset);
    QSignalSpy changed(graph.get(), &EqGraphConfig::bandChanged);
    graph->resize(800, 300);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(graph->handle(0)->band().freq, 25.0f);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(bandsOf(changed).first().idx, 0);
    EXPECT_EQ(bandsOf(changed).first().freq, 25.0f);
    EXPECT_EQ(graph->handle(0)->scenePos(), graph->gridTransform()->toPixel(QPointF(25.0, 0.0)));
    EXPECT_EQ(graph->grid()->bounds(), QRect(0, 0, 800, 300));

    // Band 0 is already at 25 Hz, so these further resizes emit nothing.
    for (const QSize size : {QSize(801, 299), QSize(957, 254), QSize(640, 211)}) {
        graph->resize(size);
        QApplication::processEvents();
    }
    EXPECT_EQ(changed.size(), 1);
    for (int k = 1; k < 5; ++k) {
        EXPECT_EQ(graph->handle(k)->band(), preset.bands[size_t(k)]) << k;
        const EqBand &b = preset.bands[size_t(k)];
        EXPECT_EQ(graph->handle(k)->scenePos(), graph->gridTransform()->toPixel(QPointF(b.freq, b.gain)))
            << k;
    }
}

TEST_F(EqGraphViewTest, SwitchingTheEqualiserOffDisablesTheViewAndHidesThePopups)
{
    click(handlePos(1));
    ASSERT_TRUE(graph->popup(1)->isVisible());
    EqPreset off = factoryPreset();
    off.enabled = false;
    // With the equaliser off, the view is disabled and every popup is hidden and disabled, along
    // with every handle.
    graph->setFilter(off);
    EXPECT_FALSE(graph->isEnabled());
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(graph->popup(k)->isVisible()) << k;
        EXPECT_FALSE(graph->popup(k)->isEnabled()) << k;
        EXPECT_FALSE(graph->handle(k)->isEnabled()) << k;
    }
    EqPreset on = factoryPreset();
    on.bands[3].enabled = false;
    // Turning the equaliser back on with band 3 off leaves the popups hidden and disables only
    // handle 3.
    graph->setFilter(on);
    EXPECT_TRUE(graph->isEnabled());
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(graph->popup(k)->isVisible()) << k;
        EXPECT_EQ(graph->handle(k)->isEnabled(), k != 3) << k;
    }
}

TEST_F(EqGraphViewTest, TheReadoutShowsOverAnEnabledHandleWithItsPopupClosed)
{
    EqPreset preset = factoryPreset();
    preset.bands[2].gain = -3.5f;
    preset.bands[2].width = 0.71f;
    preset.bands[1].enabled = false;
    graph->setFilter(preset);
    EqSignalToolTipConfig *readout = graph->readout();

    hoverHelp(handlePos(2));
    ASSERT_TRUE(readout->isVisible());
    // Frequency is shown in kHz with two decimals, and gain and Q with two decimals each.
    EXPECT_EQ(readout->frequencyLine(), "1.00 kHz");
    EXPECT_EQ(readout->gainLine(), "-3.50 dB");
    EXPECT_EQ(readout->qLine(), "0.71 Q");
    EXPECT_EQ(readout->placement().anchorX, graph->handle(2)->scenePos().x());
    // Moving 30 pixels off the handle hides the readout.
    sendMouse(QEvent::MouseMove, handlePos(2) + QPoint(30, 0));
    EXPECT_FALSE(readout->isVisible());

    hoverHelp(handlePos(1)); // a disabled band
    EXPECT_FALSE(readout->isVisible());
    hoverHelp(QPoint(graph->width() / 2, 3)); // empty space
    EXPECT_FALSE(readout->isVisible());
    click(handlePos(2));
    hoverHelp(handlePos(2)); // its popup is open
    EXPECT_FALSE(readout->isVisible());
}

TEST_F(EqGraphViewTest, APopupEditBecomesABandChangeAndLoadingABandEmitsNothingFromThePopup)
{
    QSignalSpy popupSignals(graph->popup(0), &EqBandToolTipConfig::bandTooltipChanged);
    QSignalSpy changed(graph.get(), &EqGraphConfig::bandChanged);
    EqBand band = graph->handle(0)->band();
    band.width = 3.0f;
    band.mode = BandModeValues::Peak;
    graph->setBand(band);
    graph->setFilter(factoryPreset());
    EXPECT_EQ(popupSignals.size(), 0);
    // Loading a band with setBand and then a preset with setFilter emits six changes in all, and
    // the popup itself emits nothing.
    ASSERT_EQ(changed.size(), 6) << "setBand once, setFilter five times";
    EXPECT_EQ(bandsOf(changed).first(), band);
    EXPECT_EQ(graph->popup(0)->currentMode(), factoryPreset().bands[0].mode);
    ASSERT_EQ(factoryPreset().bands[0].mode, BandModeValues::LowShelf);

    changed.clear();
    // An edit in the popup emits once from the popup and once as a band change for band 0.
    graph->popup(0)->widthControl()->setValue(2.5f);
    ASSERT_EQ(popupSignals.size(), 1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FLOAT_EQ(bandsOf(changed).first().width, 2.5f);
    EXPECT_EQ(bandsOf(changed).first().idx, 0);
    // A shape change made in the popup is reported, and the handle's own band follows the width
    // edit.
    graph->popup(0)->shapeSelector()->setValue(BandModeValues::Peak);
    EXPECT_EQ(bandsOf(changed).last().mode, BandModeValues::Peak);
    EXPECT_FLOAT_EQ(graph->handle(0)->band().width, 2.5f);
}

TEST_F(EqGraphViewTest, BandsWhoseIdxNamesNoHandleAreIgnored)
{
    QSignalSpy changed(graph.get(), &EqGraphConfig::bandChanged);
    std::array<EqBand, 5> before;
    for (int k = 0; k < 5; ++k)
        before[size_t(k)] = graph->handle(k)->band();
    // Indexes 5, 7, -1 and 1000 name no handle. Through all four entry points, they change no
    // band, emit nothing and open no popup.
    for (const int idx : {5, 7, -1, 1000}) {
        EqBand stray = before[1];
        stray.idx = idx;
        stray.gain = 9.0f;
        graph->setBand(stray);
        graph->bandConfigChanged(stray);
        graph->eqCircleClicked(stray, QPointF(10, 10));
        graph->bandTooltipChanged(idx, false, BandModeValues::Peak, 2.0f);
    }
    EXPECT_EQ(changed.size(), 0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(graph->handle(k)->band(), before[size_t(k)]) << k;
        EXPECT_FALSE(graph->popup(k)->isVisible()) << k;
    }

    // An imported preset whose third band claims idx 9: shown at position 2, and a drag of it
    // changes no other band.
    EqPreset imported = factoryPreset();
    // The third band claims index 9. The payload "2" still addresses position 2, and no emission
    // touches band 1.
    imported.bands[2].idx = 9;
    graph->setFilter(imported);
    changed.clear();
    const auto mime = bandPayload("2");
    dragAndDrop(*mime, handlePos(2), QPointF(100, 100));
    for (const EqBand &b : bandsOf(changed))
        EXPECT_NE(b.idx, 1);
}

} // namespace
