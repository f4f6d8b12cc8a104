#include "uielements/mixer/AppMixerSetupScreen.h"

#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"

#include <QPainter>

void AppMixerSetupScreen::Logic::refreshDevices()
{
    ++m_refreshes;
    m_screen->update();
}

void AppMixerSetupScreen::Logic::loadFromSettings()
{
    ++m_loads;
    m_screen->update();
}

AppMixerSetupScreen::AppMixerSetupScreen(QWidget *parent)
    : QWidget(parent)
    , m_logic(this)
{
    setObjectName(QStringLiteral("mixerSetupScreen"));
    m_startButton = new ColorButton(this);
    m_startButton->setObjectName(QStringLiteral("startMixingButton"));
    m_startButton->setLabel(QStringLiteral("Start Mixing"));
    m_startButton->setAlign(Qt::AlignCenter);
    connect(m_startButton, &ColorButton::clicked, this, &AppMixerSetupScreen::startMixing);
}

void AppMixerSetupScreen::startMixing()
{
    if (SettingsStore::loadCurrentMixerState().channels.isEmpty())
        return;
    close();
    Q_EMIT screenClosed();
}

void AppMixerSetupScreen::resizeEvent(QResizeEvent *)
{
    m_startButton->setGeometry(width() - 170, height() - 60, 150, 40);
}

void AppMixerSetupScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    QStringList names;
    for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
        names.append(channel.name);
    PaintText text(QStringLiteral("Mixer setup\n") + names.join(QStringLiteral(", ")));
    text.rect = rect();
    text.color = QColor(160, 160, 160);
    text.pixelSize = 20;
    text.draw(painter, true);
}
