// Draws the Olvane plug-in's pictures into plugin/resources/, at the pixel sizes its editor
// expects. All of it is our own artwork, drawn here from arcs, gradients and shapes.
//
//   build/bin/make_plugin_artwork [output folder]

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("plugin/resources");
    QDir().mkpath(folder);

    const std::vector<std::pair<const char *, std::function<QImage()>>> pictures = {
        {"knob_strip.png", makeKnobStrip},
    };

    int failures = 0;
    for (const auto &[name, make] : pictures) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!make().save(path, "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
