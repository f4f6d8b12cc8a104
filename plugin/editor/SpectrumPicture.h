#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// A segment's part within one pixel column: its width there and its height at both sides; direction is +1
// where the segment runs right, -1 where it runs left, 0 for a vertical one (no width).
struct ColumnPiece
{
    int column;
    float width, yStart, yEnd, direction;
};

// Segments cut into column pieces, grouped by column. Kept between frames, so cutting allocates nothing once
// the sizes have settled.
class ColumnPieces
{
public:
    // Segments are in pixels; points that are not finite or lie absurdly far away are left out.
    void build (const std::vector<juce::Line<float>>& segments, int numColumns);

    int getNumColumns() const { return columns; }
    const ColumnPiece* begin (int column) const { return grouped.data() + starts[(size_t)column]; }
    const ColumnPiece* end (int column) const { return grouped.data() + starts[(size_t)column + 1]; }

private:
    int columns = 0;
    std::vector<ColumnPiece> pieces, grouped;
    std::vector<int> starts, next;
};

// How much of each pixel a shape covers (0 to 255), kept as one band of rows per pixel column: rows above the
// band are uncovered, rows below it all have the same coverage (the inside of a filled area, or nothing for a
// line). The spectrum's shapes are tall and thin in every column, so this stays small.
class CoverageColumns
{
public:
    struct Band
    {
        int begin = 0, end = 0; // rows with their own coverage
        int offset = 0; // where their values start
        uint8_t below = 0; // the coverage of every row from `end` down
    };

    void clear (int numColumns);
    int getNumColumns() const { return (int)bands.size(); }
    const Band& band (int column) const { return bands[(size_t)column]; }
    // The coverage of the band's row `row` of a column, for rows within its band.
    uint8_t bandValue (const Band& band, int row) const { return values[(size_t)(band.offset + row - band.begin)]; }

    uint8_t at (int column, int row) const
    {
        const auto& b = bands[(size_t)column];
        if (row < b.begin)
            return 0;
        return row < b.end ? values[(size_t)(b.offset + row - b.begin)] : b.below;
    }

    // The inside of a closed outline (non-zero winding), with exact area coverage at its edges; `height` rows
    // from the top are kept.
    void fillArea (const ColumnPieces& outline, int height);
    // A line one pixel wide along every piece, its coverage spread over the rows each piece spans.
    void strokeLines (const ColumnPieces& lines, int height);

private:
    std::vector<Band> bands;
    std::vector<uint8_t> values;
    // Working rows for one column at a time, the plot's height, zero between columns and kept between frames.
    std::vector<float> area, carry;
};

// The spectrum's plot drawn by hand into an RGB picture, at the display's pixels: a grid drawn once per size,
// then over it the previous frame's level as a ghost (area and outline), the new level (area and outline) and
// the peak hold's outline. Drawing the layers column by column is a few times cheaper than the general path
// renderer, and only the rows where some layer changed are drawn again, so the caller repaints just those.
class SpectrumPicture
{
public:
    struct Colours
    {
        juce::Colour ghostFill, ghostOutline, levelFill, levelOutline, peakOutline;
    };
    static constexpr int stripWidth = 32;

    explicit SpectrumPicture (const Colours&);

    // Starts again from the grid (RGB): the picture becomes the grid and every layer is forgotten. The layers
    // are drawn within `plot`, whose top left corner is their origin.
    void reset (const juce::Image& grid, juce::Rectangle<int> plot);

    // Draws the next frame: `level` becomes the level layers, the level layers so far the ghost; `peak` is the
    // peak hold's outline, or null when there is none. Paths are closed outlines in plot pixels. Returns the
    // picture's areas that changed, as column strips `stripWidth` pixels wide.
    juce::RectangleList<int> update (const juce::Path& level, const juce::Path* peak);

    const juce::Image& getImage() const { return picture; }
    juce::Rectangle<int> getPlot() const { return plot; }

private:
    struct Shape
    {
        CoverageColumns fill, outline;
    };

    void drawColumnRows (const juce::Image::BitmapData& gridPixels, juce::Image::BitmapData& pixels, int column,
                         int beginRow, int endRow);
    static void flatten (const juce::Path&, std::vector<juce::Line<float>>&);

    // Consecutive layers of the same colour, drawn together.
    struct LayerGroup
    {
        int firstLayer, endLayer;
        float red, green, blue;
    };
    static constexpr size_t numLayers = 5;

    std::array<std::array<float, 256>, numLayers> keptShares {}; // per layer and coverage: what stays below
    std::vector<LayerGroup> layerGroups;
    std::vector<std::vector<float>> keptByGroup; // per group and row of the column being drawn: the share kept
    juce::Image grid, picture;
    juce::Rectangle<int> plot;
    Shape ghost, level, spare;
    CoverageColumns peak, previousPeak;
    std::vector<juce::Line<float>> segments;
    ColumnPieces pieces;
};
