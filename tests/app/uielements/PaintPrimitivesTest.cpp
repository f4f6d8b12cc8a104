/*
 * Unit tests for the paint primitives: placing a rectangle in an area, stretching and tinting
 * pixmaps, eliding text and fitting font sizes, drawing shadows, working out ellipse angles, and
 * leaving the painter's state as it was found. Some tests paint into a transparent image and read
 * back alpha, using paintedBounds to find where pixels landed. Others check returned strings,
 * rectangles and angles directly. Each test builds its own painter and primitives, so none depends
 * on another's state.
 */
#include "uielements/PaintPrimitives.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Uses a premultiplied ARGB image filled explicitly with transparent, because QImage leaves new
// pixel data uninitialised. After that, any nonzero alpha means a primitive painted there.
QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect paintedBounds(const QImage &image)
{
    // Starts as a null rectangle. Uniting a null QRect with a 1x1 rect yields that rect, so the
    // result stays null when nothing was painted and otherwise grows to the outermost painted rows
    // and columns.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Filling with an opaque colour means every pixel of the pixmap has full alpha.
QPixmap solidPixmap(int width, int height, QColor color)
{
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

// Each case starts the target at (500,500), so a position that apply() failed to set would show up
// in the comparison.
TEST(PaintPlacement, PositionsTheTargetInTheArea)
{
    struct Case
    {
        const char *name;
        QRect area;
        int vAlign, hAlign, marginV, marginH;
        QRect expected;
    };
    // This area is 100x100 with right and bottom at 99. For the 20x10 target: the bottom case's
    // top of 89 gives a bottom row of 98, and the right case's left of 80 gives a right column of
    // 99. The centred 39 and 44 are (99-20)/2 and (99-10)/2 rounded down, one pixel short of the
    // exact 40 and 45.
    const QRect area(QPoint(0, 0), QPoint(99, 99));
    const Case cases[] = {
        {"top left with margins", area, Qt::AlignTop, Qt::AlignLeft, 3, 4, QRect(4, 3, 20, 10)},
        {"bottom ends one row above area bottom", area, Qt::AlignBottom, Qt::AlignLeft, 0, 0,
         QRect(0, 89, 20, 10)},
        {"right edge on area right", area, Qt::AlignTop, Qt::AlignRight, 0, 0, QRect(80, 0, 20, 10)},
        {"centred", area, Qt::AlignCenter, Qt::AlignCenter, 0, 0, QRect(39, 44, 20, 10)},
        {"unknown alignment puts it at 0", QRect(50, 50, 40, 40), 0, 0, 0, 0, QRect(0, 0, 20, 10)},
    };
    for (const Case &c : cases) {
        QRect target(500, 500, 20, 10);
        // The placement writes through a pointer, so the result is read back from target itself.
        PaintPlacement placement(&target);
        placement.area = c.area;
        placement.vAlign = c.vAlign;
        placement.hAlign = c.hAlign;
        placement.marginV = c.marginV;
        placement.marginH = c.marginH;
        placement.apply();
        EXPECT_EQ(target, c.expected) << c.name;
    }

    // With no area assigned, apply() leaves the target where it was.
    QRect untouched(7, 8, 20, 10);
    PaintPlacement nullArea(&untouched);
    nullArea.apply();
    EXPECT_EQ(untouched, QRect(7, 8, 20, 10));

    // With both useArea flags set, the target takes the area's position and size, replacing its
    // own 5x5.
    QRect stretched(0, 0, 5, 5);
    PaintPlacement fill(&stretched);
    fill.area = QRect(10, 20, 30, 40);
    fill.useAreaWidth = fill.useAreaHeight = true;
    fill.apply();
    EXPECT_EQ(stretched, QRect(10, 20, 30, 40));
}

// The 40x20 rect at scale 0.5 gives a 20x10 box centred at (10,5). The 7x3 source is expected to
// fill that box exactly, stretched rather than kept to its aspect ratio.
TEST(PaintPixmap, StretchesIntoTheScaledAreaAtEveryPixelRatio)
{
    QImage image = transparentImage(40, 20);
    QPainter painter(&image);
    PaintPixmap picture(solidPixmap(7, 3, Qt::red)); // proportions unlike the target's
    picture.rect = QRect(QPoint(0, 0), QPoint(39, 19));
    picture.scale = 0.5f;
    // draw hands back a newly allocated scaled pixmap through its last argument, and the caller
    // deletes it.
    QPixmap *scaled = nullptr;
    picture.draw(painter, 1.0f, true, &scaled);
    painter.end();
    EXPECT_EQ(paintedBounds(image), QRect(10, 5, 20, 10));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->size(), QSize(20, 10));
    delete scaled;

    QImage sharp = transparentImage(40, 20);
    QPainter sharpPainter(&sharp);
    QPixmap *deviceScaled = nullptr;
    // At pixel ratio 2 the painted footprint stays 20x10 at (10,5), but the returned pixmap is
    // 40x20, counted in device pixels.
    picture.draw(sharpPainter, 2.0f, true, &deviceScaled);
    sharpPainter.end();
    EXPECT_EQ(paintedBounds(sharp), QRect(10, 5, 20, 10));
    ASSERT_NE(deviceScaled, nullptr);
    EXPECT_EQ(deviceScaled->size(), QSize(40, 20));
    delete deviceScaled;
}

TEST(PaintPixmap, TintKeepsTheAlpha)
{
    // Only the left two columns carry colour, at alpha 128; the right two stay transparent.
    QPixmap source(4, 4);
    source.fill(Qt::transparent);
    {
        QPainter p(&source);
        p.fillRect(0, 0, 2, 4, QColor(0, 0, 255, 128));
    }
    QImage image = transparentImage(4, 4);
    QPainter painter(&image);
    PaintPixmap picture(source);
    picture.rect = QRect(0, 0, 4, 4);
    picture.tint = true;
    picture.color = QColor(156, 204, 86);
    picture.draw(painter, 1.0f, false);
    painter.end();
    // Tinting swaps the colour for (156,204,86) but keeps each pixel's alpha, so (0,0) stays near
    // 128 and turns green while (3,0) stays clear. The tolerances allow for rounding when a
    // half-alpha premultiplied pixel is read back.
    const QColor tinted = image.pixelColor(0, 0);
    EXPECT_NEAR(tinted.alpha(), 128, 2);
    EXPECT_NEAR(tinted.green(), 204, 3);
    EXPECT_EQ(qAlpha(image.pixel(3, 0)), 0);
}

TEST(PaintText, ElidesToTheLongestFittingPrefix)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("Channel Name: Microphone (Stream)");
    // The width is one pixel wider than "Channel Na...", so that prefix surely fits. The checks
    // below also require that one more letter would not fit.
    const int width = metrics.horizontalAdvance(QStringLiteral("Channel Na...")) + 1;

    const QString shortened = PaintText::elided(metrics, text, width);
    ASSERT_TRUE(shortened.endsWith(QStringLiteral("...")));
    const QString prefix = shortened.chopped(3);
    EXPECT_TRUE(text.startsWith(prefix));
    EXPECT_LE(metrics.horizontalAdvance(shortened), width);
    EXPECT_GT(metrics.horizontalAdvance(text.left(prefix.size() + 1) + QStringLiteral("...")), width);

    // When not even one letter fits, the result is just the dots. Text that fits, and empty text,
    // come back unchanged.
    EXPECT_EQ(PaintText::elided(metrics, text, 2), QStringLiteral("..."));
    EXPECT_EQ(PaintText::elided(metrics, QStringLiteral("Fits"), 500), QStringLiteral("Fits"));
    EXPECT_EQ(PaintText::elided(metrics, QString(), 0), QString());
}

TEST(PaintText, ElidesOnlyBetweenWholeLettersAndInTheMiddleKeepsTheEnds)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // A letter with a combining accent and one outside the basic plane (a surrogate pair)
    // at every place a cut may fall.
    const QString pair = QString::fromUcs4(U"\U0001D49C");
    const QString accented = QStringLiteral("e\u0301");
    QString text;
    for (int i = 0; i < 40; ++i)
        text += (i % 2 ? pair : accented);
    // A part made of whole letters must not begin with a combining mark or a low surrogate, and
    // must not end with a high surrogate.
    const auto wholeLetters = [](const QString &part) {
        return !part.isEmpty() && !part.front().isMark() && !part.front().isLowSurrogate()
            && !part.back().isHighSurrogate();
    };
    // Widths step by 7, from the width of four dots to just under the full text, so the cut lands
    // at many different offsets.
    for (int width = metrics.horizontalAdvance(QStringLiteral("...."));
         width < metrics.horizontalAdvance(text); width += 7) {
        SCOPED_TRACE(width);
        const QString end = PaintText::elided(metrics, text, width);
        ASSERT_TRUE(end.endsWith(QStringLiteral("...")));
        EXPECT_TRUE(end == QStringLiteral("...") || wholeLetters(end.chopped(3)));
        // A prefix ending in a bare e means the cut separated it from its accent, which
        // wholeLetters does not detect.
        EXPECT_FALSE(end.chopped(3).endsWith(QLatin1Char('e')) && end.size() > 3) << "accent cut off";
        const QString middle = PaintText::elidedMiddle(metrics, text, width);
        EXPECT_LE(metrics.horizontalAdvance(middle), width);
        // Middle elision must keep a real prefix before the dots and a real suffix after them, and
        // the suffix must also start and end on letter boundaries.
        const qsizetype dots = middle.indexOf(QStringLiteral("..."));
        ASSERT_GE(dots, 0);
        EXPECT_TRUE(text.startsWith(middle.left(dots)));
        EXPECT_TRUE(text.endsWith(middle.mid(dots + 3)));
        EXPECT_TRUE(middle.mid(dots + 3).isEmpty() || wholeLetters(middle.mid(dots + 3)));
    }

    // Names that differ only at the end stay apart.
    const int width = metrics.horizontalAdvance(QStringLiteral("Virtual inpu...")) + 1;
    QStringList shown;
    for (const QChar letter : QStringLiteral("ABCDEF"))
        shown.append(PaintText::elidedMiddle(metrics, QStringLiteral("Virtual input ") + letter, width));
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), 6) << shown.join(QLatin1Char('|')).toStdString();
    for (const QString &name : shown)
        EXPECT_LE(metrics.horizontalAdvance(name), width);
    EXPECT_EQ(PaintText::elidedMiddle(metrics, QStringLiteral("Fits"), 500), QStringLiteral("Fits"));
    EXPECT_EQ(PaintText::elidedMiddle(metrics, QStringLiteral("Virtual input A"), 2), QStringLiteral("..."));
}

TEST(PaintText, FitsThePixelSizeToTheRectangleHeight)
{
    QImage image = transparentImage(200, 40);
    QPainter painter(&image);
    PaintText text(QStringLiteral("Stream"));
    text.rect = QRect(0, 0, 200, 20);
    text.color = Qt::white;
    text.fitPixelSize = true;
    // fitPixelSize makes draw store its chosen size in text.pixelSize. The checks pin it as the
    // smallest size whose line height reaches the rectangle's 20 pixels, since one size less falls
    // short.
    text.draw(painter, false);

    // painter.font() is still the painter's own font here, which relies on draw restoring it, as
    // the last test checks.
    QFont font = painter.font();
    font.setPixelSize(text.pixelSize);
    EXPECT_GE(QFontMetrics(font).height(), 20);
    font.setPixelSize(text.pixelSize - 1);
    EXPECT_LT(QFontMetrics(font).height(), 20);
    EXPECT_EQ(fitFontPixelSize(painter.font(), 1).pixelSize(), 1);
}

TEST(PaintText, GrowHeightSetsTheRectangleToOneLine)
{
    QImage image = transparentImage(200, 100);
    QPainter painter(&image);
    PaintText text(QStringLiteral("Monitor"));
    text.rect = QRect(5, 5, 200, 90);
    text.pixelSize = 14;
    text.growHeight = true;
    // growHeight replaces the 90-pixel height with the single-line height of "Monitor" at 14
    // pixels, keeping the top at 5.
    text.draw(painter, true);
    QFont font = painter.font();
    font.setPixelSize(14);
    EXPECT_EQ(text.rect.top(), 5);
    EXPECT_EQ(text.rect.height(),
              QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("Monitor")).height());
}

TEST(PaintShadow, RightWidthNarrowsOnlyTheRightSideAndTopRightCorner)
{
    QImage image = transparentImage(200, 200);
    QPainter painter(&image);
    PaintShadow shadow;
    // The rectangle spans 50..99 both ways. (101,75) is 2 past the right edge, (120,75) and
    // (120,45) are 21 past it, and (117,117) is 18 past both the right and bottom edges, inside 35
    // but outside 15. (40,75) is 10 left of the left edge.
    shadow.rect = QRect(QPoint(50, 50), QPoint(99, 99));
    shadow.alpha = 255;
    shadow.width = 35;
    shadow.rightWidth = 15;
    shadow.draw(painter, true);
    painter.end();

    EXPECT_GT(qAlpha(image.pixel(101, 75)), 0); // right strip
    EXPECT_EQ(qAlpha(image.pixel(120, 75)), 0); // beyond its 15 pixels
    EXPECT_EQ(qAlpha(image.pixel(120, 45)), 0); // top-right corner is 15 wide too
    EXPECT_GT(qAlpha(image.pixel(103, 103)), 0); // bottom-right corner keeps 35
    EXPECT_GT(qAlpha(image.pixel(99 + 18, 99 + 18)), 0); // wider than the 15-pixel right side
    EXPECT_GT(qAlpha(image.pixel(40, 75)), 0); // left strip, full width
}

TEST(PaintEllipse, AnchorPlacesTheSpanAroundTheTurnedAngle)
{
    // Angles are in sixteenths of a degree, where 4320 is 270 degrees, six o'clock. Each expected
    // start counts back from 4320, which is angle 2880 plus 1440: centred gives 4320-24 (half the
    // span), ends-at gives 4320-48, and starts-at with offset 100 gives 4320-100.
    PaintEllipse arc(QRect(0, 0, 100, 100));
    arc.kind = PaintEllipse::Arc;
    arc.anchor = PaintEllipse::CentredOnAngle;
    arc.angle = 2880;
    arc.span = 48;
    EXPECT_EQ(arc.startAngle(), 4296); // 4296..4344: centred on six o'clock
    arc.anchor = PaintEllipse::EndsAtAngle;
    EXPECT_EQ(arc.startAngle(), 4272);
    arc.anchor = PaintEllipse::StartsAtAngle;
    arc.offset = 100;
    EXPECT_EQ(arc.startAngle(), 4220);
}

TEST(PaintPrimitives, LeaveThePainterAsTheyFoundIt)
{
    // The painter gets a distinctive pen, a patterned brush, a 17-pixel font and all three render
    // hints off. Any primitive that changed one of these without restoring it would fail the
    // comparisons at the end.
    QImage image = transparentImage(100, 100);
    QPainter painter(&image);
    const QPen pen(Qt::green, 3);
    const QBrush brush(Qt::blue, Qt::Dense4Pattern);
    QFont font;
    font.setPixelSize(17);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    PaintRoundedRect rounded;
    rounded.rect = QRect(1, 1, 20, 20);
    rounded.radius = 4;
    rounded.setPenWidth(2);
    rounded.pen.setStyle(Qt::SolidLine);
    rounded.draw(painter);
    PaintShadow shadow;
    shadow.rect = QRect(30, 30, 10, 10);
    shadow.alpha = 100;
    shadow.width = 5;
    shadow.draw(painter);
    PaintPixmap picture(solidPixmap(4, 4, Qt::red));
    picture.rect = QRect(50, 50, 10, 10);
    picture.draw(painter, 1.0f, true);
    PaintText text(QStringLiteral("a long text that must be shortened"));
    text.rect = QRect(0, 60, 40, 12);
    text.bold = true;
    text.elide = true;
    text.fitPixelSize = true;
    text.draw(painter, true);
    PaintPolygon polygon;
    polygon.polygon << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 10);
    polygon.color = Qt::yellow;
    polygon.draw(painter);
    PaintEllipse pie(QRect(70, 70, 20, 20));
    pie.kind = PaintEllipse::Pie;
    // A span of 1440 sixteenths is a quarter turn.
    pie.span = 1440;
    pie.draw(painter);

    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    EXPECT_EQ(painter.font(), font);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_FALSE(painter.testRenderHint(QPainter::TextAntialiasing));
    EXPECT_FALSE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
}
