#pragma once

// What a shown window keeps against a fresh full paint of it: partial repaints with wrong
// rectangles leave stale pieces in the window's pixels (read back with QScreen::grabWindow) that
// a one-shot screenshot never shows.

#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace livewindow {

// Pixels whose channels differ by more than `tolerance` (anti-aliasing); -1 when the sizes differ.
inline int differingPixels(const QImage &a, const QImage &b, int tolerance = 0)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return differing;
}

// The shown window's pixels against a fresh full paint, within `area` when one is given.
inline int stalePixels(QWidget &window, int tolerance = 0, QRect area = QRect())
{
    QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    QImage fresh = window.grab().toImage();
    if (!area.isNull()) {
        shown = shown.copy(area);
        fresh = fresh.copy(area);
    }
    return differingPixels(shown, fresh, tolerance);
}

} // namespace livewindow
