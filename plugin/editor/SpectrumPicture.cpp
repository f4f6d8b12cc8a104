#include "editor/SpectrumPicture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace
{
// std::floor is a library call on the baseline instruction set, and this runs for every piece of every frame.
inline int floorToInt (float value)
{
    const auto truncated = (int)value;
    return truncated - (value < (float)truncated ? 1 : 0);
}

uint8_t coverageByte (float coverage)
{
    return (uint8_t)juce::jlimit (0, 255, (int)(std::abs (coverage) * 255.0f + 0.5f));
}

// Finite and small enough to convert to pixel indices; anything else is left out of the picture.
bool isUsable (const juce::Line<float>& line)
{
    constexpr auto limit = 1.0e6f;
    for (const auto value : { line.getStartX(), line.getStartY(), line.getEndX(), line.getEndY() })
        if (!(std::abs (value) < limit))
            return false;
    return true;
}

// Calls visit (column, width, yStart, yEnd, direction) for the part of each segment within each pixel column.
// A vertical segment is one piece of no width in its column; direction is +1 where the segment runs right.
template <typename Visit>
void forEachColumnPiece (const std::vector<juce::Line<float>>& segments, int numColumns, Visit&& visit)
{
    for (const auto& segment : segments)
    {
        if (!isUsable (segment))
            continue;
        auto x0 = segment.getStartX(), y0 = segment.getStartY();
        auto x1 = segment.getEndX(), y1 = segment.getEndY();
        if (x0 == x1)
        {
            if (const auto column = floorToInt (x0); column >= 0 && column < numColumns)
                visit (column, 0.0f, y0, y1, 0.0f);
            continue;
        }
        const auto direction = x1 > x0 ? 1.0f : -1.0f;
        if (x0 > x1)
        {
            std::swap (x0, x1);
            std::swap (y0, y1);
        }
        const auto slope = (y1 - y0) / (x1 - x0);
        const auto firstColumn = juce::jmax (0, floorToInt (x0));
        const auto lastColumn = juce::jmin (numColumns - 1, -floorToInt (-x1) - 1);
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            const auto xa = juce::jmax (x0, (float)column);
            const auto xb = juce::jmin (x1, (float)(column + 1));
            if (xb > xa)
                visit (column, xb - xa, y0 + (xa - x0) * slope, y0 + (xb - x0) * slope, direction);
        }
    }
}

// The rows [first, last] a piece of a one-pixel line touches in its column: half a pixel beyond its ends.
bool lineRows (float ya, float yb, int height, int& first, int& last)
{
    const auto top = juce::jmin (ya, yb) - 0.5f, bottom = juce::jmax (ya, yb) + 0.5f;
    if (bottom <= 0.0f || top >= (float)height)
        return false;
    first = juce::jmax (0, floorToInt (top));
    last = juce::jmin (height - 1, floorToInt (bottom));
    return first <= last;
}
} // namespace

void CoverageColumns::clear (int numColumns)
{
    bands.assign ((size_t)juce::jmax (0, numColumns), Band {});
    values.clear();
}

void CoverageColumns::allocateBands (const std::vector<int>& first, const std::vector<int>& last, int height)
{
    int offset = 0;
    for (size_t column = 0; column < bands.size(); ++column)
    {
        auto& band = bands[column];
        band = {};
        band.offset = offset;
        if (first[column] <= last[column])
        {
            band.begin = juce::jlimit (0, height, first[column]);
            band.end = juce::jlimit (band.begin, height, last[column] + 1);
            offset += band.end - band.begin;
        }
    }
    values.assign ((size_t)offset, 0);
}

void CoverageColumns::fillArea (const std::vector<juce::Line<float>>& outline, int numColumns, int height)
{
    clear (numColumns);
    if (numColumns <= 0 || height <= 0)
        return;

    // Rows above the plot are as good as its top row for what lies below them, and rows below it are not kept.
    const auto bottom = (float)height;
    const auto forEachPiece = [&outline, numColumns, bottom] (auto&& visit)
    {
        forEachColumnPiece (outline, numColumns,
                            [&visit, bottom] (int column, float width, float ya, float yb, float direction)
                            {
                                if (direction != 0.0f && juce::jmin (ya, yb) < bottom)
                                    visit (column, width, juce::jlimit (0.0f, bottom, ya),
                                           juce::jlimit (0.0f, bottom, yb), direction);
                            });
    };

    firstRow.assign ((size_t)numColumns, INT_MAX);
    lastRow.assign ((size_t)numColumns, -1);
    forEachPiece (
        [this, height] (int column, float, float ya, float yb, float)
        {
            auto& first = firstRow[(size_t)column];
            auto& last = lastRow[(size_t)column];
            first = juce::jmin (first, floorToInt (juce::jmin (ya, yb)));
            last = juce::jmax (last, juce::jmin (height - 1, floorToInt (juce::jmax (ya, yb))));
        });
    allocateBands (firstRow, lastRow, height);

    // Signed area, as a scanline renderer keeps it: each piece adds the part of its row below it to that row,
    // and its whole width to every row beneath (carried down). A piece running left takes away what one
    // running right added, so only the inside of the outline stays covered.
    area.assign (values.size(), 0.0f);
    carry.assign (values.size() + bands.size(), 0.0f);
    forEachPiece (
        [this, height] (int column, float width, float ya, float yb, float direction)
        {
            const auto& band = bands[(size_t)column];
            auto* rowArea = area.data() + band.offset - band.begin;
            auto* rowCarry = carry.data() + band.offset + column - band.begin;
            const auto top = juce::jmin (ya, yb), bottom = juce::jmax (ya, yb);
            const auto lastPieceRow = juce::jmin (height - 1, floorToInt (bottom));
            for (int row = floorToInt (top); row <= lastPieceRow; ++row)
            {
                const auto from = juce::jmax (top, (float)row);
                const auto to = juce::jmin (bottom, (float)(row + 1));
                const auto share = bottom > top ? width * (to - from) / (bottom - top) : width;
                rowArea[row] += direction * share * ((float)(row + 1) - 0.5f * (from + to));
                rowCarry[row + 1] += direction * share;
            }
        });

    for (size_t column = 0; column < bands.size(); ++column)
    {
        auto& band = bands[column];
        const auto* rowCarry = carry.data() + band.offset + (int)column;
        auto carried = 0.0f;
        for (int row = band.begin; row < band.end; ++row)
        {
            const auto index = band.offset + row - band.begin;
            carried += rowCarry[row - band.begin];
            values[(size_t)index] = coverageByte (area[(size_t)index] + carried);
        }
        band.below = coverageByte (carried + rowCarry[band.end - band.begin]);
    }
}

void CoverageColumns::strokeLines (const std::vector<juce::Line<float>>& lines, int numColumns, int height)
{
    clear (numColumns);
    if (numColumns <= 0 || height <= 0)
        return;

    firstRow.assign ((size_t)numColumns, INT_MAX);
    lastRow.assign ((size_t)numColumns, -1);
    forEachColumnPiece (lines, numColumns,
                        [this, height] (int column, float, float ya, float yb, float)
                        {
                            int first = 0, last = 0;
                            if (!lineRows (ya, yb, height, first, last))
                                return;
                            firstRow[(size_t)column] = juce::jmin (firstRow[(size_t)column], first);
                            lastRow[(size_t)column] = juce::jmax (lastRow[(size_t)column], last);
                        });
    allocateBands (firstRow, lastRow, height);

    // A line one pixel wide covers as much of its column as the piece is long. That area is spread evenly over
    // the rows the piece spans, half a pixel beyond each end: a flat piece fills one row's height, a steep one
    // its whole run, a diagonal one about 0.7 of each row. Where pieces overlap, the column is simply full.
    area.assign (values.size(), 0.0f);
    forEachColumnPiece (lines, numColumns,
                        [this, height] (int column, float width, float ya, float yb, float)
                        {
                            int first = 0, last = 0;
                            if (!lineRows (ya, yb, height, first, last))
                                return;
                            const auto rise = std::abs (yb - ya);
                            const auto density = std::sqrt (width * width + rise * rise) / (rise + 1.0f);
                            const auto top = juce::jmin (ya, yb) - 0.5f, bottom = juce::jmax (ya, yb) + 0.5f;
                            const auto& band = bands[(size_t)column];
                            auto* rowArea = area.data() + band.offset - band.begin;
                            for (int row = first; row <= last; ++row)
                            {
                                const auto overlap
                                    = juce::jmin (bottom, (float)(row + 1)) - juce::jmax (top, (float)row);
                                rowArea[row] += density * overlap;
                            }
                        });
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = coverageByte (juce::jmin (area[i], 1.0f));
}

SpectrumPicture::SpectrumPicture (const Colours& layerColours) : colours (layerColours) { }

void SpectrumPicture::reset (const juce::Image& gridPicture, juce::Rectangle<int> plotArea)
{
    grid = gridPicture.convertedToFormat (juce::Image::RGB);
    picture = grid.createCopy();
    plot = plotArea.getIntersection (grid.getBounds());
    for (auto* shape : { &ghost, &level, &spare })
    {
        shape->fill.clear (plot.getWidth());
        shape->outline.clear (plot.getWidth());
    }
    peak.clear (plot.getWidth());
    previousPeak.clear (plot.getWidth());
    for (auto* channel : { &red, &green, &blue })
        channel->assign ((size_t)plot.getHeight(), 0.0f);
}

void SpectrumPicture::flatten (const juce::Path& path, std::vector<juce::Line<float>>& lines)
{
    // Curves become as many straight pieces as keep them within a tenth of a pixel of the curve: the small
    // rounded corners between close points need one or two, where the general flattener makes several.
    constexpr auto tolerance = 0.1f;
    lines.clear();
    juce::Point<float> current, subPathStart;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            current = subPathStart = { it.x1, it.y1 };
            break;
        case juce::Path::Iterator::lineTo:
            lines.emplace_back (current, juce::Point<float> (it.x1, it.y1));
            current = { it.x1, it.y1 };
            break;
        case juce::Path::Iterator::quadraticTo:
        case juce::Path::Iterator::cubicTo:
        {
            const auto cubic = it.elementType == juce::Path::Iterator::cubicTo;
            const juce::Point<float> c1 (it.x1, it.y1), c2 (it.x2, it.y2),
                end = cubic ? juce::Point<float> (it.x3, it.y3) : c2;
            // How far the curve strays from its chord bounds the pieces it needs.
            const auto bend = cubic ? juce::jmax ((current - c1 * 2.0f + c2).getDistanceFromOrigin(),
                                                  (c1 - c2 * 2.0f + end).getDistanceFromOrigin())
                                    : (current - c1 * 2.0f + end).getDistanceFromOrigin() * 0.25f;
            const auto pieces = juce::jlimit (1, 64, (int)std::ceil (std::sqrt (bend / tolerance)));
            const auto start = current;
            for (int i = 1; i <= pieces; ++i)
            {
                const auto t = (float)i / (float)pieces, u = 1.0f - t;
                const auto next = i == pieces ? end
                    : cubic
                    ? start * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + end * (t * t * t)
                    : start * (u * u) + c1 * (2.0f * u * t) + end * (t * t);
                lines.emplace_back (current, next);
                current = next;
            }
            break;
        }
        case juce::Path::Iterator::closePath:
            if (current != subPathStart)
                lines.emplace_back (current, subPathStart);
            current = subPathStart;
            break;
        }
    }
}

namespace
{
struct RowRange
{
    int begin = 0, end = 0;
};

// The rows of a column whose coverage differs between two drawings of a layer.
RowRange changedRows (const CoverageColumns& before, const CoverageColumns& after, int column, int height)
{
    const auto& a = before.band (column);
    const auto& b = after.band (column);
    RowRange rows { INT_MAX, 0 };
    for (const auto* band : { &a, &b })
        if (band->end > band->begin)
            rows = { juce::jmin (rows.begin, band->begin), juce::jmax (rows.end, band->end) };
    if (a.below != b.below)
        rows = { juce::jmin (rows.begin, juce::jmax (a.end, b.end)), height };
    while (rows.begin < rows.end && before.at (column, rows.begin) == after.at (column, rows.begin))
        ++rows.begin;
    while (rows.end > rows.begin && before.at (column, rows.end - 1) == after.at (column, rows.end - 1))
        --rows.end;
    return rows.end > rows.begin ? rows : RowRange {};
}
} // namespace

juce::RectangleList<int> SpectrumPicture::update (const juce::Path& levelPath, const juce::Path* peakPath)
{
    juce::RectangleList<int> changed;
    const auto width = plot.getWidth(), height = plot.getHeight();
    if (width <= 0 || height <= 0)
        return changed;

    // The new level is drawn into the spare shape, the new peak over the previous one's storage.
    flatten (levelPath, segments);
    spare.fill.fillArea (segments, width, height);
    spare.outline.strokeLines (segments, width, height);
    std::swap (peak, previousPeak);
    if (peakPath != nullptr)
    {
        flatten (*peakPath, segments);
        peak.strokeLines (segments, width, height);
    }
    else
    {
        peak.clear (width);
    }

    juce::Image::BitmapData gridPixels (grid, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
    for (int stripStart = 0; stripStart < width; stripStart += stripWidth)
    {
        const auto stripEnd = juce::jmin (width, stripStart + stripWidth);
        auto top = INT_MAX, bottom = 0;
        for (int column = stripStart; column < stripEnd; ++column)
        {
            // Each layer as it was and as it becomes: the level so far turns into the ghost.
            std::array<RowRange, 5> ranges { changedRows (ghost.fill, level.fill, column, height),
                                             changedRows (ghost.outline, level.outline, column, height),
                                             changedRows (level.fill, spare.fill, column, height),
                                             changedRows (level.outline, spare.outline, column, height),
                                             changedRows (previousPeak, peak, column, height) };
            std::sort (ranges.begin(), ranges.end(),
                       [] (const RowRange& a, const RowRange& b) { return a.begin < b.begin; });
            RowRange run;
            for (const auto& range : ranges)
            {
                if (range.end <= range.begin)
                    continue;
                if (run.end > run.begin && range.begin > run.end)
                {
                    drawColumnRows (gridPixels, pixels, column, run.begin, run.end);
                    run = {};
                }
                run = run.end > run.begin ? RowRange { run.begin, juce::jmax (run.end, range.end) } : range;
                top = juce::jmin (top, range.begin);
                bottom = juce::jmax (bottom, range.end);
            }
            if (run.end > run.begin)
                drawColumnRows (gridPixels, pixels, column, run.begin, run.end);
        }
        if (bottom > top)
            changed.addWithoutMerging (
                { plot.getX() + stripStart, plot.getY() + top, stripEnd - stripStart, bottom - top });
    }
    std::swap (ghost, level);
    std::swap (level, spare);
    return changed;
}

void SpectrumPicture::drawColumnRows (const juce::Image::BitmapData& gridPixels, juce::Image::BitmapData& pixels,
                                      int column, int beginRow, int endRow)
{
    // Drawn before the shapes move on: the level so far is the new ghost, the spare the new level.
    const std::pair<const CoverageColumns*, juce::Colour> layers[] = { { &level.fill, colours.ghostFill },
                                                                       { &level.outline, colours.ghostOutline },
                                                                       { &spare.fill, colours.levelFill },
                                                                       { &spare.outline, colours.levelOutline },
                                                                       { &peak, colours.peakOutline } };
    const auto x = plot.getX() + column;
    for (int row = beginRow; row < endRow; ++row)
    {
        const auto* source = gridPixels.getPixelPointer (x, plot.getY() + row);
        red[(size_t)row] = source[juce::PixelRGB::indexR];
        green[(size_t)row] = source[juce::PixelRGB::indexG];
        blue[(size_t)row] = source[juce::PixelRGB::indexB];
    }

    const auto blendRows = [this] (int from, int to, juce::Colour colour, auto coverageAt)
    {
        const auto r = (float)colour.getRed(), g = (float)colour.getGreen(), b = (float)colour.getBlue();
        const auto alpha = colour.getFloatAlpha() * (1.0f / 255.0f);
        for (int row = from; row < to; ++row)
        {
            const auto amount = alpha * (float)coverageAt (row);
            red[(size_t)row] += (r - red[(size_t)row]) * amount;
            green[(size_t)row] += (g - green[(size_t)row]) * amount;
            blue[(size_t)row] += (b - blue[(size_t)row]) * amount;
        }
    };
    for (const auto& [coverage, colour] : layers)
    {
        const auto& band = coverage->band (column);
        blendRows (juce::jmax (beginRow, band.begin), juce::jmin (endRow, band.end), colour,
                   [coverage, &band] (int row) { return coverage->bandValue (band, row); });
        if (band.below != 0)
            blendRows (juce::jmax (beginRow, band.end), endRow, colour, [&band] (int) { return band.below; });
    }

    for (int row = beginRow; row < endRow; ++row)
    {
        auto* target = pixels.getPixelPointer (x, plot.getY() + row);
        target[juce::PixelRGB::indexR] = (uint8_t)(red[(size_t)row] + 0.5f);
        target[juce::PixelRGB::indexG] = (uint8_t)(green[(size_t)row] + 0.5f);
        target[juce::PixelRGB::indexB] = (uint8_t)(blue[(size_t)row] + 0.5f);
    }
}
