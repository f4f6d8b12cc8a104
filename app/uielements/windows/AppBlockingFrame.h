#pragma once

#include <QWidget>

// The dimming overlay of a frameless window: covers its area in translucent black and swallows
// the mouse, so that nothing under it takes input while a box or a child window is open.
class AppBlockingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit AppBlockingFrame(QWidget *parent = nullptr);
    ~AppBlockingFrame() override;

    // The alpha of the black fill, 1 to 255.
    int intensity = 1;

public Q_SLOTS:
    // Sets the intensity, clamped to 1..255, and repaints.
    void fade(int internsivity);
    // Raises above the siblings, shows and repaints at once.
    void activate();
    void deactivate();

Q_SIGNALS:
    // Every mouse release and every double-click on the overlay.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
