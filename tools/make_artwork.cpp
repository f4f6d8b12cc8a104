// Draws the program's icons into app/resources/ as PNG files, 64 x 64 unless an entry names
// its own size: white glyphs on a transparent ground, which the widgets tint as they draw them
// (the voice-effect knob and logos are drawn in their own colours, not tinted);
// then the screens' backgrounds (start-up, no-device and the voice-effect pages) and the no-device screen's
// animated spinner, a GIF file written here. All of it is our own artwork, drawn here from lines, arcs,
// shapes and gradients.
//
//   build/bin/make_artwork [output folder]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Size = 64;
// Drawn at three times the 80 px height the message box shows it at.
const QSize NoOutputSize(720, 240);

QPen strokePen(qreal width = 5.0)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawClose(QPainter &p)
{
    p.setPen(strokePen(6));
    p.drawLine(QPointF(18, 18), QPointF(46, 46));
    p.drawLine(QPointF(46, 18), QPointF(18, 46));
}

void drawMinimize(QPainter &p)
{
    p.setPen(strokePen(6));
    p.drawLine(QPointF(16, 44), QPointF(48, 44));
}

void drawMaximize(QPainter &p)
{
    p.setPen(strokePen(5));
    p.drawRoundedRect(QRectF(16, 16, 32, 32), 3, 3);
}

void drawRunningMan(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(38, 11), 6, 6);
    p.setPen(strokePen(6));
    p.setBrush(Qt::NoBrush);
    // Torso leaning forward, arms swinging, legs in stride.
    p.drawLine(QPointF(34, 21), QPointF(28, 37));
    p.drawPolyline(
        QPolygonF({QPointF(18, 26), QPointF(26, 21), QPointF(34, 21), QPointF(40, 29), QPointF(48, 29)}));
    p.drawPolyline(QPolygonF({QPointF(28, 37), QPointF(38, 45), QPointF(34, 57)}));
    p.drawPolyline(QPolygonF({QPointF(28, 37), QPointF(22, 48), QPointF(12, 50)}));
}

void drawUsb(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(32, 12), QPointF(32, 50));
    p.drawLine(QPointF(32, 40), QPointF(20, 30));
    p.drawLine(QPointF(20, 30), QPointF(20, 24));
    p.drawLine(QPointF(32, 34), QPointF(44, 26));
    p.drawLine(QPointF(44, 26), QPointF(44, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(32, 4), QPointF(26, 14), QPointF(38, 14)}));
    p.drawEllipse(QPointF(20, 21), 4, 4);
    p.drawRect(QRectF(40, 14, 8, 7));
    p.drawEllipse(QPointF(32, 53), 6, 6);
}

void drawMicrophone(QPainter &p, bool withCable)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(24, 6, 16, 28), 8, 8);
    p.drawArc(QRectF(16, 14, 32, 28), 180 * 16, 180 * 16);
    p.drawLine(QPointF(32, 42), QPointF(32, 52));
    p.drawLine(QPointF(22, 54), QPointF(42, 54));
    if (withCable)
        p.drawPath([] {
            QPainterPath cable(QPointF(42, 54));
            cable.cubicTo(QPointF(54, 54), QPointF(56, 40), QPointF(58, 30));
            return cable;
        }());
}

void drawAntenna(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(32, 30), QPointF(22, 58));
    p.drawLine(QPointF(32, 30), QPointF(42, 58));
    p.drawLine(QPointF(26, 46), QPointF(38, 46));
    p.drawEllipse(QPointF(32, 24), 4, 4);
    for (int ring = 1; ring <= 2; ++ring) {
        const qreal r = 8.0 + 8.0 * ring;
        p.drawArc(QRectF(32 - r, 24 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    }
}

void drawCube(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    const QPointF top(32, 8), left(10, 20), right(54, 20), centre(32, 32);
    const QPointF bottom(32, 58), bottomLeft(10, 46), bottomRight(54, 46);
    p.drawPolygon(QPolygonF({top, right, centre, left}));
    p.drawPolyline(QPolygonF({left, bottomLeft, bottom, bottomRight, right}));
    p.drawLine(centre, bottom);
}

void drawChatBubble(QPainter &p)
{
    // A chat program: two overlapping speech bubbles.
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.addRoundedRect(QRectF(22, 8, 34, 24), 8, 8);
    p.drawPath(back);
    QPainterPath front;
    front.addRoundedRect(QRectF(8, 24, 36, 24), 8, 8);
    p.setBrush(Qt::transparent);
    p.drawPath(front);
    p.drawPolyline(QPolygonF({QPointF(16, 48), QPointF(14, 58), QPointF(26, 48)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int dot = 0; dot < 3; ++dot)
        p.drawEllipse(QPointF(17 + 9 * dot, 36), 2.5, 2.5);
}

void drawDots(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int dot = 0; dot < 3; ++dot)
        p.drawEllipse(QPointF(14 + 18 * dot, 32), 5, 5);
}

void drawHdmi(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({QPointF(8, 20), QPointF(56, 20), QPointF(56, 34), QPointF(48, 44),
                             QPointF(16, 44), QPointF(8, 34)}));
    p.setPen(strokePen(3));
    for (int pin = 0; pin < 7; ++pin)
        p.drawLine(QPointF(17 + 5 * pin, 28), QPointF(17 + 5 * pin, 34));
}

void drawJoystick(QPainter &p)
{
    // A game pad.
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    QPainterPath pad;
    pad.moveTo(18, 20);
    pad.lineTo(46, 20);
    pad.cubicTo(58, 20, 62, 50, 54, 52);
    pad.cubicTo(48, 54, 44, 42, 38, 42);
    pad.lineTo(26, 42);
    pad.cubicTo(20, 42, 16, 54, 10, 52);
    pad.cubicTo(2, 50, 6, 20, 18, 20);
    p.drawPath(pad);
    p.setPen(strokePen(3));
    p.drawLine(QPointF(14, 31), QPointF(24, 31));
    p.drawLine(QPointF(19, 26), QPointF(19, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(44, 28), 3, 3);
    p.drawEllipse(QPointF(50, 34), 3, 3);
}

void drawMonitor(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 10, 48, 32), 3, 3);
    p.drawLine(QPointF(32, 42), QPointF(32, 52));
    p.drawLine(QPointF(20, 54), QPointF(44, 54));
}

void drawHeadphones(QPainter &p)
{
    p.setPen(strokePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(10, 8, 44, 44), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 32, 12, 22), 4, 4);
    p.drawRoundedRect(QRectF(45, 32, 12, 22), 4, 4);
}

void drawReset(QPainter &p)
{
    p.setPen(strokePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(12, 12, 40, 40), 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(22, 4), QPointF(34, 14), QPointF(20, 20)}));
}

void drawSamples(QPainter &p)
{
    // A pad grid: the sample pads.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            p.drawRoundedRect(QRectF(9 + 16 * column, 9 + 16 * row, 13, 13), 3, 3);
}

void drawSettings(QPainter &p)
{
    // A cog wheel.
    QPainterPath cog;
    const QPointF centre(32, 32);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = 2.0 * M_PI * i / (teeth * 4);
        const qreal radius = (i % 4 == 0 || i % 4 == 1) ? 26.0 : 19.0;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            cog.moveTo(point);
        else
            cog.lineTo(point);
    }
    cog.closeSubpath();
    cog.addEllipse(centre, 8, 8);
    cog.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(cog);
}

void drawMusic(QPainter &p)
{
    // A music player: a pair of beamed notes in a ring.
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 27, 27);
    p.drawLine(QPointF(26, 42), QPointF(26, 18));
    p.drawLine(QPointF(42, 38), QPointF(42, 14));
    p.setPen(strokePen(5));
    p.drawLine(QPointF(26, 18), QPointF(42, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(21, 43), 6, 5);
    p.drawEllipse(QPointF(37, 39), 6, 5);
}

void drawLetterY(QPainter &p)
{
    // A stylised Y mark for a car's entertainment system.
    p.setPen(strokePen(7));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(14, 12), QPointF(32, 34));
    p.drawLine(QPointF(50, 12), QPointF(32, 34));
    p.drawLine(QPointF(32, 34), QPointF(32, 56));
}

void drawWeb(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 25, 25);
    p.drawEllipse(QPointF(32, 32), 11, 25);
    p.drawLine(QPointF(7, 32), QPointF(57, 32));
    p.drawLine(QPointF(11, 20), QPointF(53, 20));
    p.drawLine(QPointF(11, 44), QPointF(53, 44));
}

void drawRectArrow(QPainter &p)
{
    // The text button's picture: an arrow in a rounded square.
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, 48, 48), 8, 8);
    p.setPen(strokePen(5));
    p.drawLine(QPointF(20, 32), QPointF(42, 32));
    p.drawPolyline(QPolygonF({QPointF(33, 22), QPointF(43, 32), QPointF(33, 42)}));
}

void drawCheck(QPainter &p)
{
    p.setPen(strokePen(8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(12, 34), QPointF(26, 48), QPointF(52, 18)}));
}

void drawWarning(QPainter &p)
{
    p.setPen(strokePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({QPointF(32, 7), QPointF(58, 54), QPointF(6, 54)}));
    p.setPen(strokePen(6));
    p.drawLine(QPointF(32, 24), QPointF(32, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 46), 3.5, 3.5);
}

void drawCross(QPainter &p)
{
    p.setPen(strokePen(7));
    p.drawLine(QPointF(14, 14), QPointF(50, 50));
    p.drawLine(QPointF(50, 14), QPointF(14, 50));
}

// An open book: two pages bowed from the spine, a few lines on each.
void drawBook(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    QPainterPath pages;
    pages.moveTo(32, 18);
    pages.cubicTo(24, 12, 14, 12, 6, 14);
    pages.lineTo(6, 50);
    pages.cubicTo(14, 48, 24, 48, 32, 54);
    pages.cubicTo(40, 48, 50, 48, 58, 50);
    pages.lineTo(58, 14);
    pages.cubicTo(50, 12, 40, 12, 32, 18);
    pages.lineTo(32, 54);
    p.drawPath(pages);
    p.setPen(strokePen(3));
    for (const qreal y : {25.0, 33.0, 41.0}) {
        p.drawLine(QPointF(13, y - 2), QPointF(25, y));
        p.drawLine(QPointF(39, y), QPointF(51, y - 2));
    }
}

// A headset with its microphone arm: someone to talk to.
void drawSupport(QPainter &p)
{
    p.setPen(strokePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(12, 8, 40, 40), 10 * 16, 160 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 26, 11, 18), 4, 4);
    p.drawRoundedRect(QRectF(45, 26, 11, 18), 4, 4);
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    QPainterPath arm;
    arm.moveTo(50, 44);
    arm.cubicTo(50, 54, 44, 56, 36, 56);
    p.drawPath(arm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(26, 52, 12, 8), 4, 4);
}

// A shield with a padlock on it.
void drawPrivacy(QPainter &p)
{
    QPainterPath shield;
    shield.moveTo(32, 5);
    shield.lineTo(54, 13);
    shield.cubicTo(54, 36, 46, 50, 32, 59);
    shield.cubicTo(18, 50, 10, 36, 10, 13);
    shield.closeSubpath();
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);
    p.setPen(strokePen(3.5));
    p.drawArc(QRectF(25, 18, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(25, 26), QPointF(25, 29));
    p.drawLine(QPointF(39, 26), QPointF(39, 29));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(21, 28, 22, 17), 3, 3);
}

// A chevron pointing down (0), up (180) or right (-90).
void drawChevron(QPainter &p, qreal rotation)
{
    p.translate(32, 32);
    p.rotate(rotation);
    p.setPen(strokePen(7));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(-18, -9), QPointF(0, 9), QPointF(18, -9)}));
}

// Filled, so that it still reads at the 12 pixels of the channel header's edit mark.
void drawPencil(QPainter &p)
{
    p.translate(32, 32);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-9, -30, 18, 10), 3, 3);
    p.drawRect(QRectF(-9, -17, 18, 28));
    p.drawPolygon(QPolygonF({QPointF(-9, 14), QPointF(9, 14), QPointF(0, 30)}));
}

// The bleep pad's sign: a short burst of a tone between two quiet stretches of line.
void drawBleep(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    QPainterPath wave;
    wave.moveTo(6, 32);
    wave.lineTo(16, 32);
    for (int i = 0; i <= 32; ++i) {
        const qreal x = 16 + i;
        wave.lineTo(x, 32 - 18 * std::sin(i * 2 * M_PI / 8));
    }
    wave.lineTo(58, 32);
    p.drawPath(wave);
}

void drawPlus(QPainter &p)
{
    p.setPen(strokePen(7));
    p.drawLine(QPointF(32, 12), QPointF(32, 52));
    p.drawLine(QPointF(12, 32), QPointF(52, 32));
}

void drawAdd(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 26, 26);
    p.setPen(strokePen(5));
    p.drawLine(QPointF(32, 19), QPointF(32, 45));
    p.drawLine(QPointF(19, 32), QPointF(45, 32));
}

// A loudspeaker: the box and the cone, facing right.
void drawSpeaker(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(8, 24), QPointF(18, 24), QPointF(32, 12), QPointF(32, 52),
                             QPointF(18, 40), QPointF(8, 40)}));
}

void drawSoundOn(QPainter &p)
{
    drawSpeaker(p);
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    for (int wave = 0; wave < 2; ++wave) {
        const qreal r = 10.0 + 10.0 * wave;
        p.drawArc(QRectF(30 - r, 32 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void drawSoundOff(QPainter &p)
{
    drawSpeaker(p);
    p.setPen(strokePen(5));
    p.drawLine(QPointF(40, 24), QPointF(56, 40));
    p.drawLine(QPointF(56, 24), QPointF(40, 40));
}

// Two chain links standing one above the other: joined, or pulled apart with the break marked.
void drawVerticalLink(QPainter &p, bool joined)
{
    p.setPen(strokePen(5));
    p.setBrush(Qt::NoBrush);
    const qreal shift = joined ? 0.0 : 5.0;
    p.drawRoundedRect(QRectF(22, 6 - shift, 20, 30), 10, 10);
    p.drawRoundedRect(QRectF(22, 28 + shift, 20, 30), 10, 10);
    if (joined)
        return;
    p.setPen(strokePen(3));
    p.drawLine(QPointF(8, 26), QPointF(16, 30));
    p.drawLine(QPointF(8, 38), QPointF(16, 34));
    p.drawLine(QPointF(56, 26), QPointF(48, 30));
    p.drawLine(QPointF(56, 38), QPointF(48, 34));
}

// The tall picture an offline channel strip shows in place of its controls: an empty fader
// slot with an unplugged cable in front of it. Drawn 100 x 356; the strip scales it to its
// 50 x 178 area.
void drawDisconnected(QPainter &p)
{
    p.setPen(QPen(Qt::white, 4, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 12), QPointF(50, 110));
    p.drawLine(QPointF(50, 246), QPointF(50, 344));

    // The plug, prongs up, with its cable hanging down.
    p.setPen(strokePen(6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(32, 196, 36, 34), 6, 6);
    p.drawLine(QPointF(42, 196), QPointF(42, 182));
    p.drawLine(QPointF(58, 196), QPointF(58, 182));
    p.drawPath([] {
        QPainterPath cable(QPointF(50, 230));
        cable.cubicTo(QPointF(50, 250), QPointF(70, 254), QPointF(70, 274));
        return cable;
    }());
    // The socket above it, open at the bottom.
    p.drawPolyline(QPolygonF({QPointF(30, 156), QPointF(30, 128), QPointF(70, 128), QPointF(70, 156)}));
    p.drawLine(QPointF(50, 128), QPointF(50, 114));
    // The gap between them, marked by two short sparks.
    p.setPen(strokePen(4));
    p.drawLine(QPointF(20, 168), QPointF(30, 172));
    p.drawLine(QPointF(80, 168), QPointF(70, 172));
}

// Three mixer faders with their knobs at different heights.
void drawMixer(QPainter &p)
{
    p.setPen(strokePen(4));
    const qreal knobs[] = {40, 22, 32};
    for (int i = 0; i < 3; ++i) {
        const qreal x = 16 + 16 * i;
        p.drawLine(QPointF(x, 8), QPointF(x, 56));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(x - 6, knobs[i] - 4, 12, 8), 2, 2);
    }
}

// The equaliser's band shapes: a bell (peak), and a step down to the right (low shelf) or up
// to the right (high shelf), each over a faint base line.
void drawEqShape(QPainter &p, const std::function<qreal(qreal)> &level)
{
    p.setPen(strokePen(2));
    p.setOpacity(0.5);
    p.drawLine(QPointF(6, 48), QPointF(58, 48));
    p.setOpacity(1.0);
    QPainterPath path;
    for (int x = 6; x <= 58; ++x) {
        const QPointF point(x, 48 - 30 * level((x - 6) / 52.0));
        if (x == 6)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    p.setPen(strokePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawWave(QPainter &p)
{
    drawEqShape(p, [](qreal t) { return std::exp(-std::pow((t - 0.5) / 0.16, 2.0)); });
}

void drawStep(QPainter &p)
{
    drawEqShape(p, [](qreal t) { return 1.0 / (1.0 + std::exp((t - 0.5) * 14.0)); });
}

void drawReverseStep(QPainter &p)
{
    drawEqShape(p, [](qreal t) { return 1.0 / (1.0 + std::exp(-(t - 0.5) * 14.0)); });
}

// Three bars: the side menu.
void drawMenu(QPainter &p)
{
    p.setPen(strokePen(6));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(12, 18 + 14 * i), QPointF(52, 18 + 14 * i));
}

// A picture frame with a question mark: a channel's own icon file could not be read.
void drawIconMissing(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, 48, 48), 6, 6);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(8, 8, 48, 48), Qt::AlignCenter, QStringLiteral("?"));
}

// The device's word mark, 486 x 50: a sound wave in a ring, then the name in wide capitals.
void drawStravonLogo(QPainter &p)
{
    p.setPen(strokePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 42, 42));
    const qreal bars[] = {10, 22, 30, 18, 8};
    for (int i = 0; i < 5; ++i) {
        const qreal x = 13 + 6 * i;
        p.drawLine(QPointF(x, 25 - bars[i] / 2), QPointF(x, 25 + bars[i] / 2));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(38);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    p.setFont(font);
    p.drawText(QRectF(64, 0, 422, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("STRAVON"));
}

// ---- Screens' larger pictures ------------------------------------------------------------

// The picture of the box that refuses a channel window on a submix without output: the
// submix's output selector reading "No Output", crossed out, beside the submix's name.
void drawNoOutput(QPainter &p, const QString &mixName)
{
    const QColor panel(38, 42, 46);
    const QColor line(120, 128, 134);
    const QColor refusal(238, 53, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(6, 6, 708, 228), 24, 24);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(40, 26, 640, 50), Qt::AlignLeft | Qt::AlignVCenter, mixName.toUpper());

    // The selector, its text and its arrow.
    const QRectF selector(40, 100, 520, 96);
    p.setPen(QPen(line, 4));
    p.setBrush(QColor(24, 27, 30));
    p.drawRoundedRect(selector, 14, 14);
    font.setBold(false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    font.setPixelSize(40);
    p.setFont(font);
    p.setPen(QColor(200, 204, 208));
    p.drawText(selector.adjusted(28, 0, -90, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("No Output"));
    p.setPen(QPen(line, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(492, 136), QPointF(510, 156), QPointF(528, 136)}));

    // The refusal: a red ring with a bar, over the selector's right end.
    const QPointF centre(628, 148);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(refusal, 12));
    p.drawEllipse(centre, 50, 50);
    p.drawLine(centre + QPointF(-34, 34), centre + QPointF(34, -34));
}

// The pad editor's record and preview button, drawn in colour (it is shown untinted): a grey
// ring around a red dot or square for recording, a green triangle or square for the preview.
void drawRecordButton(QPainter &p, bool preview, bool running)
{
    const QColor red(226, 58, 48);
    const QColor green(156, 204, 86);
    p.setPen(QPen(QColor(200, 200, 200), 6));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(5, 5, 110, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(preview ? green : red);
    if (running)
        p.drawRoundedRect(QRectF(40, 40, 40, 40), 5, 5);
    else if (preview)
        p.drawPolygon(QPolygonF({QPointF(46, 34), QPointF(86, 60), QPointF(46, 86)}));
    else
        p.drawEllipse(QPointF(60, 60), 26, 26);
}

// The start-up screen's background: a dark green-grey gradient with soft light bands.
QImage startupBackground()
{
    QImage image(1040, 640, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 1040, 640);
    ground.setColorAt(0.0, QColor(14, 18, 16));
    ground.setColorAt(0.55, QColor(24, 34, 26));
    ground.setColorAt(1.0, QColor(8, 10, 9));
    p.fillRect(image.rect(), ground);
    for (int band = 0; band < 6; ++band) {
        QPainterPath path;
        const qreal y = 120 + band * 70;
        path.moveTo(-20, y);
        path.cubicTo(300, y - 120 + band * 15, 700, y + 140 - band * 20, 1060, y - 40);
        p.setPen(QPen(QColor(156, 204, 86, 18 + band * 4), 2.0 + band));
        p.drawPath(path);
    }
    QRadialGradient glow(520, 260, 360);
    glow.setColorAt(0.0, QColor(156, 204, 86, 40));
    glow.setColorAt(1.0, QColor(156, 204, 86, 0));
    p.fillRect(image.rect(), glow);
    return image;
}

// The no-device screen's background: dark swirls around the centre.
QImage swirlBackground()
{
    QImage image(1040, 640, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(10, 12, 14));
    const QPointF centre(520, 320);
    for (int arm = 0; arm < 5; ++arm) {
        QPainterPath path;
        for (int i = 0; i <= 400; ++i) {
            const qreal t = i / 400.0;
            const qreal angle = arm * 2 * M_PI / 5 + t * 3 * M_PI;
            const qreal radius = 20 + t * 620;
            const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius * 0.7);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(QColor(60, 90, 110, 90), 40, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
        p.setPen(QPen(QColor(110, 150, 170, 60), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    QRadialGradient shade(centre, 600);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 200));
    p.fillRect(image.rect(), shade);
    return image;
}

// ---- Animated GIF writer (Qt reads GIF files but cannot write them) -------------------------

// The LZW-compressed image data of one frame, as GIF sub-blocks, for 8-bit colour indices.
QByteArray gifImageData(const std::vector<uint8_t> &indices)
{
    constexpr int MinCodeSize = 8;
    constexpr int ClearCode = 1 << MinCodeSize;
    constexpr int EndCode = ClearCode + 1;
    QByteArray packed;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    int codeSize = MinCodeSize + 1;
    const auto putCode = [&](int code) {
        bitBuffer |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            packed.append(char(bitBuffer & 0xff));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    // The dictionary: (prefix code, next index) -> code.
    std::vector<int> table(4096 * 256, -1);
    int nextCode = EndCode + 1;
    putCode(ClearCode);
    int prefix = indices.empty() ? -1 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        const int found = table[size_t(prefix) * 256 + size_t(k)];
        if (found >= 0) {
            prefix = found;
            continue;
        }
        putCode(prefix);
        const int code = nextCode++;
        table[size_t(prefix) * 256 + size_t(k)] = code;
        if (code >= (1 << codeSize))
            ++codeSize;
        if (code == 4095) { // the dictionary is full: start a new one
            putCode(ClearCode);
            std::fill(table.begin(), table.end(), -1);
            nextCode = EndCode + 1;
            codeSize = MinCodeSize + 1;
        }
        prefix = k;
    }
    if (prefix >= 0)
        putCode(prefix);
    putCode(EndCode);
    if (bitCount > 0)
        packed.append(char(bitBuffer & 0xff));

    QByteArray blocks;
    blocks.append(char(MinCodeSize));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const qsizetype length = std::min<qsizetype>(255, packed.size() - at);
        blocks.append(char(length));
        blocks.append(packed.mid(at, length));
    }
    blocks.append(char(0));
    return blocks;
}

void appendWord(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// A looping GIF of frames drawn by `draw`(painter, frame); index 0 of the palette is
// transparent, indices 1 to 255 are grey levels from dark to white. Pixels under half
// coverage stay transparent.
bool writeSpinnerGif(const QString &path, int side, int frames, int delayCs,
                     const std::function<void(QPainter &, int)> &draw)
{
    QByteArray out("GIF89a");
    appendWord(out, side);
    appendWord(out, side);
    out.append(char(0xf7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const int level = i == 0 ? 0 : 40 + (i - 1) * 215 / 254;
        out.append(char(level));
        out.append(char(level));
        out.append(char(level));
    }
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (int frame = 0; frame < frames; ++frame) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p, frame);
        }
        std::vector<uint8_t> indices(size_t(side) * size_t(side), 0);
        for (int y = 0; y < side; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                if (qAlpha(line[x]) < 128)
                    continue;
                const int level = qGray(line[x]);
                indices[size_t(y) * size_t(side) + size_t(x)]
                    = uint8_t(1 + std::clamp((level - 40) * 254 / 215, 0, 254));
            }
        }
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x09)); // restore to background, transparent index given
        appendWord(out, delayCs);
        out.append(char(0)); // the transparent index
        out.append(char(0));
        out.append(char(0x2c));
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, side);
        appendWord(out, side);
        out.append(char(0));
        out.append(gifImageData(indices));
    }
    out.append(char(0x3b));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// One frame of the no-device spinner: twelve dots on a circle, the brightest one turning. With
// fadeInAlpha the dots are white and fade by their opacity, for pictures the program tints.
void drawSpinnerFrame(QPainter &p, int frame, int frames, int side, bool fadeInAlpha = false)
{
    constexpr int Dots = 12;
    const QPointF centre(side / 2.0, side / 2.0);
    const qreal radius = side * 0.38;
    const qreal dotRadius = side * 0.075;
    const qreal head = qreal(frame) * Dots / frames;
    p.setPen(Qt::NoPen);
    for (int dot = 0; dot < Dots; ++dot) {
        const qreal behind = std::fmod(head - dot + Dots, Dots);
        const int level = 255 - int(std::min<qreal>(behind, Dots - 1) * 170 / (Dots - 1));
        const qreal angle = dot * 2 * M_PI / Dots - M_PI / 2;
        p.setBrush(fadeInAlpha ? QColor(255, 255, 255, level) : QColor(level, level, level));
        p.drawEllipse(centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius), dotRadius,
                      dotRadius);
    }
}

// ---- The voice-effect window's pictures ------------------------------------------------------

// The knob's face: a dark cap with a rim and a scale of ticks over the live 270 degrees. The
// widget turns about the centre of a square of 0.7 of the width at (0.1425, 0.15) of the size.
void drawKnob(QPainter &p)
{
    const QPointF centre(0.1425 * 600 + 0.35 * 600, 0.15 * 625 + 0.35 * 600);
    const qreal face = 0.35 * 600;
    // The scale: long ticks at the ends and the middle, short ones between.
    for (int tick = 0; tick <= 20; ++tick) {
        const qreal degrees = 225.0 - 13.5 * tick;
        const qreal angle = degrees * M_PI / 180.0;
        const bool major = tick % 5 == 0;
        const qreal from = face + 14, to = face + (major ? 48 : 32);
        p.setPen(QPen(QColor(0, 0, 0, major ? 200 : 140), major ? 9 : 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre + QPointF(std::cos(angle) * from, -std::sin(angle) * from),
                   centre + QPointF(std::cos(angle) * to, -std::sin(angle) * to));
    }
    // A soft shadow under the cap, then the rim and the cap.
    QRadialGradient shadow(centre + QPointF(0, 10), face + 16);
    shadow.setColorAt(0.85, QColor(0, 0, 0, 150));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(centre + QPointF(0, 10), face + 16, face + 16);
    QLinearGradient rim(centre - QPointF(0, face), centre + QPointF(0, face));
    rim.setColorAt(0.0, QColor(96, 96, 96));
    rim.setColorAt(1.0, QColor(20, 20, 20));
    p.setBrush(rim);
    p.drawEllipse(centre, face, face);
    QRadialGradient cap(centre - QPointF(face * 0.3, face * 0.4), face * 1.3);
    cap.setColorAt(0.0, QColor(70, 70, 70));
    cap.setColorAt(1.0, QColor(26, 26, 26));
    p.setBrush(cap);
    p.drawEllipse(centre, face - 14, face - 14);
}

void drawPower(QPainter &p)
{
    p.setPen(QPen(Qt::white, 26, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(62, 70, 176, 176), 120 * 16, -300 * 16);
    p.drawLine(QPointF(150, 40), QPointF(150, 150));
}

void drawThreeDots(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int dot = 0; dot < 3; ++dot)
        p.drawEllipse(QPointF(150, 60 + 90 * dot), 30, 30);
}

// Pitch shift: a note between an upward and a downward arrow.
void drawPitchMode(QPainter &p)
{
    p.setPen(QPen(Qt::white, 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(150, 70), QPointF(150, 200));
    p.drawLine(QPointF(150, 70), QPointF(190, 95));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(128, 208), 30, 24);
    p.setPen(QPen(Qt::white, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(40, 110), QPointF(65, 80), QPointF(90, 110)}));
    p.drawLine(QPointF(65, 82), QPointF(65, 150));
    p.drawPolyline(QPolygonF({QPointF(210, 190), QPointF(235, 220), QPointF(260, 190)}));
    p.drawLine(QPointF(235, 218), QPointF(235, 150));
}

// Voice disguise: a mask with two eye holes.
void drawDisguiseMode(QPainter &p)
{
    QPainterPath mask;
    mask.moveTo(30, 110);
    mask.cubicTo(60, 80, 120, 90, 150, 110);
    mask.cubicTo(180, 90, 240, 80, 270, 110);
    mask.cubicTo(275, 170, 230, 215, 185, 205);
    mask.cubicTo(165, 200, 158, 175, 150, 175);
    mask.cubicTo(142, 175, 135, 200, 115, 205);
    mask.cubicTo(70, 215, 25, 170, 30, 110);
    QPainterPath eyes;
    eyes.addEllipse(QPointF(95, 140), 32, 20);
    eyes.addEllipse(QPointF(205, 140), 32, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(mask.subtracted(eyes));
}

// Robot voice: a robot's head with an antenna.
void drawRobotMode(QPainter &p)
{
    p.setPen(QPen(Qt::white, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(60, 90, 180, 150), 28, 28);
    p.drawLine(QPointF(150, 90), QPointF(150, 50));
    p.drawLine(QPointF(60, 150), QPointF(35, 150));
    p.drawLine(QPointF(240, 150), QPointF(265, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(150, 42), 16, 16);
    p.drawEllipse(QPointF(112, 145), 20, 20);
    p.drawEllipse(QPointF(188, 145), 20, 20);
    for (int tooth = 0; tooth < 4; ++tooth)
        p.drawRect(QRectF(100 + 26 * tooth, 192, 16, 22));
}

// An effect's word mark: dark bold lettering across the picture with a motif of its own behind.
void drawLogo(QPainter &p, const QSize &size, const QString &word,
              const std::function<void(QPainter &, QRectF)> &motif)
{
    const QRectF area(0, 0, size.width(), size.height());
    motif(p, area);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    // As tall as the picture allows, and never wider than nine tenths of it.
    int pixels = int(size.height() * 0.78);
    font.setPixelSize(pixels);
    const int advance = QFontMetrics(font).horizontalAdvance(word);
    if (advance > size.width() * 0.9)
        font.setPixelSize(std::max(1, int(pixels * size.width() * 0.9 / advance)));
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    p.drawText(area, Qt::AlignCenter, word);
}

// Ripples fading outwards: the reverb's mark.
void reverbMotif(QPainter &p, QRectF area)
{
    for (int ring = 0; ring < 4; ++ring) {
        p.setPen(QPen(QColor(255, 255, 255, 150 - 30 * ring), 5));
        const qreal inset = 40 + 30 * ring;
        p.drawLine(QPointF(inset, area.height() * 0.2), QPointF(inset, area.height() * 0.8));
        p.drawLine(QPointF(area.width() - inset, area.height() * 0.2),
                   QPointF(area.width() - inset, area.height() * 0.8));
    }
}

// Repeats getting fainter: the delay's mark.
void delayMotif(QPainter &p, QRectF area)
{
    p.setPen(Qt::NoPen);
    for (int echo = 0; echo < 5; ++echo) {
        p.setBrush(QColor(255, 255, 255, 170 - 32 * echo));
        p.drawEllipse(QPointF(60 + 30 * echo, area.height() / 2), 12 - echo, 12 - echo);
        p.drawEllipse(QPointF(area.width() - 60 - 30 * echo, area.height() / 2), 12 - echo, 12 - echo);
    }
}

// A handset's curve under the word: the telephone's mark.
void telephoneMotif(QPainter &p, QRectF area)
{
    p.setPen(QPen(QColor(255, 255, 255, 140), 10, Qt::SolidLine, Qt::RoundCap));
    QPainterPath cord(QPointF(40, area.height() * 0.9));
    for (int loop = 0; loop < 23; ++loop)
        cord.quadTo(QPointF(60 + 40 * loop, area.height() * (loop % 2 ? 0.98 : 0.82)),
                    QPointF(80 + 40 * loop, area.height() * 0.9));
    p.drawPath(cord);
}

// A waveform running through: the voice changer's mark.
void voiceFxMotif(QPainter &p, QRectF area)
{
    p.setPen(QPen(QColor(255, 255, 255, 150), 8, Qt::SolidLine, Qt::RoundCap));
    QPainterPath wave(QPointF(0, area.height() / 2));
    for (int x = 0; x <= int(area.width()); x += 8)
        wave.lineTo(x,
                    area.height() / 2
                        + std::sin(x / 22.0) * area.height() * 0.4 * std::sin(x * M_PI / area.width()));
    p.drawPath(wave);
}

// A page background in the tab's colour: a dark band behind the tabs and the coloured page
// with a soft light from above. The voice changer's page has a dark well under its mode
// buttons, where its captions (in the page's own colour) and white labels stand; the other
// pages keep their black captions on a lighter panel.
QImage effectPageBackground(const QColor &colour, bool darkWell)
{
    const int w = 1875, h = 1556;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(18, 18, 18));
    const QRectF page(0, 0.16 * h, w, 0.84 * h);
    QLinearGradient light(page.topLeft(), page.bottomLeft());
    light.setColorAt(0.0, colour.lighter(112));
    light.setColorAt(1.0, colour.darker(125));
    p.fillRect(page, light);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRoundedRect(QRectF(0.02 * w, 0.19 * h, 0.96 * w, 0.32 * h), 40, 40);
    if (darkWell) {
        p.setBrush(QColor(22, 22, 22, 235));
        p.drawRoundedRect(QRectF(0.2 * w, 0.55 * h, 0.6 * w, 0.38 * h), 40, 40);
    } else {
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(0.02 * w, 0.54 * h, 0.96 * w, 0.43 * h), 40, 40);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("app/resources");
    QDir().mkpath(folder);

    struct Icon
    {
        const char *name;
        std::function<void(QPainter &)> draw;
        QSize size = QSize(Size, Size);
    };
    const std::vector<Icon> icons = {
        {"close.png", drawClose},
        {"minimize.png", drawMinimize},
        {"maximize.png", drawMaximize},
        {"running_man.png", drawRunningMan},
        {"usb.png", drawUsb},
        {"usbmic.png", [](QPainter &p) { drawMicrophone(p, true); }},
        {"antenna.png", drawAntenna},
        {"cube.png", drawCube},
        {"discord.png", drawChatBubble},
        {"ch_mic.png", [](QPainter &p) { drawMicrophone(p, false); }},
        {"dots.png", drawDots},
        {"hdmi.png", drawHdmi},
        {"joystick.png", drawJoystick},
        {"monitor.png", drawMonitor},
        {"phones.png", drawHeadphones},
        {"reset.png", drawReset},
        {"samples.png", drawSamples},
        {"settings.png", drawSettings},
        {"spotify.png", drawMusic},
        {"teslaY.png", drawLetterY},
        {"web.png", drawWeb},
        {"rect_arrow.png", drawRectArrow},
        {"check.png", drawCheck},
        {"warning.png", drawWarning},
        {"cross.png", drawCross},
        {"menu_closed.png", [](QPainter &p) { drawChevron(p, 0); }},
        {"menu_opened.png", [](QPainter &p) { drawChevron(p, 180); }},
        {"submenu.png", [](QPainter &p) { drawChevron(p, -90); }},
        {"left.png", [](QPainter &p) { drawChevron(p, 90); }},
        {"right.png", [](QPainter &p) { drawChevron(p, -90); }},
        {"bleep.png", drawBleep},
        {"empty.png", [](QPainter &) {}},
        {"pencil.png", drawPencil},
        {"plus.png", drawPlus},
        {"add.png", drawAdd},
        {"sound_on.png", drawSoundOn},
        {"sound_off.png", drawSoundOff},
        {"vlink.png", [](QPainter &p) { drawVerticalLink(p, true); }},
        {"vunlink.png", [](QPainter &p) { drawVerticalLink(p, false); }},
        {"disconnected.png", drawDisconnected, QSize(100, 356)},
        {"mixer.png", drawMixer},
        {"menu.png", drawMenu},
        {"icon_missing.png", drawIconMissing},
        {"stravon_logo.png", drawStravonLogo, QSize(486, 50)},
        {"no_output_stream.png", [](QPainter &p) { drawNoOutput(p, QStringLiteral("Stream")); },
         NoOutputSize},
        {"no_output_monitor.png", [](QPainter &p) { drawNoOutput(p, QStringLiteral("Monitor")); },
         NoOutputSize},
        {"no_output_vmix1.png", [](QPainter &p) { drawNoOutput(p, QStringLiteral("Virtual Mix 1")); },
         NoOutputSize},
        {"no_output_vmix2.png", [](QPainter &p) { drawNoOutput(p, QStringLiteral("Virtual Mix 2")); },
         NoOutputSize},
        {"book.png", drawBook},
        {"support.png", drawSupport},
        {"privacy.png", drawPrivacy},
        {"wave.png", drawWave},
        {"step.png", drawStep},
        {"rstep.png", drawReverseStep},
        {"record_start.png", [](QPainter &p) { drawRecordButton(p, false, false); }, QSize(120, 120)},
        {"record_stop.png", [](QPainter &p) { drawRecordButton(p, false, true); }, QSize(120, 120)},
        {"play_start.png", [](QPainter &p) { drawRecordButton(p, true, false); }, QSize(120, 120)},
        {"play_stop.png", [](QPainter &p) { drawRecordButton(p, true, true); }, QSize(120, 120)},
        {"knob.png", drawKnob, QSize(600, 625)},
        {"icon_power.png", drawPower, QSize(300, 300)},
        {"dots3.png", drawThreeDots, QSize(300, 300)},
        {"voiceFX_pitch.png", drawPitchMode, QSize(300, 300)},
        {"voiceFX_disguise.png", drawDisguiseMode, QSize(300, 300)},
        {"voiceFX_robot.png", drawRobotMode, QSize(300, 300)},
        {"fxLogo_reverb.png",
         [](QPainter &p) { drawLogo(p, QSize(1000, 130), QStringLiteral("REVERB"), reverbMotif); },
         QSize(1000, 130)},
        {"fxLogo_delay.png",
         [](QPainter &p) { drawLogo(p, QSize(1000, 110), QStringLiteral("DELAY"), delayMotif); },
         QSize(1000, 110)},
        {"fxLogo_telephone.png",
         [](QPainter &p) { drawLogo(p, QSize(1000, 286), QStringLiteral("TELEPHONE"), telephoneMotif); },
         QSize(1000, 286)},
        {"fxLogo_voiceFX.png",
         [](QPainter &p) { drawLogo(p, QSize(1000, 328), QStringLiteral("VOICE FX"), voiceFxMotif); },
         QSize(1000, 328)},
    };

    for (const auto &[name, draw, size] : icons) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        if (!image.save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    const auto save = [&folder](const QImage &image, const char *name, const char *format, int quality) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        if (!image.save(path, format, quality)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };
    if (!save(startupBackground(), "startupscreen_bg.png", "PNG", -1)
        || !save(swirlBackground(), "swirl_background.jpg", "JPG", 85))
        return 1;
    // The voice-effect pages, one per tab colour.
    if (!save(effectPageBackground(QColor(0xA2, 0x76, 0xB3), false), "FXBG_purple.png", "PNG", -1)
        || !save(effectPageBackground(QColor(0x64, 0xCB, 0xE5), false), "FXBG_blue.png", "PNG", -1)
        || !save(effectPageBackground(QColor(0x4E, 0xB9, 0x6C), false), "FXBG_green.png", "PNG", -1)
        || !save(effectPageBackground(QColor(0xF0, 0x58, 0x2A), true), "FXBG_orange.png", "PNG", -1))
        return 1;

    // Two seconds a turn: 25 frames of 80 ms, drawn at twice the 56 x 56 it is shown at.
    constexpr int SpinnerSide = 112;
    constexpr int SpinnerFrames = 25;
    const QString spinnerPath = folder + QStringLiteral("/loadingSpinner_2s.gif");
    if (!writeSpinnerGif(spinnerPath, SpinnerSide, SpinnerFrames, 8, [](QPainter &p, int frame) {
            drawSpinnerFrame(p, frame, SpinnerFrames, SpinnerSide);
        })) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(spinnerPath));
        return 1;
    }
    std::printf("%s\n", qPrintable(spinnerPath));

    // The sample pad's loading spinner: twelve frames, one per repaint, tinted by the pad.
    constexpr int PadSpinnerFrames = 12;
    for (int frame = 0; frame < PadSpinnerFrames; ++frame) {
        QImage image(QSize(Size, Size), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSpinnerFrame(painter, frame, PadSpinnerFrames, Size, true);
        painter.end();
        const QByteArray name = QStringLiteral("spinner%1.png").arg(frame + 1).toLatin1();
        if (!save(image, name.constData(), "PNG", -1))
            return 1;
    }
    return 0;
}
