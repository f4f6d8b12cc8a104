/*
 * Builds one band's editing panel from an on/off switch, three circular knobs and an icon
 * selector, and keeps its own copy of the band's index and enabled flag. Every user change ends in
 * emitBandConfig, which reads the whole band back from the controls through band() and emits it.
 * setBand pushes a band into the controls with their signals blocked. updateEnabled ties the
 * controls to both the band's flag and the panel's own enabled state, and layoutParts places the
 * parts again on each resize and setHasMode.
 */
#include "uielements/equalizer/EqBandConfig.h"

#include "uielements/equalizer/EqBandLabels.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/IconSelector.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>

#include <array>

namespace {

// Scale limits, scroll step, shown decimals and starting value of one knob.
struct KnobRange
{
    float min;
    float max;
    float step;
    int decimals;
    float initial;
};

constexpr KnobRange FrequencyRange{20.0f, 24000.0f, 1.0f, 0, 5.0f};
constexpr KnobRange GainRange{-12.0f, 12.0f, 0.1f, 1, 0.0f};
constexpr KnobRange WidthRange{0.2f, 20.0f, 0.1f, 1, 1.0f};

void configure(ColorCircleSlider *knob, const KnobRange &range)
{
    knob->props.scaleMin = range.min;
    knob->props.scaleMax = range.max;
    knob->props.scrollStep = range.step;
    knob->setDecimals(range.decimals);
    knob->setValue(range.initial);
}

// Centres a rectangle of the given size in the area, with odd leftovers rounding down. Example:
// area (0,0,100,60) and size 40x40 give (30,10,40,40).
QRect centredSquare(const QRect &area, QSize size)
{
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

} // namespace

EqBandConfig::EqBandConfig()
    : kit::HoverWidget(nullptr)
    , m_switch(new ColorSwitch(this))
    , m_frequency(new ColorCircleSlider(this))
    , m_gain(new ColorCircleSlider(this))
    , m_width(new ColorCircleSlider(this))
    , m_selector(new IconSelector(this))
{
    kit::registerColorSet();
    registerEqMetaTypes();
    QFont captionFont = font();
    captionFont.setPointSize(props.textSize);
    captionFont.setBold(true);
    // Measured with the same bold caption font that paintEvent builds; layoutParts uses it as the
    // height of the caption row and of the switch.
    m_captionHeight = QFontMetrics(captionFont).height();

    configure(m_frequency, FrequencyRange);
    configure(m_gain, GainRange);
    configure(m_width, WidthRange);

    m_selector->resizeIconsToTwo();
    // Only the peak entry is set here; entry 0, the shelf shape, is not set in this constructor.
    EqBandLabels::setPeakShape(m_selector);

    const ColorSet white = ColorStyle::uniform(Palette::White);
    m_switch->props.circleColors = white;
    m_switch->props.negativeCircleColors = white;
    m_switch->props.switchWidth = SwitchWidth;
    m_switch->props.switchHeight = SwitchHeight;
    // Checked before the connections below exist, so this matches m_enabled's default of true
    // without calling setBandEnabled.
    m_switch->setChecked(true);

    connect(m_switch, &ColorSwitch::checkedChanged, this, &EqBandConfig::setBandEnabled);
    // All three knobs share one slot; the value it receives is ignored because the whole band is
    // rebuilt from the controls.
    for (ColorCircleSlider *knob : {m_frequency, m_gain, m_width})
        connect(knob, &ColorCircleSlider::valueChanged, this, &EqBandConfig::onSignalParamsChange);
    connect(m_selector, &IconSelector::valueChanged, this, &EqBandConfig::onModeChange);
    layoutParts();
}

void EqBandConfig::setHasMode(bool hasMode)
{
    m_hasMode = hasMode;
    m_selector->setVisible(hasMode);
    layoutParts();
    updateEnabled();
}

// Mode falls back to Peak when the panel has no selector or the selector's current index is out of
// range, for example a negative index.
EqBand EqBandConfig::band() const
{
    EqBand b;
    b.enabled = m_enabled;
    b.idx = m_bandIndex;
    b.freq = m_frequency->value();
    b.gain = m_gain->value();
    b.width = m_width->value();
    b.mode = BandModeValues::Peak;
    if (m_hasMode) {
        const auto &entries = m_selector->entries();
        const int current = m_selector->current();
        if (current >= 0 && current < int(entries.size()))
            b.mode = BandModeValues::BandMode(entries[size_t(current)].value);
    }
    return b;
}

void EqBandConfig::emitBandConfig()
{
    Q_EMIT bandConfigChanged(band());
}

void EqBandConfig::onModeChange(uint)
{
    emitBandConfig();
}

void EqBandConfig::onSignalParamsChange(float)
{
    emitBandConfig();
}

void EqBandConfig::setBandEnabled(bool enabled)
{
    // Emits only on a real change: the switch echo from updateEnabled and from setBand arrives
    // with the value already stored, so no second signal follows.
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emitBandConfig();
    }
    updateEnabled();
    update();
}

void EqBandConfig::updateEnabled()
{
    if (m_switch->isChecked() != m_enabled)
        m_switch->setChecked(m_enabled); // comes back through setBandEnabled unchanged
    const bool usable = m_enabled && isEnabled();
    m_frequency->setEnabled(usable);
    m_gain->setEnabled(usable);
    m_width->setEnabled(usable);
    m_selector->setEnabled(m_hasMode && usable);
}

void EqBandConfig::setBand(const EqBand &b)
{
    m_bandIndex = b.idx;
    {
        const QSignalBlocker selectorBlocker(m_selector);
        const QSignalBlocker frequencyBlocker(m_frequency);
        const QSignalBlocker gainBlocker(m_gain);
        const QSignalBlocker widthBlocker(m_width);
        // Stored before updateEnabled so that the unblocked switch's checkedChanged reaches
        // setBandEnabled with no change and emits nothing.
        m_enabled = b.enabled;
        updateEnabled();
        BandModeValues::BandMode mode = b.mode;
        // Example: on the last band a stored LowShelf is shown as HighShelf, the mode that band's
        // selector offers at entry 0.
        if (m_bandIndex == EqPreset::BandCount - 1 && mode == BandModeValues::LowShelf)
            mode = BandModeValues::HighShelf;
        m_selector->setValue(uint(mode));
        m_frequency->setValue(b.freq);
        m_gain->setValue(b.gain);
        m_width->setValue(b.width);
    }
    update();
}

void EqBandConfig::setAccentColor(const ColorSet &colours)
{
    props.baseColors = colours;
    m_switch->props.baseColors = colours;
    m_switch->props.lightColors = colours;
    for (ColorCircleSlider *knob : {m_frequency, m_gain, m_width}) {
        knob->props.lightColors = colours;
        knob->update();
    }
    m_selector->props.baseColors = colours;
    m_switch->update();
    m_selector->update();
    update();
}

void EqBandConfig::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::fillRounded(painter, rect(), props.shadowRadius, props.backgroundColor);
    QFont captionFont = font();
    captionFont.setPointSize(props.textSize);
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.setPen(props.textColors.pick(isHovered()));
    painter.drawText(m_captionRect, Qt::AlignLeft | Qt::AlignVCenter, props.bandCaption);
}

void EqBandConfig::resizeEvent(QResizeEvent *event)
{
    layoutParts();
    QWidget::resizeEvent(event);
}

void EqBandConfig::layoutParts()
{
    // Example with a 200x200 panel and a 20-pixel caption: the knob area is (8,30,184,160), the
    // top knobs get (8,30,92,80) and (100,30,92,80), the lower row starts at y 125 and the lower
    // controls are 73x64 with bottomFactor 0.8.
    m_captionRect = QRect(0, 0, width(), m_captionHeight);
    m_switch->setGeometry(width() - SwitchWidth, 0, SwitchWidth, m_captionHeight);

    const QRect knobs(8, m_captionHeight + 10, width() - 16, height() - m_captionHeight - 20);
    const int halfWidth = knobs.width() / 2;
    const int halfHeight = knobs.height() / 2;
    const QRect upperLeft(knobs.left(), knobs.top(), halfWidth, halfHeight);
    const QRect upperRight(knobs.left() + halfWidth, knobs.top(), knobs.width() - halfWidth, halfHeight);
    m_frequency->setGeometry(upperLeft);
    m_gain->setGeometry(upperRight);

    const QRect lower(knobs.left(), knobs.top() + halfHeight + 15, knobs.width(),
                      knobs.height() - halfHeight);
    const QSize small(int(float(upperLeft.width()) * props.bottomFactor),
                      int(float(upperLeft.height()) * props.bottomFactor));
    // With a selector the lower row splits at the same halfWidth as the top row; without one the
    // width knob is centred under both top knobs.
    if (m_hasMode) {
        const QRect lowerLeft(lower.left(), lower.top(), halfWidth, lower.height());
        const QRect lowerRight(lower.left() + halfWidth, lower.top(), lower.width() - halfWidth,
                               lower.height());
        m_selector->setGeometry(centredSquare(lowerLeft, small));
        m_width->setGeometry(centredSquare(lowerRight, small));
    } else {
        m_width->setGeometry(centredSquare(lower, small));
    }
}

void EqBandConfig::changeEvent(QEvent *event)
{
    // The window disables the panels while the equaliser is off; the knobs follow both flags.
    if (event->type() == QEvent::EnabledChange)
        updateEnabled();
    QWidget::changeEvent(event);
}
