// The voice-effect widget's geometry and background. Every control of all four pages is placed
// on every resize, as truncated fractions of the background rectangle B (height : width = 5 : 6,
// the largest in the content area), so switching tabs needs no layout pass.

#include "uielements/voicefx/AppTFXWidget.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QPainter>

#include <optional>

namespace {

constexpr double BackgroundRatio = 5.0 / 6.0; // height : width of the page pictures

int part(double fraction, int length)
{
    return int(fraction * double(length));
}

template <typename Control> void place(Control &control, const QRect &rect)
{
    control.geometryRecord = rect;
    control.setGeometry(rect);
}

} // namespace

void AppTFXWidget::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

void AppTFXWidget::layoutControls()
{
    const int w = width();
    const int h = height();

    // The content area, bottom- and left-aligned with margin 4; the strip above holds the main menu.
    const int contentWidth = w - 8;
    const int contentHeight = int(double(h) - 0.046 * double(h) - 8.0);
    const QRect content(4, h - 4 - contentHeight, contentWidth, contentHeight);

    QRect b;
    if (contentWidth > 0 && double(contentHeight) / double(contentWidth) > BackgroundRatio) {
        const int bh = int(double(contentWidth) * BackgroundRatio);
        b = QRect(content.left(), content.top() + (contentHeight - bh) / 2, contentWidth, bh);
    } else {
        const int bw = int(double(contentHeight) / BackgroundRatio);
        b = QRect(content.left() + (contentWidth - bw) / 2, content.bottom() - contentHeight + 1, bw,
                  contentHeight);
    }
    m_backgroundRect = b;
    const int bw = b.width();
    const int bh = b.height();

    // A rectangle of the given size inside B at a top margin, centred or at a left margin.
    const auto inB = [&](double width, double height, double top, std::optional<double> left = std::nullopt) {
        QRect r(0, 0, part(width, bw), part(height, bh));
        PaintPlacement placement(&r);
        placement.area = b;
        placement.marginV = part(top, bh);
        placement.vAlign = Qt::AlignTop;
        placement.hAlign = left ? int(Qt::AlignLeft) : int(Qt::AlignCenter);
        placement.marginH = left ? part(*left, bw) : 0;
        placement.apply();
        return r;
    };

    QRect mainRect(0, 0, part(0.5, bw), part(0.046, bh));
    {
        PaintPlacement placement(&mainRect);
        placement.area = rect();
        placement.vAlign = Qt::AlignTop;
        placement.hAlign = Qt::AlignCenter;
        placement.apply();
    }
    m_mainButtonRect = mainRect;
    place(mainButton, mainRect);

    // Lists: transparent overlays over the whole widget; only their rows area differs.
    for (AppTFXTopMenuList *list : {&mainList, &reverbList, &delayList})
        place(*list, rect());
    mainList.rowArea
        = QRect(mainRect.left(), mainRect.bottom() + 5, mainRect.width(), 12 * mainRect.height());

    // Tabs in one row, each with its switch inside at the top right.
    const int tabGap = 1 + bw / 120;
    QRect tab = inB(0.225, 0.1, 0.048, 0.04);
    for (size_t i = 0; i < 4; ++i) {
        place(tabs[i], tab);
        QRect power(0, 0, part(1.0 / 15.0, bw), part(0.08, bh));
        PaintPlacement placement(&power);
        placement.area = tab;
        placement.vAlign = Qt::AlignTop;
        placement.marginV = part(0.01, bh);
        placement.hAlign = Qt::AlignRight;
        placement.marginH = bw / 120;
        placement.apply();
        place(switches[i], power);
        tab.moveLeft(tab.right() + tabGap);
    }

    place(logos[ReverbTab], inB(0.5128, 0.08, 0.22));
    place(logos[DelayTab], inB(0.4545, 0.06, 0.22));
    place(logos[TelephoneTab], inB(0.3497, 0.12, 0.22));
    place(logos[VoiceFxTab], inB(0.2541, 0.1, 0.21));

    // The reverb and delay pages share their places.
    const QRect pageCaption = inB(1.0 / 6.0, 0.036, 0.35);
    const QRect pageButton = inB(1.0 / 3.0, 0.05, 0.4);
    const QRect pageRows(pageButton.left(), pageButton.bottom() + 1 + part(0.004, bh), pageButton.width(),
                         part(0.42, bh));
    place(reverbCaption, pageCaption);
    place(delayCaption, pageCaption);
    place(reverbButton, pageButton);
    place(delayButton, pageButton);
    reverbList.rowArea = pageRows;
    delayList.rowArea = pageRows;
    const std::array<double, 4> captionLefts{0.0667, 0.3, 0.5333, 0.7667};
    const std::array<double, 4> knobLefts{0.0333, 0.2667, 0.5, 0.7333};
    for (size_t i = 0; i < 4; ++i) {
        const QRect caption = inB(1.0 / 6.0, 0.036, 0.56, captionLefts[i]);
        const QRect knob = inB(0.2333, 0.2917, 0.6, knobLefts[i]);
        place(reverbKnobCaptions[i], caption);
        place(delayKnobCaptions[i], caption);
        place(reverbKnobs[i], knob);
        place(delayKnobs[i], knob);
    }

    place(intensityCaption, inB(1.0 / 6.0, 0.036, 0.446));
    place(telephoneKnob, inB(1.0 / 3.0, 0.4167, 0.46));

    const std::array<double, 3> modeLefts{0.25, 0.45, 0.65};
    const std::array<double, 3> sizeLefts{0.2667, 0.4233, 0.58};
    for (size_t i = 0; i < 3; ++i) {
        place(modeButtons[i], inB(0.1, 0.12, 0.354, modeLefts[i]));
        place(modeCaptions[i], inB(0.5, 0.05, 0.582));
        place(robotButtons[i], inB(0.15, 0.1, 0.686, sizeLefts[i]));
    }
    place(pitchLabel, inB(0.5, 0.03, 0.67));
    place(disguiseLabel, inB(0.5, 0.03, 0.67));
    place(pitchSlider, inB(0.5, 0.064, 0.71));
    place(disguiseSlider, inB(0.5, 0.064, 0.71));
}

void AppTFXWidget::paintEvent(QPaintEvent *)
{
    static constexpr std::array<TfxPixmaps::Index, 4> Backgrounds{
        TfxPixmaps::BackgroundReverb, TfxPixmaps::BackgroundDelay, TfxPixmaps::BackgroundTelephone,
        TfxPixmaps::BackgroundVoiceFx};
    QPainter painter(this);
    painter.fillRect(rect(), TfxColours::black());
    PaintPixmap page(TfxPixmaps::get(Backgrounds[size_t(std::clamp(m_openTab, 0, 3))]));
    page.rect = m_backgroundRect;
    page.draw(painter, float(devicePixelRatioF()), true);
}
