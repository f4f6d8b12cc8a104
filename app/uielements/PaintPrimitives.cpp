/*
 * Implements the draw steps of the paint records declared in the header. Each draw sets up the
 * QPainter, draws one shape, picture or text, and returns the record so calls can be chained. Two
 * scope guards in the anonymous namespace put back the pen and brush, and the render hints a draw
 * changes, when the draw returns; PaintText also restores the font it replaced. The text helpers
 * measure with QFontMetrics and cut only at grapheme boundaries, and fitFontPixelSize searches
 * pixel sizes upward until a line is tall enough. PaintPlacement computes a rectangle instead of
 * drawing.
 */
#include "uielements/PaintPrimitives.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRadialGradient>
#include <QTextBoundaryFinder>

namespace {

// Applied to every font that draw and withPixelSize set, so all painted text shares the same
// rendering preferences.
constexpr auto TextStyleStrategy = QFont::StyleStrategy(QFont::PreferBitmap | QFont::PreferQuality
                                                        | QFont::PreferAntialias | QFont::PreferNoShaping);

// Restores the painter's pen and brush when it goes out of scope.
class PenAndBrushKeeper
{
public:
    // Captures the pen and brush at construction, so it must be declared before the first setPen
    // or setBrush for the captured state to be the caller's.
    explicit PenAndBrushKeeper(QPainter &painter)
        : m_painter(painter)
        , m_pen(painter.pen())
        , m_brush(painter.brush())
    { }
    ~PenAndBrushKeeper()
    {
        m_painter.setPen(m_pen);
        m_painter.setBrush(m_brush);
    }

private:
    QPainter &m_painter;
    QPen m_pen;
    QBrush m_brush;
};

// Restores two render hints when it goes out of scope.
class HintKeeper
{
public:
    // Records whether each hint is on now, so the destructor puts back exactly that state rather
    // than a default.
    HintKeeper(QPainter &painter, QPainter::RenderHint first, QPainter::RenderHint second)
        : m_painter(painter)
        , m_first(first)
        , m_second(second)
        , m_firstOn(painter.testRenderHint(first))
        , m_secondOn(painter.testRenderHint(second))
    { }
    ~HintKeeper()
    {
        m_painter.setRenderHint(m_first, m_firstOn);
        m_painter.setRenderHint(m_second, m_secondOn);
    }

private:
    QPainter &m_painter;
    QPainter::RenderHint m_first;
    QPainter::RenderHint m_second;
    bool m_firstOn;
    bool m_secondOn;
};

// The font is taken by value, so the caller's font keeps its size; the copy also gets
// TextStyleStrategy.
QFont withPixelSize(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(TextStyleStrategy);
    return font;
}

// Fills strip with a gradient that runs from full color at from to transparent at to; the caller
// turns the pen off so the rectangle has no outline.
void fillLinear(QPainter &painter, const QRect &strip, QPointF from, QPointF to, const QColor &color)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, Qt::transparent);
    painter.setBrush(gradient);
    painter.drawRect(strip);
}

void fillRadial(QPainter &painter, const QRect &square, QPointF centre, qreal radius, const QColor &color)
{
    // Centre and focal point coincide, so the color fades evenly outward and is fully transparent
    // from radius on; the square's far corner lies beyond that radius.
    QRadialGradient gradient(centre, radius, centre);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, Qt::transparent);
    painter.setBrush(gradient);
    painter.drawRect(square);
}

} // namespace

void PaintRoundedRect::setPenWidth(int width)
{
    penWidth = width;
    pen.setWidth(width);
}

PaintRoundedRect &PaintRoundedRect::draw(QPainter &painter)
{
    PenAndBrushKeeper keeper(painter);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    return *this;
}

PaintShadow &PaintShadow::draw(QPainter &painter, bool useRightWidth)
{
    // The alpha field overrides the color's own alpha, and the result is the edge color of every
    // strip and corner.
    QColor edge = color;
    edge.setAlpha(alpha);
    const int w = width;
    const int r = useRightWidth ? rightWidth : width;
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();

    PenAndBrushKeeper keeper(painter);
    painter.setPen(Qt::NoPen);

    // Four strips sit just outside rect, each fading from the edge that touches rect toward its
    // outer edge; with rect spanning x 10 to 109 and width 6, the left strip covers x 4 to 9.
    const QRect left(QPoint(x1 - w, y1), QPoint(x1 - 1, y2));
    fillLinear(painter, left, left.topRight(), left.topLeft(), edge);
    const QRect right(QPoint(x2 + 1, y1), QPoint(x2 + r, y2));
    fillLinear(painter, right, right.topLeft(), right.topRight(), edge);
    const QRect top(QPoint(x1, y1 - w), QPoint(x2, y1 - 1));
    fillLinear(painter, top, top.bottomLeft(), top.topLeft(), edge);
    const QRect bottom(QPoint(x1, y2 + 1), QPoint(x2, y2 + w));
    fillLinear(painter, bottom, bottom.topLeft(), bottom.bottomLeft(), edge);

    // The corner squares fill the gaps between the strips with radial fades centred on the corner
    // of rect they touch, reaching transparent at 0.9 of the width.
    const QRect topLeft(QPoint(x1 - w, y1 - w), QPoint(x1 - 1, y1 - 1));
    fillRadial(painter, topLeft, topLeft.bottomRight(), 0.9 * w, edge);
    const QRect topRight(QPoint(x2 + 1, y1 - r), QPoint(x2 + r, y1 - 1));
    fillRadial(painter, topRight, topRight.bottomLeft(), 0.9 * r, edge);
    const QRect bottomLeft(QPoint(x1 - w, y2 + 1), QPoint(x1 - 1, y2 + w));
    fillRadial(painter, bottomLeft, bottomLeft.topRight(), 0.9 * w, edge);
    // The bottom-right corner keeps the full width even when the right side is narrower.
    const QRect bottomRight(QPoint(x2 + 1, y2 + 1), QPoint(x2 + w, y2 + w));
    fillRadial(painter, bottomRight, bottomRight.topLeft(), 0.9 * w, edge);
    return *this;
}

PaintPixmap &PaintPixmap::draw(QPainter &painter, float devicePixelRatio, bool smooth, QPixmap **scaledOut)
{
    // Both hints are restored when draw returns. smooth only sets the painter hint; the rescale
    // below always uses smooth transformation.
    HintKeeper hints(painter, QPainter::Antialiasing, QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);

    // Works on a local copy, so tinting never changes the record's pixmap.
    QPixmap picture = pixmap;
    if (tint && !picture.isNull()) {
        QPainter tinter(&picture);
        // SourceIn keeps the picture's alpha and replaces its colors with color, which turns an
        // icon into a one-color silhouette.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(picture.rect(), color);
    }

    PenAndBrushKeeper keeper(painter);
    const float w = float(rect.width());
    const float h = float(rect.height());
    const float s = scale;
    // The target is rect shrunk by scale about its centre: for rect at x 0 with width 100 and
    // scale 0.5, the target starts at x 25 and is 50 wide.
    const QRect target(int((w - w * s) * 0.5f + float(rect.left())),
                       int((h - h * s) * 0.5f + float(rect.top())), int(w * s), int(h * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    // Ratios at or below 1.001, including ratios below 1, take the plain path, where the picture
    // is scaled to the target's own size.
    if (devicePixelRatio - 1.0f <= 0.001f) {
        picture = picture.scaled(int(w * s), int(h * s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(target, picture);
    } else {
        // On high-density screens the picture is scaled to device pixels (for example, 50 times 2
        // gives 100). It is then drawn into the logical target with its full source rect, so no
        // resolution is lost.
        picture = picture.scaled(int(w * s * devicePixelRatio), int(h * s * devicePixelRatio),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(QRectF(target), picture, QRectF(0, 0, picture.width(), picture.height()));
    }
    // The copy is the scaled and tinted picture, not the original.
    if (scaledOut)
        *scaledOut = new QPixmap(picture);
    return *this;
}

PaintText &PaintText::draw(QPainter &painter, bool antialias)
{
    HintKeeper hints(painter, QPainter::Antialiasing, QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PenAndBrushKeeper keeper(painter);
    // The font is saved by hand because PenAndBrushKeeper does not cover it; it is put back after
    // drawing.
    const QFont savedFont = painter.font();

    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    QFont styled = savedFont;
    styled.setBold(bold);
    styled.setUnderline(underline);
    styled.setItalic(italic);
    styled.setStyleStrategy(TextStyleStrategy);
    // A supplied font replaces the styled one entirely, so bold, underline and italic apply only
    // when font is null.
    painter.setFont(font ? *font : styled);

    QString shown = text;
    if (pixelSize != 0)
        painter.setFont(withPixelSize(painter.font(), pixelSize));
    // Runs after the pixel size is set, so rect is cut to one line of text at that font. With a
    // line height of 14, bottom becomes top plus 13, because QRect's bottom is inclusive.
    if (growHeight) {
        const int height = QFontMetrics(painter.font()).size(Qt::TextSingleLine, shown).height();
        rect.setBottom(rect.top() + height - 1);
    }
    // Fits the size to rect's height after growHeight has changed it, and stores the result in
    // pixelSize so the caller can read it back.
    if (fitPixelSize) {
        pixelSize = fitFontPixelSize(painter.font(), rect.height()).pixelSize();
        painter.setFont(withPixelSize(painter.font(), pixelSize));
    }
    // Eliding measures with the font just chosen, so the cut matches what is drawn.
    if (elide)
        shown = elideMiddle ? elidedMiddle(QFontMetrics(painter.font()), shown, rect.width())
                            : elided(QFontMetrics(painter.font()), shown, rect.width());
    painter.drawText(rect, alignment, shown);
    painter.setFont(savedFont);
    return *this;
}

namespace {

// The positions where a user-perceived character starts, and the text's end: eliding cuts only
// there, so a letter with its accents or a surrogate pair is never split.
QList<int> graphemeBounds(const QString &text)
{
    QList<int> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 past the last boundary, which ends the loop; position 0 is
    // recorded first.
    for (int at = 0; at >= 0; at = finder.toNextBoundary())
        bounds.append(at);
    // Ensures the last entry is the text's length, so bounds.size() - 1 counts the characters.
    if (bounds.isEmpty() || bounds.last() != text.size())
        bounds.append(text.size());
    return bounds;
}

const QString Ellipsis = QStringLiteral("...");

} // namespace

QString PaintText::elided(const QFontMetrics &metrics, QString shown, int width)
{
    // Empty text, or text that fits, comes back unchanged without a boundary search.
    if (shown.isEmpty() || metrics.horizontalAdvance(shown) <= width)
        return shown;
    const int ellipsisWidth = metrics.horizontalAdvance(Ellipsis);
    const QList<int> bounds = graphemeBounds(shown);
    // kept indexes bounds. It starts at the whole text and drops one character per step; for a
    // 6-character text with room for 4 characters plus the ellipsis, it stops at 4.
    qsizetype kept = bounds.size() - 1;
    while (kept > 0 && metrics.horizontalAdvance(shown.left(bounds[kept])) + ellipsisWidth > width)
        --kept;
    // If no prefix fits beside the ellipsis, kept reaches 0 and the bare "..." is returned.
    return shown.left(bounds[kept]) + Ellipsis;
}

QFont PaintText::fontFor(const QFont &base, int pixelSize)
{
    return withPixelSize(base, pixelSize);
}

QString PaintText::elidedMiddle(const QFontMetrics &metrics, const QString &shown, int width)
{
    if (shown.isEmpty() || metrics.horizontalAdvance(shown) <= width)
        return shown;
    const QList<int> bounds = graphemeBounds(shown);
    const qsizetype characters = bounds.size() - 1;
    // Characters are taken from the middle outwards: the head keeps half of what remains, the
    // tail the other half and the odd one, since names that differ mostly differ at the end
    // ("Virtual Input A", "Microphone (3- USB Audio)").
    for (qsizetype kept = characters - 1; kept > 0; --kept) {
        // With 10 characters and kept at 9, head is 4 and tail is 5, so characters 0 to 3 and 5 to
        // 9 remain and the fifth character is the first one dropped.
        const qsizetype head = kept / 2;
        const qsizetype tail = kept - head;
        const QString candidate = shown.left(bounds[head]) + Ellipsis + shown.mid(bounds[characters - tail]);
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // No split fits, even at one character, so the bare ellipsis is returned.
    return Ellipsis;
}

void PaintPolygon::setPenWidth(int width)
{
    // Keeps the field and the pen in step; a pen whose style is NoPen stays invisible whatever its
    // width.
    penWidth = width;
    pen.setWidth(width);
}

PaintPolygon &PaintPolygon::draw(QPainter &painter)
{
    PenAndBrushKeeper keeper(painter);
    painter.setPen(pen);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    // OddEvenFill leaves regions covered an even number of times unfilled, so a polygon that
    // crosses itself gets holes.
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    return *this;
}

void PaintEllipse::setPenWidth(int width)
{
    penWidth = width;
    pen.setWidth(width);
}

PaintEllipse &PaintEllipse::draw(QPainter &painter)
{
    PenAndBrushKeeper keeper(painter);
    painter.setPen(pen);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    // Computed once for all arc kinds; a plain Ellipse ignores it.
    const int start = startAngle();
    switch (kind) {
    case Ellipse:
        painter.drawEllipse(rect);
        break;
    case Pie:
        painter.drawPie(rect, start, int(span));
        break;
    case Arc:
        painter.drawArc(rect, start, int(span));
        break;
    case Chord:
        painter.drawChord(rect, start, int(span));
        break;
    // A kind outside the enum draws nothing.
    default:
        break;
    }
    return *this;
}

int PaintEllipse::startAngle() const
{
    // Adding 1440, a quarter turn in sixteenths of a degree, moves Qt's three o'clock zero to
    // twelve o'clock. For example, angle 0 and offset 0 with a centred span of 1440 give 1440 -
    // 720 = 720, an arc running from 720 to 2160 around twelve o'clock.
    float start = angle - offset + 1440.0f;
    if (anchor == EndsAtAngle)
        start -= span;
    else if (anchor == CentredOnAngle)
        start -= span * 0.5f;
    // Truncates toward zero, so any fractional part is lost here.
    return int(start);
}

PaintLine &PaintLine::draw(QPainter &painter)
{
    PenAndBrushKeeper keeper(painter);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawLine(start, end);
    return *this;
}

void PaintPlacement::apply()
{
    // An area of zero width and height, or a missing target, leaves the target unchanged.
    if (area.isNull() || target == nullptr)
        return;
    // Without useAreaWidth the target keeps its own width and is only moved.
    const int w = useAreaWidth ? area.width() : target->width();
    const int h = useAreaHeight ? area.height() : target->height();

    // Alignment values other than the exact top, bottom and centre flags, including combined
    // flags, leave top at 0; the same holds for left below.
    int top = 0;
    if (vAlign == Qt::AlignTop)
        top = area.top() + marginV;
    else if (vAlign == Qt::AlignBottom)
        top = area.bottom() - marginV - h;
    else if (vAlign == Qt::AlignCenter)
        top = area.center().y() - h / 2;

    int left = 0;
    // Right alignment adds 1 because QRect::right() is inclusive: an area spanning x 0 to 99 with
    // no margin and width 20 gives left 80. Centring uses the area's centre, 49 for that area, so
    // left is 39.
    if (hAlign == Qt::AlignLeft)
        left = area.left() + marginH;
    else if (hAlign == Qt::AlignRight)
        left = area.right() - marginH - w + 1;
    else if (hAlign == Qt::AlignCenter)
        left = area.center().x() - w / 2;

    *target = QRect(left, top, w, h);
}

QFont fitFontPixelSize(QFont font, int height)
{
    // The cap only guards against a font whose height does not grow with its size.
    constexpr int LargestPixelSize = 4096;
    // Counting up from 1 gives the smallest size whose line height reaches height; a height of 0
    // or less leaves size 1.
    int size = 1;
    font.setPixelSize(size);
    while (QFontMetrics(font).height() < height && size < LargestPixelSize)
        font.setPixelSize(++size);
    return font;
}
