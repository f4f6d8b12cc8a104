/*
 * Builds the setup screen, where stored channels and detected input devices appear as two strips
 * of tiles. The constructor ties the Logic to the screen and both containers, then fills the
 * device strip, paints stored looks onto tiles and loads the channel strip from settings, in that
 * order. resizeEvent measures each text with its fitted font and places every rect from a corner
 * or from a rect placed before it. The destructor nulls the Logic's pointers before any member is
 * destroyed.
 */
#include "uielements/mixer/AppMixerSetupScreen.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/LayoutRecords.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that screen,
// so a newer screen's pointer outlives an older one's destruction.
AppMixerSetupScreen *s_instance = nullptr;

// Keys into AppTextTable: the constructor adds the English default for each, and resizeEvent and
// paintEvent both read them, so a changed text changes the measured rect and the drawn label
// alike.
const QString TitleKey = QStringLiteral("AppMixSetupScreen::mixerSetupLabel");
const QString ContainerLabelKey = QStringLiteral("AppMixSetupScreen::containerLabel");
const QString ManageKey = QStringLiteral("AppMixSetupScreen::manageButtonText");
const QString ResetKey = QStringLiteral("AppMixSetupScreen::resetButtonText");
const QString DevicesLabelKey = QStringLiteral("AppMixSetupScreen::devicesLabel");
const QString RefreshKey = QStringLiteral("AppMixSetupScreen::refreshButtonText");
const QString StartKey = QStringLiteral("AppMixSetupScreen::startMixingButtonText");

// StartTextSize is both the start button's text size and the height its label is measured at, so
// the measured width matches the drawn text; StartExtraWidth is added on top of that width.
constexpr int StartTextSize = 17;
constexpr int StartExtraWidth = 69;
constexpr int WarningPictureHeight = 40;

// The advance width of a text on one line, its font fitted to height.
int textWidth(const QString &text, int height, bool bold, bool underline)
{
    // Bold and underline are set before fitting, so the fitted font carries them into the
    // measurement.
    QFont font = QApplication::font();
    font.setBold(bold);
    font.setUnderline(underline);
    font = fitFontPixelSize(font, height);
    return QFontMetrics(font).horizontalAdvance(text);
}

void styleLinkButton(ColorButton &button, int textSize, const QString &hint)
{
    const ColorSet transparent(Qt::transparent, Qt::transparent, Qt::transparent);
    button.props.baseColors = transparent;
    button.props.border = 0;
    button.props.textSize = textSize;
    button.props.underscored = true;
    button.props.icon = QPixmap();
    button.props.hint = hint;
}

} // namespace

const QString AppMixerSetupScreen::NoChannelText
    = QStringLiteral("At least one input device must be selected");

AppMixerSetupScreen::AppMixerSetupScreen(QWidget *parent)
    : QWidget(parent)
    , background(QStringLiteral(":/resources/swirl_background.jpg"))
    , startButton(this)
    , manageButton(this)
    , resetButton(this)
    , refreshButton(this)
    , mixItemContainer(this)
    , deviceContainer(this)
    , presetsDialog(this)
    , messageDialog(nullptr)
{
    // Built parentless in the initializer list, then given this screen as parent and hidden, so it
    // overlays the screen only when prepareNoChannelMessage shows it.
    messageDialog.setParent(this);
    messageDialog.hide();
    // Tracking makes mouseMoveEvent arrive with no button pressed, which is what closes the add
    // menu's popup when the pointer moves over the screen.
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);

    s_instance = this;
    AppTextTable::registerWidget(this);
    AppTextTable::add(TitleKey, QStringLiteral("Mixer Setup"));
    AppTextTable::add(ContainerLabelKey, QStringLiteral("Drag devices here to configure the virtual mixer"));
    AppTextTable::add(ManageKey, QStringLiteral("Manage Presets"));
    AppTextTable::add(ResetKey, QStringLiteral("Reset Channel Names/Icons"));
    AppTextTable::add(DevicesLabelKey, QStringLiteral("Detected Hardware Devices"));
    AppTextTable::add(RefreshKey, QStringLiteral("Refresh"));
    AppTextTable::add(StartKey, QStringLiteral("Start Mixing"));

    startButton.props.textColors = ColorStyle::black();
    startButton.props.align = Qt::AlignCenter;
    startButton.props.icon = QPixmap();
    startButton.props.hint = QStringLiteral("mixerSetupScreen/startMixingButton");
    styleLinkButton(manageButton, textHeight, QStringLiteral("mixerSetupScreen/manageButton"));
    styleLinkButton(resetButton, textHeight, QStringLiteral("mixerSetupScreen/resetButton"));
    styleLinkButton(refreshButton, textHeight, QStringLiteral("mixerSetupScreen/refreshButton"));

    // The Logic gets raw pointers to the screen and both containers, and each container and the
    // add button get one back to the Logic; only the Logic's side is nulled by the destructor.
    logic.screen = this;
    logic.deviceContainer = &deviceContainer;
    logic.mixItemContainer = &mixItemContainer;
    mixItemContainer.logic = &logic;
    mixItemContainer.addButton->logic = &logic;
    deviceContainer.logic = &logic;

    // Both links run inside runWithWaitCursor, so the wait cursor shows for the whole synchronous
    // work of the click.
    connect(&resetButton, &ColorButton::clicked, this,
            [this] { runWithWaitCursor([this] { logic.resetChannelNamesIcons(); }); });
    connect(&refreshButton, &ColorButton::clicked, this,
            [this] { runWithWaitCursor([this] { logic.refreshDevices(); }); });
    connect(&manageButton, &ColorButton::clicked, this, [this] {
        presetsDialog.raise();
        presetsDialog.show();
    });
    connect(&startButton, &ColorButton::clicked, this, &AppMixerSetupScreen::startMixing);

    // The order matters: virtual inputs are registered before the strips are filled, so stored
    // channels on them find their records; showStoredLooksOnTiles needs the tiles refreshDevices
    // creates; loadFromSettings then adds the channels and dims the tiles of used devices.
    for (const DeviceRecord &input : Logic::builtInVirtualInputs())
        logic.addVirtualInput(input);
    logic.refreshDevices();
    presetsDialog.setupLogic = &logic;
    showStoredLooksOnTiles();
    logic.loadFromSettings();

    startButton.props.textSize = StartTextSize;
    startButton.props.baseColors = ColorSet(Palette::Emerald, Palette::Green, Palette::Green);
}

AppMixerSetupScreen::~AppMixerSetupScreen()
{
    AppTextTable::unregisterWidget(this);
    // The strips go before the logic that points at them; nothing may call it meanwhile.
    presetsDialog.setupLogic = nullptr;
    logic.deviceContainer = nullptr;
    logic.mixItemContainer = nullptr;
    logic.screen = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
}

AppMixerSetupScreen *AppMixerSetupScreen::instance()
{
    return s_instance;
}

void AppMixerSetupScreen::showStoredLooksOnTiles()
{
    // Virtual inputs are skipped, having no device tile, as is a channel whose device has no tile.
    // A custom icon that fails to load shows the missing-icon picture, and the tile keeps its own
    // color with alpha UsedTileAlpha, the mark of a used device.
    for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels) {
        if (AudioEngine::isVirtualInputName(channel.inputAudioDeviceName))
            continue;
        AppMixSetupScreenDevice *tile = logic.findDeviceTile(channel.inputAudioDeviceName);
        if (!tile)
            continue;
        QPixmap icon;
        if (channel.iconID != ChannelIcon::Custom) {
            icon = SettingsStore::channelIcon(channel.iconID);
        } else {
            icon = QPixmap(channel.pathToCustomIcon);
            if (icon.isNull())
                icon = QPixmap(QStringLiteral(":/resources/icon_missing.png"));
        }
        tile->setName(channel.name);
        tile->setIcon(icon);
        QColor color = tile->color();
        color.setAlpha(Logic::UsedTileAlpha);
        tile->setColor(color);
        tile->setState(ChannelState::Online);
    }
}

void AppMixerSetupScreen::runWithWaitCursor(const std::function<void()> &operation)
{
    // Override cursors stack, so the one set here is paired with exactly one restore after the
    // operation returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    operation();
    QGuiApplication::restoreOverrideCursor();
}

void AppMixerSetupScreen::prepareNoChannelMessage()
{
    // Cleared, then rebuilt; the geometry is set to the whole screen before relayout so the
    // content is laid out at the screen's current size.
    messageDialog.clear();
    messageDialog.setPixmap(QPixmap(QStringLiteral(":/resources/warning.png")));
    messageDialog.setPixmapHeight(WarningPictureHeight);
    messageDialog.setText(NoChannelText);
    messageDialog.addButton(QStringLiteral("Ok"), ColorStyle::light());
    messageDialog.setGeometry(rect());
    messageDialog.relayout();
    messageDialog.raise();
    messageDialog.show();
}

void AppMixerSetupScreen::startMixing()
{
    // The test reads the store, not the channel strip, so only channels the store accepted count.
    if (SettingsStore::loadCurrentMixerState().channels.isEmpty()) {
        // exec() runs a nested event loop in which the screen may be deleted; self is then null
        // and the member dialog is not touched.
        const QPointer<AppMixerSetupScreen> self(this);
        prepareNoChannelMessage();
        messageDialog.exec();
        if (self)
            messageDialog.hide();
        return;
    }
    close();
    Q_EMIT screenClosed();
}

void AppMixerSetupScreen::resizeEvent(QResizeEvent *)
{
    const auto text = [](const QString &key) { return AppTextTable::text(key); };
    // Each rect starts at the origin with its measured size; the container rects start one pixel
    // wide and get their width below.
    m_titleRect = QRect(0, 0, textWidth(text(TitleKey), titleHeight, true, false), titleHeight);
    m_channelLabelRect
        = QRect(0, 0, textWidth(text(ContainerLabelKey), textHeight, false, false), textHeight);
    m_manageRect = QRect(0, 0, textWidth(text(ManageKey), textHeight, true, true) + 5, textHeight);
    m_resetRect = QRect(0, 0, textWidth(text(ResetKey), textHeight, true, true) + 10, textHeight);
    m_mixItemsRect = QRect(0, 0, 1, mixItemsHeight);
    m_deviceLabelRect = QRect(0, 0, textWidth(text(DevicesLabelKey), textHeight, false, false), textHeight);
    m_refreshRect = QRect(0, 0, textWidth(text(RefreshKey), textHeight, true, true) + 5, textHeight);
    m_devicesRect = QRect(0, 0, 1, devicesHeight);
    m_startRect = QRect(0, 0, textWidth(text(StartKey), StartTextSize, true, false) + StartExtraWidth,
                        startButtonHeight);

    const auto corner = [this](QRect *target, int vAlign, int hAlign) {
        PaintPlacement placement(target);
        placement.area = rect();
        placement.marginV = outerMargin;
        placement.marginH = outerMargin;
        placement.vAlign = vAlign;
        placement.hAlign = hAlign;
        placement.apply();
    };
    const auto below = [](QRect *target, const QRect &anchor, int gap) {
        RectAnchor place{target, anchor, gap, 0, false, false, false, 1};
        place.placeBelow();
    };
    const auto above = [](QRect *target, const QRect &anchor, int gap) {
        RectAnchor place{target, anchor, gap, 0, false, false, false, 1};
        place.placeAbove();
    };
    const auto rightOf = [](QRect *target, const QRect &anchor, int gap) {
        RectAnchor place{target, anchor, 0, gap, false, false, false, 32};
        place.placeRight();
    };

    // Every rect is placed after its anchor: title, channel label, Manage, Reset and the channel
    // strip from the top left; the start button from the bottom right, then the device strip, its
    // label above and Refresh beside the label.
    corner(&m_titleRect, Qt::AlignTop, Qt::AlignLeft);
    below(&m_channelLabelRect, m_titleRect, 2 * spacing);
    rightOf(&m_manageRect, m_channelLabelRect, spacing);
    rightOf(&m_resetRect, m_manageRect, spacing);
    m_mixItemsRect.setWidth(width() - 2 * outerMargin);
    below(&m_mixItemsRect, m_channelLabelRect, spacing);
    corner(&m_startRect, Qt::AlignBottom, Qt::AlignRight);
    // The device strip leaves room for the start button: a 1000-wide screen with a 200-wide button
    // gives 1000 - 2*40 - 200 - 10 - 5 = 705 with the default margins.
    m_devicesRect.setWidth(width() - 2 * outerMargin - m_startRect.width() - spacing - 5);
    corner(&m_devicesRect, Qt::AlignBottom, Qt::AlignLeft);
    above(&m_deviceLabelRect, m_devicesRect, spacing);
    rightOf(&m_refreshRect, m_deviceLabelRect, spacing);

    startButton.setGeometry(m_startRect);
    manageButton.setGeometry(m_manageRect);
    resetButton.setGeometry(m_resetRect);
    refreshButton.setGeometry(m_refreshRect);
    mixItemContainer.setGeometry(m_mixItemsRect);
    deviceContainer.setGeometry(m_devicesRect);
    // Labels are taken from the table on each resize, so a relayout picks up changed texts.
    startButton.props.label = text(StartKey);
    manageButton.props.label = text(ManageKey);
    resetButton.props.label = text(ResetKey);
    refreshButton.props.label = text(RefreshKey);
    messageDialog.setGeometry(rect());
    presetsDialog.setGeometry(rect());
}

void AppMixerSetupScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintPixmap picture(background);
    picture.rect = rect();
    picture.draw(painter, float(devicePixelRatioF()), true);

    PaintText title(AppTextTable::text(TitleKey));
    title.rect = m_titleRect;
    title.color = Palette::White;
    title.bold = true;
    title.fitPixelSize = true;
    title.draw(painter, true);

    for (const auto &[key, area] :
         {std::pair{ContainerLabelKey, m_channelLabelRect}, std::pair{DevicesLabelKey, m_deviceLabelRect}}) {
        PaintText label(AppTextTable::text(key));
        label.rect = area;
        label.color = Palette::White;
        label.fitPixelSize = true;
        label.draw(painter, true);
    }
}

void AppMixerSetupScreen::mouseMoveEvent(QMouseEvent *event)
{
    // A move that reaches the screen closes the add menu's popup and its submenus, then goes on to
    // the base handler.
    if (ColorMenu::Menu *popup = mixItemContainer.addButton->addMenu.popup()) {
        popup->hideSubmenus();
        popup->hide();
    }
    QWidget::mouseMoveEvent(event);
}

void AppMixerSetupScreen::timerEvent(QTimerEvent *)
{
    // Every timer event repaints, whichever timer fired.
    update();
}
