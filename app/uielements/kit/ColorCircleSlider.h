#pragma once

// A round dial for a float value in a range, with the value as editable text in its centre.

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QWidget>

class ColorCircleSlider;
class QDoubleValidator;

// The dial's text field: any number is acceptable; Return, a click elsewhere or the dial being
// hidden commits the text.
class ColorValueInput : public QLineEdit
{
    Q_OBJECT

public:
    explicit ColorValueInput(ColorCircleSlider *owner);

Q_SIGNALS:
    void focusOut();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QDoubleValidator *m_validator; // owned as a child
};

struct ColorCircleSliderProperties : ColorStyle
{
    int border = 5; // inset of the ring from the dial square
    int scaleThickness = 3; // pen width of the ring
    int textSize = 12;
    QString units;
    float scalePos = 0.0f; // exposed only
    float scaleMin = 0.0f;
    float scaleMax = 40000.0f;
    float scrollStep = 0.1f; // per wheel notch and per pixel of dragging
    QString caption;
};

class ColorCircleSlider : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, border, Border)
    QUILLON_KIT_PROPERTY(int, scaleThickness, ScaleThickness)
    QUILLON_KIT_PROPERTY(int, textSize, TextSize)
    QUILLON_KIT_PROPERTY(QString, units, Units)
    QUILLON_KIT_PROPERTY(float, scalePos, ScalePos)
    QUILLON_KIT_PROPERTY(float, scaleMin, ScaleMin)
    QUILLON_KIT_PROPERTY(float, scaleMax, ScaleMax)
    QUILLON_KIT_PROPERTY(float, scrollStep, ScrollStep)
    QUILLON_KIT_PROPERTY(QString, caption, Caption)

public:
    explicit ColorCircleSlider(QWidget *parent = nullptr);

    ColorCircleSliderProperties props;

    float value() const { return m_value; }
    int decimals() const { return m_decimals; }
    // Digits after the point in the text and the stored value. Owners call it after
    // construction, with the range, before loading a value.
    void setDecimals(int decimals);

    ColorValueInput *input() const { return m_input; }
    QRect knobRect() const { return m_knobRect; }
    QRect ringRect() const { return m_ringRect; }
    QRect valueRect() const { return m_valueRect; }
    QRect captionRect() const { return m_captionRect; }

    // The arc from the range's zero point to the value, and the 3-degree tick on the zero
    // point, as drawn in rect: the scale starts at six o'clock and runs clockwise once round.
    static PaintEllipse valueArc(const QRect &rect, float value, float scaleMin, float scaleMax);
    static PaintEllipse zeroTick(const QRect &rect, float scaleMin, float scaleMax);

public Q_SLOTS:
    // Rounds to the decimals, clamps to the range (not-a-number ends at scaleMin), stores,
    // emits valueChanged (also when unchanged) and shows the text.
    void setValue(float val);

Q_SIGNALS:
    void valueChanged(float value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // The input's colours follow the hover state.
    void hoverChanged(bool hovered) override;

private Q_SLOTS:
    void textUpdate();

private:
    friend class ColorValueInput;
    QString formatted(float v) const;
    // The input's colours: text, selection and selected text for the hover state.
    QPalette inputPalette(QPalette colors, bool hovered) const;

    int m_decimals = 3;
    float m_value = 0.0f;
    QRect m_knobRect;
    QRect m_ringRect;
    QRect m_innerRect;
    QRect m_valueRect;
    QRect m_unitsRect;
    QRect m_captionRect;
    int m_captionHeight = 0;
    QPoint m_pressPos;
    float m_pressValue = 0.0f;
    ColorValueInput *m_input;
};
