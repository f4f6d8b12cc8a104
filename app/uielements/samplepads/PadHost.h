#pragma once

// What the pads use of the screen that holds them: the submix shown and the monitor's
// destination, the message dialog, the overlay that blocks the screen while the pad editor is
// open and the area the editor takes. The mixer screen is that screen; the pads reach it only
// through this, so the includes run from the screen to the pads and never back. GUI thread only.

#include "common/AudioTypes.h"

#include <QRect>
#include <QString>
#include <QWidget>

class AppBlockingFrame;
class ColorDialog;

class PadHost : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~PadHost() override;

    // The screen holding the pads, or null while there is none.
    static PadHost *instance();
    // The display text of a submix id (empty for any other id).
    static QString submixText(SubmixID submix);

    // Shows a message with "Ok" in the screen's message dialog and waits for it; does nothing
    // without a screen or while that dialog is already showing.
    static void tell(const QString &text);

    virtual QString currentMixText() const = 0;
    virtual QString monitorDestinationText() const = 0;
    virtual ColorDialog *messageDialog() const = 0;
    virtual AppBlockingFrame *blockingOverlay() const = 0;
    virtual QRect padEditorArea() const = 0;

Q_SIGNALS:
    // The screen's size changed (the pad editor follows padEditorArea).
    void resized();

protected:
    // The screen makes itself the one instance once its children exist, and leaves before they go.
    void becomeInstance();
    void resignInstance();
};
