#pragma once

// PLACEHOLDER until the mixer screen is built: the least widget that takes the mixer screen's
// place in the main window, with the interface the main window uses (reload from the store,
// layout metrics, the screenClosed signal back to the set-up). The mixer screen's own issue
// replaces this file. It neither configures nor starts the mixer.

#include <QWidget>

class ColorButton;

class AppMixerScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AppMixerScreen(QWidget *parent = nullptr);

    // Rebuilds the screen from the stored settings (here: counts the reloads).
    void reloadFromSettings();
    // Recomputes the layout metrics from the current size.
    void recomputeMetrics();
    // The mixer-setup button: closes the screen, then says so.
    void backToSetup();

    int reloadCount() const { return m_reloads; }

Q_SIGNALS:
    void resized();
    void screenClosed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ColorButton *m_setupButton = nullptr;
    int m_reloads = 0;
};
