/*
 * Checks RectAnchor and RectBetween in one table. Each moves, and optionally resizes, a target
 * rectangle given by pointer, either next to an anchor or inside the space between two rectangles.
 * Every case builds a record, sets its fields, calls one placement method and compares the target
 * with the expected rectangle. The cases include unknown alignments, null inputs, a negative
 * margin and centring that truncates.
 */
#include "uielements/kit/LayoutRecords.h"

#include <functional>

#include <gtest/gtest.h>

TEST(LayoutRecords, PlaceRectanglesByTheirRules)
{
    struct Case
    {
        const char *name;
        QRect start;
        std::function<void(QRect *)> place;
        QRect expected;
    };
    // Captures the parameters by value and picks the placement method through a member pointer, so
    // one helper serves placeBelow, placeLeft, placeAbove and placeRight.
    auto anchored
        = [](QRect anchor, int vGap, int hGap, bool inside, int alignment, void (RectAnchor::*op)()) {
              return [=](QRect *target) {
                  RectAnchor record;
                  record.target = target;
                  record.anchor = anchor;
                  record.vGap = vGap;
                  record.hGap = hGap;
                  record.inside = inside;
                  record.alignment = alignment;
                  (record.*op)();
              };
          };
    // QRect corners are inclusive: x 10..109 and y 20..69, a 100 x 50 anchor.
    const QRect anchor(QPoint(10, 20), QPoint(109, 69));
    const QRect tall(QPoint(0, 0), QPoint(49, 100));
    // First case traced: below with vGap 5 puts the top at 69 + 1 + 5 = 75, and hGap 2 puts the
    // left at 12. The 30 x 8 size gives (41, 82). For the left case, tall's bottom is 100, so
    // bottom alignment ends the target at 99. The inside-right case: right = 109 - 3 = 106, top =
    // 20 + (50 - 5) / 2 = 42.
    const Case cases[] = {
        {"below, left aligned with gaps", QRect(0, 0, 30, 8),
         anchored(anchor, 5, 2, false, Qt::AlignLeft, &RectAnchor::placeBelow),
         QRect(QPoint(12, 75), QPoint(41, 82))},
        {"left of it, bottom aligned ends one row above the anchor's bottom", QRect(0, 0, 20, 10),
         anchored(tall, 0, 0, false, Qt::AlignBottom, &RectAnchor::placeLeft),
         QRect(QPoint(-20, 90), QPoint(-1, 99))},
        {"below, right aligned: right edges meet", QRect(0, 0, 30, 8),
         anchored(anchor, 0, 0, false, Qt::AlignRight, &RectAnchor::placeBelow),
         QRect(QPoint(80, 70), QPoint(109, 77))},
        {"unknown alignment puts the left at 0", QRect(50, 50, 30, 8),
         anchored(anchor, 0, 0, false, Qt::AlignHCenter, &RectAnchor::placeAbove),
         QRect(QPoint(0, 12), QPoint(29, 19))},
        {"unknown alignment puts the top at 0", QRect(50, 50, 30, 8),
         anchored(anchor, 0, 0, false, Qt::AlignLeft, &RectAnchor::placeRight),
         QRect(QPoint(110, 0), QPoint(139, 7))},
        {"inside at the right, centred", QRect(0, 0, 5, 5),
         anchored(anchor, 0, 3, true, Qt::AlignCenter, &RectAnchor::placeRight),
         QRect(QPoint(102, 42), QPoint(106, 46))},
        {"null anchor leaves the target", QRect(7, 8, 9, 10),
         [](QRect *target) {
             // A default QRect anchor is null, so the target stays as it was even with both
             // size-from-anchor flags set.
             RectAnchor record;
             record.target = target;
             record.widthFromAnchor = record.heightFromAnchor = true;
             record.alignment = Qt::AlignLeft;
             record.placeBelow();
         },
         QRect(7, 8, 9, 10)},
        {"between two side by side, filling the width", QRect(0, 0, 1, 10),
         [](QRect *target) {
             // The gap runs from a's right edge 99 up to just before b's left edge 200. fillWidth
             // stretches the target over x 99..199 and keeps its height of 10 at top 0.
             RectBetween record;
             record.target = target;
             record.a = QRect(QPoint(0, 0), QPoint(99, 49));
             record.b = QRect(QPoint(200, 0), QPoint(299, 49));
             record.fillWidth = true;
             record.hAlignment = Qt::AlignLeft;
             record.vAlignment = Qt::AlignTop;
             record.place();
         },
         QRect(QPoint(99, 0), QPoint(199, 9))},
        {"between with a negative margin fills beyond the gap", QRect(0, 0, 10, 1),
         [](QRect *target) {
             // The vertical gap is y 49..99. A vMargin of -10 widens it by 10 rows each way, to
             // 39..109.
             RectBetween record;
             record.target = target;
             record.a = QRect(QPoint(0, 0), QPoint(49, 49));
             record.b = QRect(QPoint(0, 100), QPoint(49, 149));
             record.fillHeight = true;
             record.vMargin = -10;
             record.vAlignment = Qt::AlignTop;
             record.hAlignment = Qt::AlignLeft;
             record.place();
         },
         QRect(QPoint(0, 39), QPoint(9, 109))},
        {"centring an odd width truncates", QRect(0, 0, 5, 1),
         [](QRect *target) {
             // Centring a width of 5 between x 0 and x 10 leaves a half pixel, which is truncated,
             // so the target lands at x 3..7.
             RectBetween record;
             record.target = target;
             record.a = QRect(QPoint(-10, 0), QPoint(0, 0));
             record.b = QRect(QPoint(10, 0), QPoint(20, 0));
             record.hAlignment = Qt::AlignCenter;
             record.vAlignment = Qt::AlignTop;
             record.place();
         },
         QRect(3, 0, 5, 1)},
        {"between with a null rectangle leaves the target", QRect(1, 2, 3, 4),
         [](QRect *target) {
             // b stays a default, null QRect, so nothing moves despite both fill flags.
             RectBetween record;
             record.target = target;
             record.a = QRect(0, 0, 10, 10);
             record.fillWidth = record.fillHeight = true;
             record.place();
         },
         QRect(1, 2, 3, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy of the start rectangle.
        QRect target = c.start;
        c.place(&target);
        EXPECT_EQ(target, c.expected);
    }
}
