/*
 * Draws the full-window notice shown while no device is connected: a background, one line of
 * advice and a looping spinner. enable shows the first advice, starts the spinner and starts a
 * timer. After AdviceDelayMs that timer swaps the text once for the second advice. disable stops
 * both and hides the screen. Painting reuses the scaled background pixmap while the window's size
 * and pixel ratio stay the same.
 */
#include "uielements/shell/AppDeviceScreen.h"

#include "common/AppTextTable.h"
#include "uielements/PaintPrimitives.h"

#include <QPaintEngine>
#include <QPainter>

const QString AppDeviceScreen::NoDeviceKey = QStringLiteral("AppDeviceScreen::NoDevice");
const QString AppDeviceScreen::RepeatKey = QStringLiteral("AppDeviceScreen::Repeat");

AppDeviceScreenSpinner::AppDeviceScreenSpinner(QWidget *parent)
    : QWidget(parent)
    , m_movie(QStringLiteral(":/resources/loadingSpinner_2s.gif"))
{
    // CacheAll keeps the decoded frames, so each loop of the animation does not decode them again.
    m_movie.setCacheMode(QMovie::CacheAll);
    m_movie.setScaledSize(QSize(Side, Side));
    connect(&m_movie, &QMovie::frameChanged, this, &AppDeviceScreenSpinner::onFrameChange);
}

void AppDeviceScreenSpinner::onFrameChange(int)
{
    update();
}

void AppDeviceScreenSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, Side, Side), m_movie.currentImage());
}

AppDeviceScreen::AppDeviceScreen(QWidget *parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/resources/swirl_background.jpg"))
{
    m_spinner = new AppDeviceScreenSpinner;
    m_spinner->setParent(this);

    // Both advice texts are entered in the text table under fixed keys and are read back through
    // it.
    AppTextTable::add(NoDeviceKey, QStringLiteral("Please Connect a Tovalo Stravon device to continue."));
    AppTextTable::add(
        RepeatKey,
        QStringLiteral("The Tovalo Stravon hardware has not been detected.\nUnplug the USB cable "
                       "from the Stravon hardware and plug it back in."));
    AppTextTable::registerWidget(this);

    m_text = AppTextTable::text(NoDeviceKey);
    m_timer.setInterval(AdviceDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &AppDeviceScreen::onTimer);
}

AppDeviceScreen::~AppDeviceScreen()
{
    AppTextTable::unregisterWidget(this);
}

void AppDeviceScreen::enable()
{
    m_text = AppTextTable::text(NoDeviceKey);
    m_spinner->movie().start();
    m_timer.start();
    raise();
    show();
    update();
}

void AppDeviceScreen::disable()
{
    m_timer.stop();
    m_spinner->movie().stop();
    hide();
}

void AppDeviceScreen::onTimer()
{
    // Stopping in its own slot makes the timer fire once per enable, so the text changes only
    // once.
    m_timer.stop();
    m_text = AppTextTable::text(RepeatKey);
    update();
}

void AppDeviceScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The ratio of what is really painted on: the window's backing store, or the picture a
    // render() draws into.
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const double ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    // A new ratio drops the cache; the size check below also catches resizes. A width of 800 at
    // ratio 2 needs a 1600-pixel-wide pixmap.
    if (ratio != m_cacheRatio)
        m_cache.reset();
    const QSize pixelSize(int(width() * ratio), int(height() * ratio));
    if (m_cache && m_cache->size() == pixelSize) {
        painter.drawPixmap(0, 0, *m_cache);
    } else {
        m_cache.reset();
        m_cacheRatio = ratio;
        PaintPixmap background(m_background);
        background.rect = rect();
        QPixmap *scaled = nullptr;
        // draw hands back the scaled pixmap through scaled; m_cache takes ownership and is tagged
        // with the ratio so it draws at logical size.
        background.draw(painter, float(ratio), true, &scaled);
        m_cache.reset(scaled);
        if (m_cache)
            m_cache->setDevicePixelRatio(ratio);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    // The text sits in a band 60 pixels tall, centred vertically.
    const QRect textRect(0, (height() - 60) / 2, width(), 60);
    PaintText text(m_text);
    text.rect = textRect;
    text.color = Palette::White;
    text.alignment = Qt::AlignCenter;
    text.pixelSize = 20;
    text.draw(painter, true);

    // The spinner is placed on every paint, offset 27 left of centre and 80 pixels below the
    // band's top, so it follows each resize.
    m_spinner->setGeometry(textRect.left() + textRect.width() / 2 - 27, textRect.top() + 80,
                           AppDeviceScreenSpinner::Side, AppDeviceScreenSpinner::Side);
}
