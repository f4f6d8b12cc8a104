#pragma once

// The four widgets of the channel settings popup: the name field with its validator, the 4 x 4
// colour swatches, the 4 x 4 channel pictures and the "Custom Icon..." button. The three
// choosers read and write the popup that is their parent (its name, colour, icon and custom
// icon path); the icon choosers store the channel's icon at once.

#include "uielements/kit/ColorStyle.h"

#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <array>

class ColorChannelSettingsDialog;
class QRegularExpressionValidator;

struct ColorNameInputProperties : ColorStyle
{
    int fontSize = 10; // applied when the field is built
    int radius = 0; // not read by the field
};

class ColorNameInput : public QLineEdit
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    // One or more characters that are neither white space nor "/" nor "\", then any
    // characters except "/" and "\".
    static const QString NamePattern;
    static constexpr int MaxNameLength = 255;

    explicit ColorNameInput(QWidget *parent = nullptr);
    ~ColorNameInput() override;

    ColorNameInputProperties props;

    // Sets the palette from the colour values (the popup calls it after changing them).
    void applyPalette();
    // Whether text is a name the validator accepts in full.
    bool acceptsName(const QString &text) const;

private:
    QRegularExpressionValidator *m_validator;
};

struct ColorChoserProperties : ColorStyle
{
    QPixmap choseIcon;
    QColor defaultColor = Palette::Grey105;
    float choseIconScaleFactor = 0.7f; // stored; the drawing uses 0.7
    std::array<QColor, 16> palette = standardPalette();
    float gridSize = 3.0f;

    static std::array<QColor, 16> standardPalette();
};

class ColorChoser : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    ColorChoser();

    ColorChoserProperties props;

    // The palette index of the colour, -1 when it is none of the 16.
    int indexOf(const QColor &color) const;
    // The cell of a point: column and row from 0 to 3, or -1 outside the widget.
    static int cellAt(const QPoint &point, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

struct ColorIconChoserProperties : ColorStyle
{
    std::array<QPixmap, 16> icons;
    int gridSize = 10;
};

class ColorIconChoser : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    // The channel icon number each cell stores, cell 0 top left, row by row.
    static const std::array<int, 16> IconNumbers;
    // The icon number of a cell; 1 (the plain USB picture) for any index outside 0 to 15.
    static int iconNumberOf(int index);

    ColorIconChoser();

    ColorIconChoserProperties props;
    int selectedRow = 0;
    int selectedColumn = 0;

    // Finds the popup's picture among the cells (after the popup's icon changed): selects its
    // cell and clears the popup's custom path. Repaints only when the selection changed.
    void findCurrent();
    // Whether the popup's picture is one of the cells (the cell is framed).
    bool hasCurrent() const { return m_hasCurrent; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_hasCurrent = false;
};

struct ColorIconFileChoserProperties : ColorStyle
{
    int textSize = 12; // stored; the caption is drawn at pixel size 10
    int radius = 5;
};

class ColorIconFileChoser : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, textSize, TextSize)
    QUILLON_KIT_PROPERTY(int, radius, Radius)

public:
    static const QString Filter; // "Icons (*.png *.ico)"

    ColorIconFileChoser();

    ColorIconFileChoserProperties props;

    // True while its file dialog is open (the popup then stays open on a leave).
    bool isChoosing() const { return m_choosing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_choosing = false;
};
