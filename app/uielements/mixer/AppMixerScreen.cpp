#include "uielements/mixer/AppMixerScreen.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"

#include <QPainter>

AppMixerScreen::AppMixerScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mixerScreen"));
    m_setupButton = new ColorButton(this);
    m_setupButton->setObjectName(QStringLiteral("mixerSetupButton"));
    m_setupButton->setLabel(QStringLiteral("Mixer Setup"));
    m_setupButton->setAlign(Qt::AlignCenter);
    connect(m_setupButton, &ColorButton::clicked, this, &AppMixerScreen::backToSetup);
}

void AppMixerScreen::reloadFromSettings()
{
    ++m_reloads;
    update();
}

void AppMixerScreen::recomputeMetrics()
{
    m_setupButton->setGeometry(width() - 170, 20, 150, 30);
}

void AppMixerScreen::backToSetup()
{
    close();
    Q_EMIT screenClosed();
}

void AppMixerScreen::resizeEvent(QResizeEvent *)
{
    recomputeMetrics();
    Q_EMIT resized();
}

void AppMixerScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    PaintText text(QStringLiteral("Mixer screen"));
    text.rect = rect();
    text.color = QColor(160, 160, 160);
    text.pixelSize = 20;
    text.draw(painter, true);
}
