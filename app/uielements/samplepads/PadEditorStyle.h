#pragma once

// The pad editor's colours, each named once, and the hover tracking its widgets share.

#include "uielements/kit/ColorStyle.h"

#include <QColor>
#include <QWidget>

struct PadEditorColours
{
    // The dark ground of fields and flat buttons.
    static QColor field() { return QColor(24, 24, 24); }
    static QColor buttonRegular() { return QColor(68, 68, 68); }
    static QColor buttonFaded() { return QColor(51, 51, 51); }
    static QColor white() { return QColor(255, 255, 255); }
    static QColor offWhite() { return QColor(195, 195, 195); }
    static QColor switchKnobOff() { return QColor(221, 221, 221); }
    static QColor switchKnobOffFaded() { return QColor(195, 195, 195); }
    static QColor red() { return QColor(238, 53, 36); }
    static QColor redFaded() { return QColor(238, 53, 36, 192); }
    static QColor title() { return QColor(255, 255, 255); }
    static QColor shadow() { return QColor(0, 0, 0); }

    static ColorSet fieldSet() { return {field(), field(), field()}; }
    static ColorSet buttonSet() { return {buttonRegular(), buttonFaded(), ColorStyle::grey().inactive}; }
    static ColorSet whiteSet() { return {white(), offWhite(), ColorStyle::light().inactive}; }
    static ColorSet selectedTextSet() { return {QColor(0, 0, 0), buttonFaded(), QColor(0, 0, 0)}; }
    // The "Save" and "Delete" labels.
    static ColorSet saveSet() { return ColorStyle::green(); }
    static ColorSet deleteSet() { return {red(), redFaded(), redFaded()}; }
    // The "Ok" of the editor's messages.
    static ColorSet okButton() { return ColorStyle::light(); }
};

// A widget that knows whether the pointer is over it and repaints when that changes.
class PadHoverWidget : public QWidget
{
public:
    using QWidget::QWidget;

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Runs after each change of the flag; repaints by default.
    virtual void hoverChanged() { update(); }

private:
    bool m_hovered = false;
};
