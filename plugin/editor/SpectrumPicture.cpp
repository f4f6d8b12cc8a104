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
} // namespace

void ColumnPieces::build (const std::vector<juce::Line<float>>& segments, int numColumns)
{
    pieces.clear();
    columns = juce::jmax (0, numColumns);
    const auto add = [this] (int column, float width, float ya, float yb, float direction) {
        pieces.push_back ({ column, width, ya, yb, direction });
    };

    for (const auto& segment : segments)
    {
        if (!isUsable (segment))
            continue;
        auto x0 = segment.getStartX(), y0 = segment.getStartY();
        auto x1 = segment.getEndX(), y1 = segment.getEndY();
        if (x0 == x1)
        {
            if (const auto column = floorToInt (x0); column >= 0 && column < columns)
                add (column, 0.0f, y0, y1, 0.0f);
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
        const auto lastColumn = juce::jmin (columns - 1, -floorToInt (-x1) - 1);
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            const auto xa = juce::jmax (x0, (float)column);
            const auto xb = juce::jmin (x1, (float)(column + 1));
            if (xb > xa)
                add (column, xb - xa, y0 + (xa - x0) * slope, y0 + (xb - x0) * slope, direction);
        }
    }

    // Grouped by column, in the order they came (a counting sort).
    starts.assign ((size_t)columns + 1, 0);
    for (const auto& piece : pieces)
        ++starts[(size_t)piece.column + 1];
    for (size_t column = 1; column < starts.size(); ++column)
        starts[column] += starts[column - 1];
    grouped.resize (pieces.size());
    next.assign (starts.begin(), starts.end() - 1);
    for (const auto& piece : pieces)
        grouped[(size_t)next[(size_t)piece.column]++] = piece;
}

void CoverageColumns::clear (int numColumns)
{
    bands.assign ((size_t)juce::jmax (0, numColumns), Band {});
    values.clear();
}

void CoverageColumns::fillArea (const ColumnPieces& outline, int height)
{
    clear (outline.getNumColumns());
    if (height <= 0)
        return;
    // Whole-height working rows, zero between columns: each column clears only the rows it used.
    area.resize ((size_t)height, 0.0f);
    carry.resize ((size_t)height + 1, 0.0f);

    // Rows above the plot are as good as its top row for what lies below them, and rows below it are not kept.
    const auto bottom = (float)height;
    for (int column = 0; column < outline.getNumColumns(); ++column)
    {
        auto& band = bands[(size_t)column];
        band.offset = (int)values.size();
        auto firstRow = INT_MAX, lastRow = -1;

        // Signed area, as a scanline renderer keeps it: each piece adds the part of its row below it to that
        // row, and its whole width to every row beneath (carried down). A piece running left takes away what
        // one running right added, so only the inside of the outline stays covered.
        for (const auto* piece = outline.begin (column); piece != outline.end (column); ++piece)
        {
            if (piece->direction == 0.0f || juce::jmin (piece->yStart, piece->yEnd) >= bottom)
                continue;
            const auto top = juce::jlimit (0.0f, bottom, juce::jmin (piece->yStart, piece->yEnd));
            const auto low = juce::jlimit (0.0f, bottom, juce::jmax (piece->yStart, piece->yEnd));
            const auto firstPieceRow = floorToInt (top);
            const auto lastPieceRow = juce::jmin (height - 1, floorToInt (low));
            firstRow = juce::jmin (firstRow, firstPieceRow);
            lastRow = juce::jmax (lastRow, lastPieceRow);
            for (int row = firstPieceRow; row <= lastPieceRow; ++row)
            {
                const auto from = juce::jmax (top, (float)row);
                const auto to = juce::jmin (low, (float)(row + 1));
                const auto share = low > top ? piece->width * (to - from) / (low - top) : piece->width;
                area[(size_t)row] += piece->direction * share * ((float)(row + 1) - 0.5f * (from + to));
                carry[(size_t)row + 1] += piece->direction * share;
            }
        }
        if (firstRow > lastRow)
            continue;

        band.begin = firstRow;
        band.end = lastRow + 1;
        auto carried = 0.0f;
        for (int row = band.begin; row < band.end; ++row)
        {
            carried += carry[(size_t)row];
            values.push_back (coverageByte (area[(size_t)row] + carried));
            area[(size_t)row] = carry[(size_t)row] = 0.0f;
        }
        band.below = coverageByte (carried + carry[(size_t)band.end]);
        carry[(size_t)band.end] = 0.0f;
    }
}

void CoverageColumns::strokeLines (const ColumnPieces& lines, int height)
{
    clear (lines.getNumColumns());
    if (height <= 0)
        return;
    area.resize ((size_t)height, 0.0f);

    for (int column = 0; column < lines.getNumColumns(); ++column)
    {
        auto& band = bands[(size_t)column];
        band.offset = (int)values.size();
        auto firstRow = INT_MAX, lastRow = -1;

        // A line one pixel wide covers as much of its column as the piece is long. That area is spread evenly
        // over the rows the piece spans, half a pixel beyond each end: a flat piece fills one row's height, a
        // steep one its whole run, a diagonal one about 0.7 of each row. Where pieces overlap, the column is
        // simply full.
        for (const auto* piece = lines.begin (column); piece != lines.end (column); ++piece)
        {
            const auto top = juce::jmin (piece->yStart, piece->yEnd) - 0.5f;
            const auto low = juce::jmax (piece->yStart, piece->yEnd) + 0.5f;
            if (low <= 0.0f || top >= (float)height)
                continue;
            const auto firstPieceRow = juce::jmax (0, floorToInt (top));
            const auto lastPieceRow = juce::jmin (height - 1, floorToInt (low));
            firstRow = juce::jmin (firstRow, firstPieceRow);
            lastRow = juce::jmax (lastRow, lastPieceRow);
            const auto rise = low - top - 1.0f;
            const auto density = std::sqrt (piece->width * piece->width + rise * rise) / (rise + 1.0f);
            for (int row = firstPieceRow; row <= lastPieceRow; ++row)
                area[(size_t)row] += density * (juce::jmin (low, (float)(row + 1)) - juce::jmax (top, (float)row));
        }
        if (firstRow > lastRow)
            continue;

        band.begin = firstRow;
        band.end = lastRow + 1;
        for (int row = band.begin; row < band.end; ++row)
        {
            values.push_back (coverageByte (juce::jmin (area[(size_t)row], 1.0f)));
            area[(size_t)row] = 0.0f;
        }
    }
}

SpectrumPicture::SpectrumPicture (const Colours& layerColours)
{
    const juce::Colour layers[] = { layerColours.ghostFill, layerColours.ghostOutline, layerColours.levelFill,
                                    layerColours.levelOutline, layerColours.peakOutline };
    for (size_t layer = 0; layer < numLayers; ++layer)
    {
        const auto alpha = layers[layer].getFloatAlpha() / 255.0f;
        for (int coverage = 0; coverage < 256; ++coverage)
            keptShares[layer][(size_t)coverage] = 1.0f - alpha * (float)coverage;

        if (layer == 0 || layers[layer].withAlpha (1.0f) != layers[layer - 1].withAlpha (1.0f))
            layerGroups.push_back ({ (int)layer, (int)layer + 1, (float)layers[layer].getRed(),
                                     (float)layers[layer].getGreen(), (float)layers[layer].getBlue() });
        else
            layerGroups.back().endLayer = (int)layer + 1;
    }
    keptByGroup.resize (layerGroups.size());
}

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
    for (auto& shares : keptByGroup)
        shares.assign ((size_t)plot.getHeight(), 1.0f);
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
    pieces.build (segments, width);
    spare.fill.fillArea (pieces, height);
    spare.outline.strokeLines (pieces, height);
    std::swap (peak, previousPeak);
    if (peakPath != nullptr)
    {
        flatten (*peakPath, segments);
        pieces.build (segments, width);
        peak.strokeLines (pieces, height);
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
    const CoverageColumns* const coverages[numLayers]
        = { &level.fill, &level.outline, &spare.fill, &spare.outline, &peak };

    // Layers of one colour blend as one: each keeps a share of what lies below (1 - alpha x coverage), so
    // together they keep the product of those shares and add their colour in the rest. The shares are
    // gathered layer by layer over the rows each one covers, then every row is blended once per group.
    for (size_t group = 0; group < layerGroups.size(); ++group)
    {
        auto* shares = keptByGroup[group].data();
        std::fill (shares + beginRow, shares + endRow, 1.0f);
        for (auto layer = layerGroups[group].firstLayer; layer < layerGroups[group].endLayer; ++layer)
        {
            const auto& coverage = *coverages[layer];
            const auto& band = coverage.band (column);
            const auto& keeps = keptShares[(size_t)layer];
            const auto ownEnd = juce::jmin (endRow, band.end);
            for (int row = juce::jmax (beginRow, band.begin); row < ownEnd; ++row)
                shares[row] *= keeps[coverage.bandValue (band, row)];
            if (band.below != 0)
                for (int row = juce::jmax (beginRow, band.end); row < endRow; ++row)
                    shares[row] *= keeps[band.below];
        }
    }

    const auto x = plot.getX() + column;
    for (int row = beginRow; row < endRow; ++row)
    {
        const auto* source = gridPixels.getPixelPointer (x, plot.getY() + row);
        auto red = (float)source[juce::PixelRGB::indexR], green = (float)source[juce::PixelRGB::indexG],
             blue = (float)source[juce::PixelRGB::indexB];
        for (size_t group = 0; group < layerGroups.size(); ++group)
        {
            const auto share = keptByGroup[group][(size_t)row];
            const auto& colour = layerGroups[group];
            red = colour.red + (red - colour.red) * share;
            green = colour.green + (green - colour.green) * share;
            blue = colour.blue + (blue - colour.blue) * share;
        }
        auto* target = pixels.getPixelPointer (x, plot.getY() + row);
        target[juce::PixelRGB::indexR] = (uint8_t)(red + 0.5f);
        target[juce::PixelRGB::indexG] = (uint8_t)(green + 0.5f);
        target[juce::PixelRGB::indexB] = (uint8_t)(blue + 0.5f);
    }
}
