#pragma once

// The pointer tracking and the hover-hint tooltip that the kit's widgets share. A widget that
// derives from HoverWidget paints by isHovered(): the enter event sets it (under
// HoverRule::WhileEnabled only while the widget is enabled), the leave event clears it, and both
// repaint and accept the event. With a hint rule, a tooltip event sets the tooltip from the
// hover-hint table for hintPath() before Qt shows it.

#include <QWidget>

namespace kit {

class HoverWidget : public QWidget
{
public:
    enum class HoverRule {
        Always, // every enter event hovers
        WhileEnabled, // a disabled widget never becomes hovered
    };
    enum class HintRule {
        None, // the widget handles tooltips itself, or has none
        WhenSet, // only a non-empty hint path touches the tooltip
        Always, // every tooltip event sets it, an empty path to no tooltip
    };

    explicit HoverWidget(QWidget *parent, HoverRule hoverRule = HoverRule::Always,
                         HintRule hintRule = HintRule::None);

    bool isHovered() const { return m_hovered; }
    // Sets the flag without an event (a list that restores its rows' looks); repaints.
    void setHovered(bool hovered);

protected:
    // The hover-hint path of the tooltip.
    virtual QString hintPath() const { return {}; }
    // Called after an enter event that hovered the widget (true) and after every leave (false),
    // before the repaint.
    virtual void hoverChanged(bool) { }

    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const HoverRule m_hoverRule;
    const HintRule m_hintRule;
    bool m_hovered = false;
};

} // namespace kit
