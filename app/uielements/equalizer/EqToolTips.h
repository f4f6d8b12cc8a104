#pragma once

// The two floating panels of the equaliser graph, both dark rounded panels with a pointer
// towards a band handle: the band popup (on/off switch, width and, for the outer bands, the
// shape) and the readout of a hovered handle's frequency, gain and Q.

#include "settings/EqRecords.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

class ColorCircleSlider;
class ColorSwitch;
class IconSelector;

// Where a panel sits beside its anchor and where its pointer points: to the right of an
// anchor in the left half of the area (side 1, pointer on the left edge), to the left of one
// in the right half (side 2), centred on it vertically but kept inside the area, the pointer
// following the anchor.
struct EqPanelPlacement
{
    static constexpr int PointerStrip = 6;
    static constexpr int CornerRadius = 5;

    int side = 1;
    double anchorX = 0.0;
    double pointerY = 0.0;

    // The panel's new top-left corner for a panel of that size.
    QPoint place(QPointF anchor, const QRect &area, int offset, QSize size);
    // The body (the panel less the pointer strip on the pointer's side).
    QRect body(QSize size) const;
    // The body and the pointer, filled with colour.
    void paint(QPainter &painter, QSize size, const QColor &colour) const;
};

class EqBandToolTipConfig : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    static constexpr int Width = EqPanelPlacement::PointerStrip + 120;
    static constexpr int Height = 80;
    static constexpr int TitlePointSize = 12;

    explicit EqBandToolTipConfig(QWidget *parent = nullptr);

    ColorStyle props;

    QString title;
    int bandIdx = 0;
    bool bandEnabled = true;
    bool modeAvailable = true;

    ColorSwitch *enableSwitch() const { return m_switch; }
    ColorCircleSlider *widthControl() const { return m_width; }
    IconSelector *shapeSelector() const { return m_selector; }
    const EqPanelPlacement &placement() const { return m_placement; }
    // The value of the selector's current entry.
    BandModeValues::BandMode currentMode() const;

    // Brings the switch and the controls' enabled states in line with bandEnabled.
    void refresh();
    void placeNear(QPointF anchor, const QRect &area, int offset);
    // Shows or hides the shape selector (bands 0 and 4 only have one).
    void setModeAvailable(bool available);

Q_SIGNALS:
    void bandTooltipChanged(int bandIdx, bool enabled, BandModeValues::BandMode mode, float width);

public Q_SLOTS:
    void setBandEnabled(bool enabled);
    void onModeChange(uint mode);
    void onSignalParamsChange(float signal);

protected:
    // Leaving it hides a popup whose band is off.
    void hoverChanged(bool hovered) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void emitChange();
    void layoutParts();
    // Hidden while the pointer is off it and its band is off or it is disabled.
    void hideIfUnused();

    ColorSwitch *m_switch;
    ColorCircleSlider *m_width;
    IconSelector *m_selector;
    EqPanelPlacement m_placement;
    QRect m_titleRect;
    int m_titleHeight = 12;
    // The width control's value as last reported or loaded.
    float m_shownWidth = 1.0f;
};

class EqSignalToolTipConfig : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = EqPanelPlacement::PointerStrip + 60;
    static constexpr int TextPointSize = 10;

    EqSignalToolTipConfig(QWidget *parent, const QColor &background, const QColor &text);

    void setValues(float frequency, float gain, float q);
    void placeNear(QPointF anchor, const QRect &area, int offset);

    QString frequencyLine() const { return m_frequencyLine; }
    QString gainLine() const { return m_gainLine; }
    QString qLine() const { return m_qLine; }
    const EqPanelPlacement &placement() const { return m_placement; }
    const QFont &textFont() const { return m_textFont; }
    // Where the lines are written, right-aligned.
    QRect textArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QFont m_textFont;
    QColor m_text;
    EqPanelPlacement m_placement;
    int m_lineHeight = 0;
    QString m_frequencyLine;
    QString m_gainLine;
    QString m_qLine;
};
