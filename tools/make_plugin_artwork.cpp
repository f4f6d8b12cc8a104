// Draws the Olvane plug-in's pictures into plugin/resources/, at the pixel sizes its editor
// expects. All of it is our own artwork, drawn here from arcs, gradients and shapes.
//
//   build/bin/make_plugin_artwork [output folder]

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The macro knob: 31 frames of 512 x 512 stacked top to bottom. Frame k shows the pointer at k/30
// of JUCE's default rotary travel (1.2 pi to 2.8 pi, clockwise from 12 o'clock).
constexpr int KnobFrameSide = 512;
constexpr int KnobFrameCount = 31;
constexpr double KnobStartAngle = 1.2 * Pi;
constexpr double KnobEndAngle = 2.8 * Pi;

const QColor KnobTrack(0x2c, 0x2e, 0x33);
const QColor KnobValue(0xe6, 0x7e, 0x22);
const QColor KnobPointer(0xf4, 0xf4, 0xf4);

// A point at the given JUCE angle (clockwise from 12 o'clock) around the centre.
QPointF around(QPointF centre, double radius, double angle)
{
    return {centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)};
}

// Qt counts degrees counter-clockwise from 3 o'clock.
double qtDegrees(double juceAngle)
{
    return 90.0 - juceAngle * 180.0 / Pi;
}

void drawArc(QPainter &p, QPointF centre, double radius, double from, double to)
{
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawArc(box, int(std::lround(qtDegrees(from) * 16)), int(std::lround(-(to - from) * 180.0 / Pi * 16)));
}

void drawKnobFrame(QPainter &p, double position)
{
    const QPointF centre(KnobFrameSide / 2.0, KnobFrameSide / 2.0);
    const double angle = KnobStartAngle + position * (KnobEndAngle - KnobStartAngle);

    // Scale ticks outside the ring.
    p.setPen(QPen(QColor(0x6a, 0x6d, 0x73), 6, Qt::SolidLine, Qt::RoundCap));
    for (int tick = 0; tick <= 10; ++tick) {
        const double a = KnobStartAngle + tick / 10.0 * (KnobEndAngle - KnobStartAngle);
        p.drawLine(around(centre, 214, a), around(centre, 228, a));
    }

    // Track and value ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(KnobTrack, 22, Qt::SolidLine, Qt::RoundCap));
    drawArc(p, centre, 188, KnobStartAngle, KnobEndAngle);
    if (position > 0.0) {
        p.setPen(QPen(KnobValue, 22, Qt::SolidLine, Qt::RoundCap));
        drawArc(p, centre, 188, KnobStartAngle, angle);
    }

    // Body: a soft shadow, then a domed cap lit from the top left.
    p.setPen(Qt::NoPen);
    QRadialGradient shadow(centre + QPointF(0, 8), 170);
    shadow.setColorAt(0.8, QColor(0, 0, 0, 140));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(centre + QPointF(0, 8), 170, 170);

    QRadialGradient dome(centre - QPointF(50, 60), 220);
    dome.setColorAt(0.0, QColor(0x5b, 0x5f, 0x66));
    dome.setColorAt(0.6, QColor(0x2a, 0x2c, 0x31));
    dome.setColorAt(1.0, QColor(0x16, 0x17, 0x1a));
    p.setBrush(dome);
    p.setPen(QPen(QColor(0x0c, 0x0c, 0x0e), 4));
    p.drawEllipse(centre, 150, 150);

    QRadialGradient face(centre - QPointF(30, 36), 170);
    face.setColorAt(0.0, QColor(0x44, 0x47, 0x4d));
    face.setColorAt(1.0, QColor(0x1e, 0x20, 0x24));
    p.setBrush(face);
    p.setPen(QPen(QColor(0x55, 0x58, 0x5e), 3));
    p.drawEllipse(centre, 118, 118);

    // Pointer from near the centre to the rim of the cap.
    p.setPen(QPen(KnobPointer, 18, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(around(centre, 62, angle), around(centre, 132, angle));
}

QImage makeKnobStrip()
{
    QImage strip(KnobFrameSide, KnobFrameSide * KnobFrameCount, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < KnobFrameCount; ++frame) {
        p.save();
        p.translate(0, frame * KnobFrameSide);
        p.setClipRect(0, 0, KnobFrameSide, KnobFrameSide);
        drawKnobFrame(p, double(frame) / (KnobFrameCount - 1));
        p.restore();
    }
    return strip;
}

// Module panel buttons. Each picture is drawn at its final pixel size on transparency.

// The 1-Knob setup toggle, 61 x 61: three mixer sliders, dark grey (off) or lighter (on).
QImage makeSaverToggle(bool on)
{
    QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = on ? QColor(0xb4, 0xb4, 0xb4) : QColor(0x55, 0x55, 0x55);
    const double xs[] = {16.0, 30.5, 45.0};
    const double knobs[] = {38.0, 22.0, 32.0};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(ink, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(xs[i], 10), QPointF(xs[i], 51));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(xs[i] - 6, knobs[i] - 4, 12, 8), 2.5, 2.5);
    }
    return image;
}

// The view toggle, 96 x 96: a "1" in a dark grey circle, with a green ring when on.
QImage makeAdvancedToggle(bool on)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(48, 48);
    if (on) {
        p.setPen(QPen(QColor(0x2e, 0xcc, 0x71), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 43, 43);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x3c, 0x40));
    p.drawEllipse(centre, 36, 36);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xd8, 0xd8, 0xd8));
    p.drawText(QRectF(0, 0, 96, 96), Qt::AlignCenter, QStringLiteral("1"));
    return image;
}

// The bypass switch, 32 x 16: a rounded track in the module's colour with the thumb on the right
// (running), or grey with the thumb on the left (bypassed).
QImage makeBypassSwitch(QColor colour, bool bypassed)
{
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 2, 30, 12), 6, 6);
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawEllipse(QPointF(bypassed ? 8.0 : 24.0, 8.0), 6.5, 6.5);
    return image;
}

// The knee switch, 80 x 115: a hard-knee curve above a soft-knee curve; the chosen half is lit. The
// bottom stays free: the panel sets the switch's caption there.
QImage makeKneeSwitch(bool hard)
{
    QImage image(80, 115, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lit(0xee, 0x82, 0xee);
    const QColor dim(0x55, 0x55, 0x55);

    const auto half = [&](double top, bool chosen, bool hardCurve) {
        const QRectF box(8, top, 64, 44);
        p.setPen(QPen(chosen ? lit : dim, 2.0));
        p.setBrush(chosen ? QColor(0xee, 0x82, 0xee, 40) : QColor(0, 0, 0, 0));
        p.drawRoundedRect(box, 6, 6);
        QPainterPath curve;
        const QPointF start(box.left() + 8, box.bottom() - 8);
        const QPointF knee(box.left() + 36, box.top() + 18);
        const QPointF end(box.right() - 8, box.top() + 10);
        curve.moveTo(start);
        if (hardCurve) {
            curve.lineTo(knee);
        } else {
            curve.lineTo(start + (knee - start) * 0.6);
            curve.quadTo(knee, knee + (end - knee) * 0.4);
        }
        curve.lineTo(end);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(chosen ? lit : dim, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(curve);
    };
    half(2, hard, true);
    half(50, !hard, false);
    return image;
}

// The amount knob's reset icon: a circular arrow filled 0xff4d4d4d on a 256 x 256 square.
QByteArray makeResetIcon()
{
    QPainterPath ring;
    const QPointF centre(128, 128);
    ring.arcMoveTo(QRectF(centre.x() - 92, centre.y() - 92, 184, 184), 60);
    ring.arcTo(QRectF(centre.x() - 92, centre.y() - 92, 184, 184), 60, 280);
    ring.arcTo(QRectF(centre.x() - 60, centre.y() - 60, 120, 120), 340, -280);
    ring.closeSubpath();

    QString d;
    for (int i = 0; i < ring.elementCount(); ++i) {
        const auto e = ring.elementAt(i);
        if (e.type == QPainterPath::MoveToElement)
            d += QStringLiteral("M%1 %2 ").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
        else if (e.type == QPainterPath::LineToElement)
            d += QStringLiteral("L%1 %2 ").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
        else if (e.type == QPainterPath::CurveToElement)
            d += QStringLiteral("C%1 %2 ").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
        else
            d += QStringLiteral("%1 %2 ").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
    }
    d += QStringLiteral("Z");

    // The arrow head at the ring's open end (60 degrees, counter-clockwise from 3 o'clock).
    const double a = 60.0 * Pi / 180.0;
    const QPointF tip(centre.x() + 76 * std::cos(a) + 34, centre.y() - 76 * std::sin(a) + 14);
    const QPointF outer(centre.x() + 112 * std::cos(a), centre.y() - 112 * std::sin(a));
    const QPointF inner(centre.x() + 40 * std::cos(a), centre.y() - 40 * std::sin(a));
    const QString head = QStringLiteral("M%1 %2 L%3 %4 L%5 %6 Z")
                             .arg(outer.x(), 0, 'f', 2)
                             .arg(outer.y(), 0, 'f', 2)
                             .arg(tip.x(), 0, 'f', 2)
                             .arg(tip.y(), 0, 'f', 2)
                             .arg(inner.x(), 0, 'f', 2)
                             .arg(inner.y(), 0, 'f', 2);

    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                          "viewBox=\"0 0 256 256\">\n<path fill=\"#4d4d4d\" d=\"%1\"/>\n"
                          "<path fill=\"#4d4d4d\" d=\"%2\"/>\n</svg>\n")
        .arg(d.trimmed(), head)
        .toUtf8();
}

// The equaliser's bypass switch, 480 x 240: a rounded rocker whose lit half says the equaliser
// works. Active: the knob sits right on a lit track; bypassed: left on a dark one.
constexpr int SwitchWidth = 480;
constexpr int SwitchHeight = 240;
const QColor SwitchLit(0x3d, 0xc9, 0x8c);
const QColor SwitchDark(0x3a, 0x3c, 0x41);

QImage makeEqualizerSwitch(bool bypassed)
{
    QImage image(SwitchWidth, SwitchHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF track(16, 40, SwitchWidth - 32, SwitchHeight - 80);
    p.setPen(QPen(QColor(0x14, 0x15, 0x17), 8));
    p.setBrush(bypassed ? SwitchDark : SwitchLit);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // Power symbol on the free side of the track.
    const QPointF symbol
        = bypassed ? QPointF(SwitchWidth - 130, SwitchHeight / 2.0) : QPointF(130, SwitchHeight / 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(bypassed ? QColor(0x8a, 0x8d, 0x93) : QColor(0xf4, 0xf4, 0xf4), 14, Qt::SolidLine,
                  Qt::RoundCap));
    drawArc(p, symbol, 38, 0.2 * Pi, 1.8 * Pi);
    p.drawLine(symbol - QPointF(0, 48), symbol - QPointF(0, 10));

    const double knobRadius = track.height() / 2 - 14;
    const QPointF knob = bypassed ? QPointF(track.left() + 14 + knobRadius, SwitchHeight / 2.0)
                                  : QPointF(track.right() - 14 - knobRadius, SwitchHeight / 2.0);
    QRadialGradient cap(knob - QPointF(knobRadius * 0.3, knobRadius * 0.35), knobRadius * 1.3);
    cap.setColorAt(0.0, QColor(0xfa, 0xfa, 0xfa));
    cap.setColorAt(1.0, QColor(0xa8, 0xab, 0xb0));
    p.setPen(QPen(QColor(0x14, 0x15, 0x17), 4));
    p.setBrush(cap);
    p.drawEllipse(knob, knobRadius, knobRadius);
    return image;
}

// The analyser switch, 64 x 32: five spectrum bars, lit while the analyser runs, dim and struck
// through while it is off.
QImage makeAnalyserSwitch(bool off)
{
    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x14, 0x15, 0x17), 2));
    p.setBrush(QColor(0x26, 0x28, 0x2c));
    p.drawRoundedRect(QRectF(1, 1, 62, 30), 8, 8);

    const int heights[] = {10, 18, 24, 14, 8};
    p.setPen(Qt::NoPen);
    p.setBrush(off ? QColor(0x5a, 0x5d, 0x63) : QColor(0xc0, 0xc0, 0xc0));
    for (int bar = 0; bar < 5; ++bar)
        p.drawRoundedRect(QRectF(12 + bar * 8.5, 27 - heights[bar], 6, heights[bar]), 1.5, 1.5);
    if (off) {
        p.setPen(QPen(QColor(0xe0, 0x4b, 0x3a), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 27), QPointF(52, 5));
    }
    return image;
}

// The band type selector, 160 x 155: the shelf shape in the upper half, the peak in the lower;
// the selected one lit in the band's colour, the other dim.
enum class ShelfSide { low, high };

QImage makeBandTypePicture(ShelfSide side, bool peakSelected, QColor bandColour)
{
    QImage image(160, 155, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor dim(0x5a, 0x5d, 0x63);
    const auto drawHalf = [&](QRectF box, bool selected, const QPainterPath &shape) {
        p.setPen(QPen(selected ? bandColour.lighter(130) : QColor(0x3a, 0x3c, 0x41), 4));
        p.setBrush(selected ? QColor(bandColour.red(), bandColour.green(), bandColour.blue(), 0x40)
                            : Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 12, 12);
        p.setBrush(Qt::NoBrush);
        p.setPen(
            QPen(selected ? QColor(0xf4, 0xf4, 0xf4) : dim, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(shape);
    };

    const QRectF upper(0, 0, 160, 76);
    QPainterPath shelf;
    const double shelfHigh = upper.top() + 22, shelfLow = upper.top() + 54;
    if (side == ShelfSide::low) {
        shelf.moveTo(22, shelfHigh);
        shelf.lineTo(58, shelfHigh);
        shelf.cubicTo(80, shelfHigh, 82, shelfLow, 104, shelfLow);
        shelf.lineTo(138, shelfLow);
    } else {
        shelf.moveTo(22, shelfLow);
        shelf.lineTo(56, shelfLow);
        shelf.cubicTo(78, shelfLow, 80, shelfHigh, 102, shelfHigh);
        shelf.lineTo(138, shelfHigh);
    }
    drawHalf(upper, !peakSelected, shelf);

    const QRectF lower(0, 79, 160, 76);
    QPainterPath peak;
    const double base = lower.top() + 56, top = lower.top() + 18;
    peak.moveTo(22, base);
    peak.lineTo(50, base);
    peak.cubicTo(70, base, 70, top, 80, top);
    peak.cubicTo(90, top, 90, base, 110, base);
    peak.lineTo(138, base);
    drawHalf(lower, peakSelected, peak);
    return image;
}

} // namespace

// The editor's backgrounds, 4096 x 2400. They are drawn on a 2:1 canvas of 4096 x 2048 that is
// then stretched to the picture's height, so that the editor, which stretches them back to its
// own 2:1 window, shows round rings and upright letters. Every frame sits where the editor's
// layout puts the child it surrounds (fractions of the window's width W and height H).
constexpr int BackgroundWidth = 4096;
constexpr int BackgroundHeight = 2400;
constexpr double CanvasW = 4096.0;
constexpr double CanvasH = 2048.0;

const QColor GroundTop(0x1f, 0x21, 0x25);
const QColor FrameLine(0x3a, 0x3d, 0x43);
const QColor FrameFill(0x17, 0x18, 0x1b);
const QColor Caption(0x8a, 0x8e, 0x96);
const QColor Accent(0xf3, 0x9c, 0x12);

QRectF fractionRect(double x, double y, double w, double h)
{
    return {x * CanvasW, y * CanvasH, w * CanvasW, h * CanvasH};
}

void drawFrame(QPainter &p, const QRectF &area, double corner = 18.0)
{
    p.setPen(QPen(FrameLine, 4));
    p.setBrush(FrameFill);
    p.drawRoundedRect(area, corner, corner);
}

void drawCaption(QPainter &p, const QRectF &area, const QString &text, double pixelHeight,
                 Qt::Alignment alignment = Qt::AlignCenter, QColor colour = Caption)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(pixelHeight));
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area, alignment, text);
}

void drawGround(QPainter &p)
{
    QLinearGradient ground(0, 0, 0, CanvasH);
    ground.setColorAt(0.0, GroundTop);
    ground.setColorAt(1.0, QColor(0x12, 0x13, 0x16));
    p.fillRect(QRectF(0, 0, CanvasW, CanvasH), ground);

    // The top bar under the preset bar, the size menu and the mode buttons.
    p.fillRect(fractionRect(0, 0, 1, 0.065), QColor(0x0d, 0x0e, 0x10));
    p.fillRect(fractionRect(0, 0.065, 1, 0.003), FrameLine);
}

// Which side of a meter pair its dB scale goes; a scale at the window's edge has no ticks, so its
// labels fit between the edge and the meters.
enum class ScaleSide { Left, Right, LeftAtEdge };

// A pair of level meters with its caption above and a dB scale beside it.
void drawMeterPair(QPainter &p, double left, double right, double top, const QString &caption, ScaleSide side)
{
    const bool scaleLeft = side != ScaleSide::Right;
    const double meterW = 0.003, meterH = 0.4;
    const QRectF area = fractionRect(std::min(left, right) - 0.006, top - 0.012,
                                     std::abs(right - left) + meterW + 0.012, meterH + 0.024);
    drawFrame(p, area, 10.0);
    drawCaption(p, QRectF(area.center().x() - 200, area.top() - 70, 400, 56), caption, 34);

    // Ticks every 12 dB from -60 (bottom) to +12 (top); 0 dB at 5/6 of the height. The labels are
    // 32 canvas pixels high: 10 pixels in the window at 100%.
    p.setPen(QPen(Caption, 3));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(32);
    p.setFont(font);
    for (int db = -60; db <= 12; db += 12) {
        const double y = (top + meterH * (1.0 - (db + 60) / 72.0)) * CanvasH;
        const double x = scaleLeft ? area.left() - 14 : area.right() + 14;
        if (side != ScaleSide::LeftAtEdge)
            p.drawLine(QPointF(x - 8, y), QPointF(x + 8, y));
        const double labelRight = side == ScaleSide::LeftAtEdge ? area.left() - 4 : x - 14;
        const QRectF label
            = scaleLeft ? QRectF(labelRight - 130, y - 20, 130, 40) : QRectF(x + 14, y - 20, 130, 40);
        p.drawText(label, (scaleLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   QString::number(db));
    }
}

QImage finishBackground(const std::function<void(QPainter &)> &draw)
{
    QImage image(BackgroundWidth, BackgroundHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(1.0, BackgroundHeight / CanvasH);
    drawGround(p);
    draw(p);
    return image;
}

QImage makeEasyBackground()
{
    return finishBackground([](QPainter &p) {
        // The macro knob: 0.3 W square, centred, 0.02 W below the middle.
        const double knobSide = 0.3 * CanvasW;
        const QPointF centre(0.5 * CanvasW, (CanvasH - knobSide) * 0.5 + 0.02 * CanvasW + knobSide / 2);
        QRadialGradient halo(centre, knobSide * 0.62);
        halo.setColorAt(0.7, QColor(0xf3, 0x9c, 0x12, 40));
        halo.setColorAt(1.0, QColor(0xf3, 0x9c, 0x12, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(centre, knobSide * 0.62, knobSide * 0.62);
        p.setPen(QPen(FrameLine, 6));
        p.setBrush(FrameFill);
        p.drawEllipse(centre, knobSide * 0.54, knobSide * 0.54);
        drawCaption(p, QRectF(centre.x() - 600, centre.y() - knobSide * 0.54 - 110, 1200, 80),
                    QStringLiteral("OLVANE"), 56, Qt::AlignCenter, Accent);

        drawMeterPair(p, 0.087, 0.093, 0.294, QStringLiteral("INPUT"), ScaleSide::Left);
        drawMeterPair(p, 0.908, 0.902, 0.294, QStringLiteral("OUTPUT"), ScaleSide::Right);

        // The output knob's seat at (0.877 W, 0.77 H), 0.058 W across.
        const double k = 0.058 * CanvasW;
        p.setPen(QPen(FrameLine, 4));
        p.setBrush(FrameFill);
        p.drawEllipse(QPointF(0.877 * CanvasW + k / 2, 0.77 * CanvasH + k / 2), k * 0.62, k * 0.62);
        drawCaption(p, QRectF(0.877 * CanvasW - 200 + k / 2, 0.77 * CanvasH + k / 2 + k * 0.62 + 12, 400, 50),
                    QStringLiteral("VOLUME"), 30);

        // The module meters: 0.12 W wide at 0.91 H, steps of 1.6 x 0.12 W.
        const char *names[] = {"GATE", "COMPRESSOR", "DE-ESSER"};
        for (int i = 0; i < 3; ++i) {
            const double x = 0.249 + i * 1.6 * 0.12;
            drawFrame(p, fractionRect(x - 0.006, 0.91 - 0.012, 0.132, 0.008 + 0.024), 10.0);
            drawCaption(p, fractionRect(x, 0.85, 0.12, 0.045), QString::fromLatin1(names[i]), 32);
        }
    });
}

QImage makeProBackground()
{
    return finishBackground([](QPainter &p) {
        // The equaliser strip, then the spectrum below it.
        drawFrame(p, fractionRect(0.01, 1.75 * 0.05, 0.99 - 0.005, 0.05), 12.0);
        drawFrame(p, fractionRect(0.026 - 0.004, 0.14 - 0.006, 1.0 - 0.026 - 0.023 + 0.008, 0.402 + 0.012),
                  14.0);

        // The three module panels from 0.6 H down, 0.27 W each from 0.03 W.
        for (int i = 0; i < 3; ++i)
            drawFrame(p, fractionRect(0.03 + i * 0.27 + 0.004, 0.6 + 0.008, 0.27 - 0.008, 0.4 - 0.03), 22.0);

        // The input pair lies against the gate panel: its scale goes between it and the window's edge.
        drawMeterPair(p, 0.025, 0.031, 1.98 * 0.294, QStringLiteral("IN"), ScaleSide::LeftAtEdge);
        drawMeterPair(p, 0.976, 0.97, 1.98 * 0.294, QStringLiteral("OUT"), ScaleSide::Left);

        const double k = 0.058 * CanvasW;
        p.setPen(QPen(FrameLine, 4));
        p.setBrush(FrameFill);
        p.drawEllipse(QPointF(0.875 * CanvasW + k / 2, 0.71 * CanvasH + k / 2), k * 0.62, k * 0.62);
        drawCaption(p, QRectF(0.875 * CanvasW - 200 + k / 2, 0.71 * CanvasH - k * 0.62 - 62, 400, 50),
                    QStringLiteral("VOLUME"), 30);
    });
}

// The information button's icon on a 24 x 24 view box: a white ring of radius 10 (line width 2)
// around a lower-case "i", a 2 x 2 dot above a 2 x 6 stem.
QByteArray makeInformationIcon()
{
    return QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
        "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\"/>\n"
        "<rect x=\"11\" y=\"7\" width=\"2\" height=\"2\" fill=\"#ffffff\"/>\n"
        "<rect x=\"11\" y=\"11\" width=\"2\" height=\"6\" fill=\"#ffffff\"/>\n"
        "</svg>\n");
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("plugin/resources");
    QDir().mkpath(folder);

    const std::vector<std::pair<const char *, std::function<QImage()>>> pictures = {
        {"knob_strip.png", makeKnobStrip},
        {"easy_background.png", makeEasyBackground},
        {"pro_background.png", makeProBackground},
        {"saver_off.png", [] { return makeSaverToggle(false); }},
        {"saver_on.png", [] { return makeSaverToggle(true); }},
        {"advanced_off.png", [] { return makeAdvancedToggle(false); }},
        {"advanced_on.png", [] { return makeAdvancedToggle(true); }},
        {"bypass_gate.png", [] { return makeBypassSwitch(QColor(0x64, 0xcb, 0xe5), false); }},
        {"bypass_compressor.png", [] { return makeBypassSwitch(QColor(0xa2, 0x76, 0xb3), false); }},
        {"bypass_deesser.png", [] { return makeBypassSwitch(QColor(0xf0, 0x58, 0x2a), false); }},
        {"bypass_off.png", [] { return makeBypassSwitch(QColor(0x80, 0x80, 0x80), true); }},
        {"knee_soft.png", [] { return makeKneeSwitch(false); }},
        {"knee_hard.png", [] { return makeKneeSwitch(true); }},
        {"eq_bypass_active.png", [] { return makeEqualizerSwitch(false); }},
        {"eq_bypass_bypassed.png", [] { return makeEqualizerSwitch(true); }},
        {"analyser_running.png", [] { return makeAnalyserSwitch(false); }},
        {"analyser_off.png", [] { return makeAnalyserSwitch(true); }},
        {"band_type_low_shelf.png",
         [] { return makeBandTypePicture(ShelfSide::low, false, QColor(0xff, 0, 0)); }},
        {"band_type_low_peak.png",
         [] { return makeBandTypePicture(ShelfSide::low, true, QColor(0xff, 0, 0)); }},
        {"band_type_high_shelf.png",
         [] { return makeBandTypePicture(ShelfSide::high, false, QColor(0x80, 0, 0x80)); }},
        {"band_type_high_peak.png",
         [] { return makeBandTypePicture(ShelfSide::high, true, QColor(0x80, 0, 0x80)); }},
    };

    int failures = 0;
    for (const auto &[name, make] : pictures) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!make().save(path, "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    const std::vector<std::pair<const char *, QByteArray>> drawings = {
        {"reset_icon.svg", makeResetIcon()},
        {"info_icon.svg", makeInformationIcon()},
    };
    for (const auto &[name, text] : drawings) {
        QFile icon(folder + QLatin1Char('/') + QLatin1String(name));
        if (!icon.open(QIODevice::WriteOnly) || icon.write(text) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(icon.fileName()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
