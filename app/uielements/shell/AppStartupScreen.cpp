/*
 * Builds the first-run screen: it registers the screen's texts, loads the background, sets up the
 * Next button and writes first-run defaults into the settings store. resizeEvent lays out emblem,
 * logo, text and button as a centred column below a fixed top of 166. paintEvent draws from the
 * rectangles resizeEvent stored, so it depends on a resize having happened first. Next marks the
 * start-up step done, closes the screen and emits screenClosed.
 */
#include "uielements/shell/AppStartupScreen.h"

#include "common/AppTextTable.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"

#include <QDir>
#include <QPainter>
#include <QStandardPaths>

const QString AppStartupScreen::PoweredByKey = QStringLiteral("AppStartupScreen::PoweredBy::Text");
const QString AppStartupScreen::ConnectDevicesKey = QStringLiteral("AppStartupScreen::ConnectDevices::Text");
const QString AppStartupScreen::NextButtonKey = QStringLiteral("AppStartupScreen::NextBtn::Text");

namespace {
const QColor EmblemColor = Palette::Green;

// A rectangle of the given size, horizontally centred on `above`, `gap` below its bottom edge.
QRect placedBelow(const QRect &above, int gap, int width, int height)
{
    // The division floors, and a part wider than `above` gets a left edge before it. For example,
    // an emblem at left 485 with width 70 places a 250-wide logo at 485 + (70-250)/2 = 395.
    const int left = above.left() + (above.width() - width) / 2;
    // The +1 is needed because QRect::bottom() is top+height-1.
    return QRect(left, above.bottom() + 1 + gap, width, height);
}
} // namespace

AppStartupScreen::AppStartupScreen(QWidget *parent)
    : QWidget(parent)
{
    m_nextButton = new ColorButton(this);

    AppTextTable::useEnglish();
    // Paired with unregisterWidget in the destructor.
    AppTextTable::registerWidget(this);
    AppTextTable::add(PoweredByKey, QStringLiteral("powered by"));
    AppTextTable::add(ConnectDevicesKey,
                      QStringLiteral("Please connect all audio devices before continuing"));
    AppTextTable::add(NextButtonKey, QStringLiteral("Next"));

    m_background = QPixmap(QStringLiteral(":/resources/startupscreen_bg.png"));

    m_nextButton->setAlign(Qt::AlignCenter);
    m_nextButton->setTextSize(20);
    m_nextButton->setIcon(QPixmap());
    m_nextButton->setTextColors(ColorStyle::uniform(Palette::White));
    connect(m_nextButton, &ColorButton::clicked, this, &AppStartupScreen::clicked);

    // Runs on every construction. The function itself leaves a store that already has current
    // settings untouched, apart from creating the folder.
    writeFirstRunDefaults();
}

AppStartupScreen::~AppStartupScreen()
{
    AppTextTable::unregisterWidget(this);
}

QString AppStartupScreen::defaultAppFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Tovalo Quillon");
}

void AppStartupScreen::writeFirstRunDefaults()
{
    // The defaults reach the disk with one write of the settings file, which a store full of
    // mixer presets makes large.
    SettingsStore::WriteBatch batch;
    // Only a store without current settings gets the factory presets, sample pads and application
    // settings, with latency "Low" and both the close question and hints switched on.
    if (!SettingsStore::hasCurrentSettings()) {
        SettingsStore::writeFactoryMixerPresets();
        SettingsStore::writeFactorySamplePads();
        AppSettings settings;
        settings.app_folder = defaultAppFolder();
        settings.app_latency = QStringLiteral("Low");
        settings.app_ask_close = true;
        settings.app_hints = true;
        SettingsStore::saveAppSettings(settings);
    }
    // Recordings go into this folder; without ~/Documents a plain mkdir would not make it.
    const QString folder = SettingsStore::loadAppSettings().app_folder;
    // An empty stored folder creates nothing. mkpath also creates missing parents.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

void AppStartupScreen::clicked()
{
    // The step is marked done before the close and the signal, so any handler of screenClosed
    // already finds it stored.
    SettingsStore::markStartupScreenDone();
    close();
    Q_EMIT screenClosed();
}

void AppStartupScreen::resizeEvent(QResizeEvent *)
{
    // For a width of 1040, the layout is: emblem 70x70 at 485,166; logo 250x24 at 395,256; text
    // full width at y 380; button 150x40 at 445,470.
    m_emblemRect = QRect((width() - 70) / 2, 166, 70, 70);
    m_logoRect = placedBelow(m_emblemRect, 20, 250, 24);
    m_textRect = placedBelow(m_logoRect, 100, width(), 20);
    m_buttonRect = placedBelow(m_textRect, 70, 150, 40);
    m_nextButton->setGeometry(m_buttonRect);
    // The label is refreshed on every resize from the text table.
    m_nextButton->setLabel(AppTextTable::text(NextButtonKey));
}

void AppStartupScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const float ratio = float(devicePixelRatioF());

    PaintPixmap background(m_background);
    background.rect = rect();
    background.draw(painter, ratio, true);

    PaintPixmap emblem(QPixmap(QStringLiteral(":/resources/running_man.png")));
    emblem.rect = m_emblemRect;
    emblem.color = EmblemColor;
    emblem.tint = true;
    emblem.draw(painter, ratio, true);

    PaintPixmap logo(QPixmap(QStringLiteral(":/resources/stravon_logo.png")));
    logo.rect = m_logoRect;
    logo.color = Palette::White;
    logo.tint = true;
    logo.draw(painter, ratio, true);

    PaintText text(AppTextTable::text(ConnectDevicesKey));
    text.rect = m_textRect;
    text.color = Palette::White;
    text.alignment = Qt::AlignCenter;
    text.pixelSize = 10;
    text.fitPixelSize = true;
    text.draw(painter, true);
}
