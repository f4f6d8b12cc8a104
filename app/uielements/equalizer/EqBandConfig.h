#pragma once

// The editing panel of one equaliser band in the T-EQ window: caption, on/off switch, frequency,
// gain and width knobs and, on the outer bands, a shape selector. Every change the user makes
// leaves the panel as the whole band (bandConfigChanged); setBand shows a band without a signal.

#include "settings/EqRecords.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QRect>
#include <QWidget>

class ColorCircleSlider;
class ColorSwitch;
class IconSelector;

struct EqBandConfigProperties : ColorStyle
{
    QString bandCaption;
    int textSize = 14;
    int switchWidth = 30; // exposed only
    float bottomFactor = 0.8f; // the width knob's and the selector's size, as a share of a top knob's
    int shadowRadius = 5; // the corner radius of the panel's ground
    QColor shadowColor = Palette::Black; // exposed only
};

class EqBandConfig : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QString, bandCaption, BandCaption)
    QUILLON_KIT_PROPERTY(int, textSize, TextSize)
    QUILLON_KIT_PROPERTY(int, switchWidth, SwitchWidth)
    QUILLON_KIT_PROPERTY(float, bottomFactor, BottomFactor)
    QUILLON_KIT_PROPERTY(int, shadowRadius, ShadowRadius)
    QUILLON_KIT_PROPERTY(QColor, shadowColor, ShadowColor)

public:
    static constexpr int SwitchWidth = 25;
    static constexpr int SwitchHeight = 12;

    EqBandConfig();

    EqBandConfigProperties props;

    int bandIndex() const { return m_bandIndex; }
    void setBandIndex(int idx) { m_bandIndex = idx; }
    bool isBandEnabled() const { return m_enabled; }
    bool hasMode() const { return m_hasMode; }
    // Shows the shape selector (the outer bands) or hides and disables it.
    void setHasMode(bool hasMode);

    ColorSwitch *enableSwitch() const { return m_switch; }
    ColorCircleSlider *frequencyKnob() const { return m_frequency; }
    ColorCircleSlider *gainKnob() const { return m_gain; }
    ColorCircleSlider *widthKnob() const { return m_width; }
    IconSelector *modeSelector() const { return m_selector; }
    QRect captionRect() const { return m_captionRect; }

    // Shows the band without emitting; a LowShelf on the last band shows as HighShelf.
    void setBand(const EqBand &b);
    // The band as the controls show it.
    EqBand band() const;
    void setAccentColor(const ColorSet &colours);

Q_SIGNALS:
    void bandConfigChanged(EqBand b);

public Q_SLOTS:
    void setBandEnabled(bool enabled);
    void onModeChange(uint mode);
    void onSignalParamsChange(float value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void emitBandConfig();
    // The switch shows the band's flag; the controls work only while the band and the panel are on.
    void updateEnabled();
    void layoutParts();

    int m_bandIndex = 0;
    bool m_enabled = true;
    ColorSwitch *m_switch;
    ColorCircleSlider *m_frequency;
    ColorCircleSlider *m_gain;
    ColorCircleSlider *m_width;
    IconSelector *m_selector;
    QRect m_captionRect;
    int m_captionHeight = 0;
    bool m_hasMode = true;
};
