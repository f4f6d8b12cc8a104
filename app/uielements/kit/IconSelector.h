#pragma once

// A column of picture entries, each standing for an unsigned value, in a rounded frame with the
// current entry highlighted. A click steps to the next entry (wrapping), the wheel to the next
// or previous one; every change of the current entry emits its value.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

struct IconSelectorProperties : ColorStyle
{
    int border = 5; // inset of the frame from the selector square
    int scaleThickness = 2; // pen width of the frame
    int textSize = 12;
    QString caption;
    int radius = 5;
};

class IconSelector : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, border, Border)
    QUILLON_KIT_PROPERTY(int, scaleThickness, ScaleThickness)
    QUILLON_KIT_PROPERTY(int, textSize, TextSize)
    QUILLON_KIT_PROPERTY(QString, caption, Caption)
    QUILLON_KIT_PROPERTY(int, radius, Radius)

public:
    struct Entry
    {
        QRect rect; // the entry's row inside the frame, set by the layout
        uint value = 0;
        std::unique_ptr<QPixmap> pixmap; // may be null
    };

    explicit IconSelector(QWidget *parent = nullptr);
    ~IconSelector() override;

    IconSelectorProperties props;

    // Replaces the picture (taking ownership; the old one is deleted) and the value of an
    // entry. An index out of range returns false and leaves the picture with the caller.
    // Neither repaints nor emits.
    bool setIcon(int index, uint value, QPixmap *pixmap);
    // Cuts or pads the list to exactly two entries (new ones: value 0, no picture).
    void resizeIconsToTwo();
    // Deletes every picture and empties the list.
    void destroyIcons();

    int current() const { return m_current; }
    const std::vector<Entry> &entries() const { return m_entries; }
    QRect frameRect() const { return m_frameRect; }

public Q_SLOTS:
    // Makes the entry of that value current, emitting for every switch; nothing when the
    // current entry holds the value or no entry does.
    void setValue(uint val);

Q_SIGNALS:
    void valueChanged(uint value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void step(int direction);

    int m_current = 0;
    int m_captionHeight = 0;
    QRect m_outerRect;
    QRect m_frameRect;
    QRect m_captionRect;
    std::vector<Entry> m_entries;
};
