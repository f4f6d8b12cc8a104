/*
 * Holds one channel strip for samples next to a shadow band on its left. The constructor builds
 * the strip, styles it and names it from the text table. resizeEvent splits the width into the
 * band and the strip, and paintEvent paints only the band with a gradient. The destructor deletes
 * the strip and removes the text-table registration made in the constructor.
 */
#include "uielements/mixer/AppSampleChannel.h"

#include "common/AppTextTable.h"
#include "uielements/mixer/AppChannelStripe.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
// Text-table key for the header text; the constructor registers it and reads it back.
const QString HeaderTextKey = QStringLiteral("AppSampleChannel::ChannelHeader::Text");
}

AppSampleChannel::AppSampleChannel(QWidget *parent)
    : QWidget(parent)
    , strip(new AppChannelStripeElement)
{
    AppTextTable::registerWidget(this);
    // The strip's name and device name are taken from whatever the table returns for this key.
    AppTextTable::add(HeaderTextKey, QStringLiteral("Samples"));
    strip->setTransparency(false);
    strip->setBackgroundColor(Palette::Black);
    strip->setParent(this);
    strip->show();
    // Header editing is off, so the name comes only from the table.
    strip->header->setEditEnable(false);
    strip->setIcon(QPixmap(QStringLiteral(":/resources/samples.png")));
    strip->setColor(Palette::Red);
    const QString text = AppTextTable::text(HeaderTextKey);
    strip->setName(text);
    strip->setDevname(text);
}

AppSampleChannel::~AppSampleChannel()
{
    AppTextTable::unregisterWidget(this);
    delete strip;
}

void AppSampleChannel::setShadowWidth(int width)
{
    m_shadowWidth = width;
    // update only repaints; the band and strip rects change at the next resize.
    update();
}

void AppSampleChannel::setControlWidth(int width)
{
    m_controlWidth = width;
    update();
}

void AppSampleChannel::resizeEvent(QResizeEvent *)
{
    // The strip starts on the band's last column, so the two overlap by one pixel. With the
    // defaults the band is x 0 to 19 and the strip x 19 to 142.
    m_shadowRect = QRect(QPoint(0, 0), QPoint(m_shadowWidth - 1, height() - 1));
    m_stripRect = QRect(m_shadowWidth - 1, 0, m_controlWidth, height());
    strip->setGeometry(m_stripRect);
}

void AppSampleChannel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // The gradient runs from opaque black at the band's right edge to transparent at its left.
    QLinearGradient shade(m_shadowRect.topRight(), m_shadowRect.topLeft());
    shade.setColorAt(0.0, Palette::Black);
    shade.setColorAt(1.0, Palette::withAlpha(Palette::Black, 0));
    painter.fillRect(m_shadowRect, shade);
}
