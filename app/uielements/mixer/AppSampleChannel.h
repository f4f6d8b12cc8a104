#pragma once

// The mixer screen's Samples strip: one channel strip for the sample pads' channel, with a
// shadow over the channel strips' last columns on its left.

#include "uielements/kit/ColorContainer.h"

#include <QRect>
#include <QWidget>

class AppChannelStripeElement;
class QMimeData;

class AppSampleChannel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int shadowWidth READ shadowWidth WRITE setShadowWidth)
    Q_PROPERTY(int controlWidth READ controlWidth WRITE setControlWidth)

public:
    explicit AppSampleChannel(QWidget *parent);
    ~AppSampleChannel() override;

    AppChannelStripeElement *const strip;

    int shadowWidth() const { return m_shadowWidth; }
    void setShadowWidth(int width);
    int controlWidth() const { return m_controlWidth; }
    void setControlWidth(int width);

    QRect shadowRect() const { return m_shadowRect; }
    QRect stripRect() const { return m_stripRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_shadowWidth = 20;
    int m_controlWidth = 124;
    QRect m_shadowRect;
    QRect m_stripRect;
};

// The mixer screen's row of channel strips: it scrolls, and strips are neither dragged out of
// it nor dropped into it.
class AppChannelStripeContainer : public ColorContainer
{
public:
    using ColorContainer::ColorContainer;

protected:
    void fillMimeData(QWidget *, QMimeData *) override { }
    void dragAccepted(QWidget *) override { }
    void dragCancelled(QWidget *) override { }
    bool dropData(const QMimeData *, int) override { return false; }
    bool canAcceptData(const QMimeData *) override { return false; }
    void beforeLayout() override { }
};
