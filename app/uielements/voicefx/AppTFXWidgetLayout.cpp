// The voice-effect widget's geometry and background. Every control of all four pages is placed
// on every resize, as truncated fractions of the background rectangle B (height : width = 5 : 6,
// the largest in the content area), so switching tabs needs no layout pass.

#include "uielements/voicefx/AppTFXWidget.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QPainter>

#include <array>

namespace {

constexpr double BackgroundRatio = 5.0 / 6.0; // height : width of the page pictures

// One control's place inside B: width and height as fractions of B's width and height, the top
// margin as a fraction of B's height, and the left margin as a fraction of B's width, or
// horizontally centred.
struct Place
{
    double width;
    double height;
    double top;
    double left;
};
constexpr double Centred = -1.0;

// The controls' places, row by row. The delay page takes the reverb page's places.
namespace places {
constexpr double TopStrip = 0.046; // of the widget's height, above the content area
constexpr Place MainButton{0.5, 0.046, 0.0, Centred}; // at the widget's top, centred on it
constexpr Place FirstTab{0.225, 0.1, 0.048, 0.04}; // the others follow it in one row
constexpr Place Switch{1.0 / 15.0, 0.08, 0.01, Centred}; // in its tab, at the right, Bw / 120 in
constexpr double PageRowsGap = 0.004; // the reverb and delay lists' rows below their button
constexpr double PageRowsHeight = 0.42;
constexpr Place ReverbLogo{0.5128, 0.08, 0.22, Centred};
constexpr Place DelayLogo{0.4545, 0.06, 0.22, Centred};
constexpr Place TelephoneLogo{0.3497, 0.12, 0.22, Centred};
constexpr Place VoiceFxLogo{0.2541, 0.1, 0.21, Centred};
constexpr Place PageCaption{1.0 / 6.0, 0.036, 0.35, Centred}; // "REVERB PRESET", "DELAY PRESET"
constexpr Place PageButton{1.0 / 3.0, 0.05, 0.4, Centred}; // the reverb and delay preset menus
constexpr std::array<Place, 4> KnobCaptions{{
    {1.0 / 6.0, 0.036, 0.56, 0.0667},
    {1.0 / 6.0, 0.036, 0.56, 0.3},
    {1.0 / 6.0, 0.036, 0.56, 0.5333},
    {1.0 / 6.0, 0.036, 0.56, 0.7667},
}};
constexpr std::array<Place, 4> Knobs{{
    {0.2333, 0.2917, 0.6, 0.0333},
    {0.2333, 0.2917, 0.6, 0.2667},
    {0.2333, 0.2917, 0.6, 0.5},
    {0.2333, 0.2917, 0.6, 0.7333},
}};
constexpr Place IntensityCaption{1.0 / 6.0, 0.036, 0.446, Centred};
constexpr Place TelephoneKnob{1.0 / 3.0, 0.4167, 0.46, Centred};
constexpr std::array<Place, 3> ModeButtons{{
    {0.1, 0.12, 0.354, 0.25}, // pitch shift
    {0.1, 0.12, 0.354, 0.45}, // voice disguise
    {0.1, 0.12, 0.354, 0.65}, // robot voice
}};
constexpr Place ModeCaption{0.5, 0.05, 0.582, Centred}; // "PITCH SHIFT", "VOICE DISGUISE", "ROBOT VOICE"
constexpr Place PanelLabel{0.5, 0.03, 0.67, Centred}; // "Pitch", "Disguise Intensity"
constexpr Place PanelSlider{0.5, 0.064, 0.71, Centred}; // pitch and disguise sliders
constexpr std::array<Place, 3> RobotButtons{{
    {0.15, 0.1, 0.686, 0.2667}, // "Small"
    {0.15, 0.1, 0.686, 0.4233}, // "Medium"
    {0.15, 0.1, 0.686, 0.58}, // "Large"
}};
} // namespace places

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
    const int contentHeight = int(double(h) - places::TopStrip * double(h) - 8.0);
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

    // A control's rectangle inside B.
    const auto inB = [&](const Place &place) {
        const bool centred = place.left == Centred;
        QRect r(0, 0, part(place.width, bw), part(place.height, bh));
        PaintPlacement placement(&r);
        placement.area = b;
        placement.marginV = part(place.top, bh);
        placement.vAlign = Qt::AlignTop;
        placement.hAlign = centred ? int(Qt::AlignCenter) : int(Qt::AlignLeft);
        placement.marginH = centred ? 0 : part(place.left, bw);
        placement.apply();
        return r;
    };

    QRect mainRect(0, 0, part(places::MainButton.width, bw), part(places::MainButton.height, bh));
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
    QRect tab = inB(places::FirstTab);
    for (size_t i = 0; i < 4; ++i) {
        place(tabs[i], tab);
        QRect power(0, 0, part(places::Switch.width, bw), part(places::Switch.height, bh));
        PaintPlacement placement(&power);
        placement.area = tab;
        placement.vAlign = Qt::AlignTop;
        placement.marginV = part(places::Switch.top, bh);
        placement.hAlign = Qt::AlignRight;
        placement.marginH = bw / 120;
        placement.apply();
        place(switches[i], power);
        tab.moveLeft(tab.right() + tabGap);
    }

    place(logos[ReverbTab], inB(places::ReverbLogo));
    place(logos[DelayTab], inB(places::DelayLogo));
    place(logos[TelephoneTab], inB(places::TelephoneLogo));
    place(logos[VoiceFxTab], inB(places::VoiceFxLogo));

    // The reverb and delay pages share their places.
    const QRect pageCaption = inB(places::PageCaption);
    const QRect pageButton = inB(places::PageButton);
    const QRect pageRows(pageButton.left(), pageButton.bottom() + 1 + part(places::PageRowsGap, bh),
                         pageButton.width(), part(places::PageRowsHeight, bh));
    place(reverbCaption, pageCaption);
    place(delayCaption, pageCaption);
    place(reverbButton, pageButton);
    place(delayButton, pageButton);
    reverbList.rowArea = pageRows;
    delayList.rowArea = pageRows;
    for (size_t i = 0; i < 4; ++i) {
        const QRect caption = inB(places::KnobCaptions[i]);
        const QRect knob = inB(places::Knobs[i]);
        place(reverbKnobCaptions[i], caption);
        place(delayKnobCaptions[i], caption);
        place(reverbKnobs[i], knob);
        place(delayKnobs[i], knob);
    }

    place(intensityCaption, inB(places::IntensityCaption));
    place(telephoneKnob, inB(places::TelephoneKnob));

    for (size_t i = 0; i < 3; ++i) {
        place(modeButtons[i], inB(places::ModeButtons[i]));
        place(modeCaptions[i], inB(places::ModeCaption));
        place(robotButtons[i], inB(places::RobotButtons[i]));
    }
    place(pitchLabel, inB(places::PanelLabel));
    place(disguiseLabel, inB(places::PanelLabel));
    place(pitchSlider, inB(places::PanelSlider));
    place(disguiseSlider, inB(places::PanelSlider));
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
