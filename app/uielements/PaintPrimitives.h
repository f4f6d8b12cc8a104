#pragma once

// Small value records that painted widgets fill on the stack and draw with their QPainter.
// Every draw() leaves the painter's pen and brush as it found them (and the font and render
// hints it touches), so paint handlers can chain primitives without saving state.

#include "common/Palette.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPen>
#include <QPixmap>
#include <QPolygon>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

struct PaintRoundedRect
{
    QRect rect;
    QBrush brush = QBrush(Qt::transparent, Qt::SolidPattern);
    QPen pen = QPen(Qt::NoPen);
    int penWidth = 0;
    int radius = 0;

    void setPenWidth(int width);
    void setGradient(const QLinearGradient &gradient) { brush = QBrush(gradient); }
    PaintRoundedRect &draw(QPainter &painter);
};

struct PaintShadow
{
    QRect rect;
    QColor color = Palette::Black;
    int alpha = 0;
    int width = 0;
    int rightWidth = 0;

    PaintShadow &draw(QPainter &painter, bool useRightWidth = false);
};

struct PaintPixmap
{
    explicit PaintPixmap(const QPixmap &picture)
        : pixmap(picture)
    { }

    QPixmap pixmap;
    QColor color;
    QRect rect;
    float scale = 1.0f;
    bool tint = false;

    // scaledOut, when given, receives a heap copy of the scaled (and tinted) picture that
    // the caller owns.
    PaintPixmap &draw(QPainter &painter, float devicePixelRatio, bool smooth, QPixmap **scaledOut = nullptr);
};

struct PaintText
{
    explicit PaintText(const QString &string)
        : text(string)
    { }

    QString text;
    QRect rect;
    QColor color;
    int alignment = Qt::AlignCenter;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    int pixelSize = 10; // 0 keeps the painter's size; fitPixelSize writes it back
    const QFont *font = nullptr; // not owned
    bool elide = false;
    bool elideMiddle = false; // with elide: keep the text's start and end, "..." between them
    bool growHeight = false;
    bool fitPixelSize = false;

    PaintText &draw(QPainter &painter, bool antialias);

    // The longest prefix that fits width together with "...", followed by "..."; a text
    // that fits comes back unchanged.
    // Cuts only between whole characters (a letter with its accents, a surrogate pair).
    static QString elided(const QFontMetrics &metrics, QString shown, int width);
    // The text's start and end around "..." (the end keeps the odd character), as much of
    // both as fits width; a text that fits comes back unchanged.
    static QString elidedMiddle(const QFontMetrics &metrics, const QString &shown, int width);
    // The font draw uses for a plain text at pixelSize over the painter's font base.
    static QFont fontFor(const QFont &base, int pixelSize);
};

struct PaintPolygon
{
    QPolygon polygon;
    QColor color = Qt::transparent;
    QPen pen = QPen(Qt::NoPen);
    int penWidth = 0;

    void setPenWidth(int width);
    PaintPolygon &draw(QPainter &painter);
};

// Angles in sixteenths of a degree; the draw turns them a quarter so that 0 is twelve o'clock.
struct PaintEllipse
{
    enum Kind { Ellipse = 0, Pie = 1, Arc = 2, Chord = 3 };
    enum Anchor { EndsAtAngle = 0, StartsAtAngle = 1, CentredOnAngle = 2 };

    explicit PaintEllipse(const QRect &bounds)
        : rect(bounds)
    { }

    int kind = Ellipse;
    int anchor = StartsAtAngle;
    float offset = 0.0f;
    float span = 5760.0f;
    float angle = 0.0f;
    QRect rect;
    QColor color = Qt::transparent;
    QPen pen = QPen(Qt::NoPen);
    int penWidth = 0;

    void setPenWidth(int width);
    // The start angle handed to Qt: turned to twelve o'clock and placed by the anchor.
    int startAngle() const;
    PaintEllipse &draw(QPainter &painter);
};

// A straight line with round caps: separators, ticks and indicators of the voice-effect controls.
struct PaintLine
{
    QPoint start;
    QPoint end;
    QColor color;
    int width = 1;

    PaintLine &draw(QPainter &painter);
};

// Positions a rectangle of a given size inside an area: the layout step of resize handlers.
struct PaintPlacement
{
    explicit PaintPlacement(QRect *targetRect)
        : target(targetRect)
    { }

    QRect *target;
    QRect area;
    int marginV = 0;
    int marginH = 0;
    bool useAreaWidth = false;
    bool useAreaHeight = false;
    int vAlign = Qt::AlignTop;
    int hAlign = Qt::AlignLeft;

    void apply();
};

// The font with the smallest pixel size, counted up from 1, whose line height reaches height.
QFont fitFontPixelSize(QFont font, int height);
