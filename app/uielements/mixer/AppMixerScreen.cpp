// The mixer screen's construction, layout, painting and the widget actions that post on the
// mixer bus. The bus handlers live in AppMixerScreenBus.cpp, the configuration routines in
// AppMixerScreenConfig.cpp, the engine's events in AppMixerScreenEvents.cpp.

#include "uielements/mixer/AppMixerScreen.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "platform/AppVolumeSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorMenu.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/LayoutRecords.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/mixer/AppRightPopupMenu.h"
#include "uielements/mixer/AppSampleChannel.h"
#include "uielements/samplepads/AppSamplePad.h"
#include "uielements/windows/AppBlockingFrame.h"
#include "uielements/windows/AppMessageBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Set by the constructor and cleared by the destructor only while it still names that screen, so
// instance() returns the last screen built that is still alive, or null.
AppMixerScreen *s_instance = nullptr;

// Keys into AppTextTable. The constructor registers each key with its English default and
// paintEvent looks the captions up by key, so the table can supply other wording without this file
// changing.
const QString CurrentMixKey = QStringLiteral("AppMixerScreen::Current Mix");
const QString MixEffectsKey = QStringLiteral("AppMixerScreen::Mix Effects");
const QString MonitorDestinationKey = QStringLiteral("AppMixerScreen::Monitor Destination");
const QString StreamDestinationKey = QStringLiteral("AppMixerScreen::Stream Destination");
const QString VirtualMix1DestinationKey = QStringLiteral("AppMixerScreen::Virtual Mix 1");
const QString VirtualMix2DestinationKey = QStringLiteral("AppMixerScreen::Virtual Mix 2");
const QString OutputLevelKey = QStringLiteral("AppMixerScreen::Output Level");

// The base colors shared by the header buttons, both selectors and the T-EQ button, so each
// control blends into the stripe it sits on.
const ColorSet HeaderButtonColors(Palette::Grey34, Palette::Grey34, Palette::Grey24);
const QColor HeaderColor = Palette::Grey34;
const QColor GlobalStripeColor = Palette::Grey51;
const QColor LabelColor = Palette::Grey105;

// Makes a header button opaque on the header color, loads its icon from the resource path, scales
// the icon by scale (0.75 for the setup and menu buttons, 1.0 for settings) and sets its hint
// path.
void styleHeaderButton(ColorLightPushButton *button, const QString &icon, float scale, const QString &hint)
{
    button->setTransparency(false);
    button->setBackgroundColor(HeaderColor);
    button->props.baseColors = HeaderButtonColors;
    button->props.icon = QPixmap(icon);
    button->props.scaleFactor = scale;
    button->setHint(hint);
}

// Selectors sit on the global stripe rather than the header, so they take the stripe's color as
// background but keep the header buttons' base colors.
void styleSelector(AppComboBox *box, const QString &hint)
{
    box->setTransparency(false);
    box->setBackgroundColor(GlobalStripeColor);
    box->props.baseColors = HeaderButtonColors;
    box->setHint(hint);
}

} // namespace

// Also set as the screen's window title in the constructor.
const QString AppMixerScreen::WindowTitle = QStringLiteral("AppMixerScreen");
const QString AppMixerScreen::MonitoringRefusedText = QStringLiteral(
    "Please ensure that at least one submix has an output device selected.\nIf all the submixes have \"No "
    "Output\" selected in the output devices,\nthe monitoring mode cannot be activated.");
const QString AppMixerScreen::NoVolumeToolText = QStringLiteral(
    "No volume control for single applications is installed.\nInstall pavucontrol to set the volume of each "
    "program.");

// Every child widget is created in the initializer list with the screen as parent; m_logic is a
// member built with the screen, and the destructor deletes the children in the reverse of this
// order.
AppMixerScreen::AppMixerScreen(QWidget *parent)
    : PadHost(parent)
    , overlay(new AppBlockingFrame(this))
    , stripContainer(new AppChannelStripeContainer(this))
    , sampleChannel(new AppSampleChannel(this))
    , samplePad(new AppSamplePad(this))
    , leftMeter(new ColorVUMeter(this))
    , rightMeter(new ColorVUMeter(this))
    , outputFader(new ColorSliderFloat(this))
    , monitorButton(new ColorLightButton(this))
    , panel1(new QWidget(this))
    , panel2(new QWidget(this))
    , currentMixSelector(new AppComboBox(this))
    , destinationSelector(new AppComboBox(this))
    , m_messageDialog(new ColorDialog(this))
    , m_logic(this)
    , mixerSetupButton(new ColorLightPushButton(this))
    , settingsButton(new ColorLightPushButton(this))
    , menuButton(new ColorLightPushButton(this))
    , teqButton(new ColorButton(this))
{
    // The overlay and the message dialog both cover the whole screen (resizeEvent gives them
    // rect()), so both start hidden.
    overlay->intensity = 1;
    overlay->hide();
    m_messageDialog->hide();

    // The panels lie under the two selectors, stretched downward by SelectorPanelExtension; a
    // fully transparent background lets the stripe show through them while they still take the
    // pointer's moves.
    panel1->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    panel2->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    // Tracking lets mouseMoveEvent run with no button held, which is what closes an open selector
    // list once the pointer leaves it.
    setMouseTracking(true);
    setWindowTitle(WindowTitle);

    // The first submix the screen shows; paintEvent picks the destination caption from it and the
    // samples mute and solo messages carry it.
    m_currentSubmix = Submix::Stream;
    // Both the screen and its logic are attached before the AddSubmix messages further down are
    // posted on the same bus.
    mBus::attach(this, mixerBus());
    mBus::attach(&m_logic, mixerBus());
    s_instance = this;
    becomeInstance();
    AppTextTable::registerWidget(this);
    AppTextTable::add(CurrentMixKey, QStringLiteral("Current Mix"));
    AppTextTable::add(MixEffectsKey, QStringLiteral("Mix Effects"));
    AppTextTable::add(MonitorDestinationKey, QStringLiteral("Monitor Destination"));
    AppTextTable::add(StreamDestinationKey, QStringLiteral("Stream Destination"));
    AppTextTable::add(VirtualMix1DestinationKey, QStringLiteral("Virtual Mix 1 Destination"));
    AppTextTable::add(VirtualMix2DestinationKey, QStringLiteral("Virtual Mix 2 Destination"));
    AppTextTable::add(OutputLevelKey, QStringLiteral("Output Level"));

    // The channel strips scroll by wheel, but unlike the setup strips they cannot be dragged to
    // reorder.
    stripContainer->setScrollEnabled(true);
    stripContainer->setDragEnabled(false);
    stripContainer->setWheelStep(124);

    styleHeaderButton(mixerSetupButton, QStringLiteral(":/resources/mixer.png"), 0.75f,
                      QStringLiteral("mixerScreen/mixerSetupButton"));
    styleHeaderButton(settingsButton, QStringLiteral(":/resources/monitor.png"), 1.0f,
                      QStringLiteral("mixerScreen/settingsButton"));
    styleHeaderButton(menuButton, QStringLiteral(":/resources/menu.png"), 0.75f,
                      QStringLiteral("mixerScreen/menuButton"));
    styleSelector(currentMixSelector, QStringLiteral("mixerScreen/currentMixComboBox"));
    // The screen changes nothing itself here; the chosen text travels on the bus as SelectSubmix.
    connect(currentMixSelector, &AppComboBox::valueChanged, this,
            [](const QString &text) { mBus::Message(mixerBus()) << MixerCommand::SelectSubmix << text; });
    styleSelector(destinationSelector, QStringLiteral("mixerScreen/monitorDestination"));
    // The destination list marks its chosen entry with a check.
    destinationSelector->setShowCheck(true);
    connect(destinationSelector, &AppComboBox::valueChanged, this, [](const QString &text) {
        mBus::Message(mixerBus()) << MixerCommand::SelectDestination << text;
    });

    teqButton->setTransparency(false);
    teqButton->setBackgroundColor(GlobalStripeColor);
    teqButton->props.baseColors = HeaderButtonColors;
    teqButton->props.label = QStringLiteral("T-EQ");
    teqButton->setHint(QStringLiteral("mixerScreen/TEqButton"));

    monitorButton->setTransparency(false);
    monitorButton->setBackgroundColor(GlobalStripeColor);
    // The on and off pixmaps are the same image, so the amber light alone shows whether monitoring
    // is on.
    monitorButton->props.lightColors = ColorStyle::uniform(Palette::Amber);
    monitorButton->props.baseColors.regular = Palette::Grey34;
    monitorButton->props.onPixmap = QPixmap(QStringLiteral(":/resources/phones.png"));
    monitorButton->props.offPixmap = monitorButton->props.onPixmap;
    monitorButton->setHint(QStringLiteral("mixerScreen/monitorButton"));

    // Both meters get the same look and lie horizontally; resizeEvent stacks them one above the
    // other.
    for (ColorVUMeter *meter : {leftMeter, rightMeter}) {
        // The meter's track covers it whole: opaque, its ticks repaint the meter alone, not the
        // screen and the window's frame under it.
        meter->setTransparency(false);
        meter->setBackgroundColor(GlobalStripeColor);
        meter->props.baseColors.regular = Palette::Grey34;
        meter->props.orientation = Qt::Horizontal;
    }

    outputFader->setTransparency(false);
    outputFader->setBackgroundColor(GlobalStripeColor);
    // The fader posts SubmixVolume on every value change; connectFaderRelease below makes the end
    // of a drag fold the settings journal.
    outputFader->props.lightColors = ColorStyle::bright();
    outputFader->props.baseColors.regular = Palette::Grey34;
    outputFader->props.orientation = Qt::Horizontal;
    outputFader->setHint(QStringLiteral("mixerScreen/volumeSlider"));

    // The Samples strip posts its own messages.
    AppChannelStripeElement *samples = sampleChannel->strip;
    samples->setState(1);
    // Mute and solo send m_currentSubmix with the checked state, while link and the volume send
    // only their value.
    connect(samples->fader, &AppSynchronizedSlider::valueChanged, this,
            [](float v) { mBus::Message(mixerBus()) << MixerCommand::SamplesVolume << v; });
    connect(samples->muteButton, &ColorLightButton::clicked, this, [this, samples] {
        mBus::Message(mixerBus()) << MixerCommand::SamplesMute << m_currentSubmix
                                  << samples->muteButton->props.checked;
    });
    connect(samples->linkButton, &ColorLightButton::clicked, this, [samples] {
        mBus::Message(mixerBus()) << MixerCommand::SamplesLink << samples->linkButton->props.checked;
    });
    connect(samples->soloButton, &ColorLightButton::clicked, this, [this, samples] {
        mBus::Message(mixerBus()) << MixerCommand::SamplesSolo << m_currentSubmix
                                  << samples->soloButton->props.checked;
    });
    // Same release handling as the output fader.
    connectFaderRelease(samples->fader);

    samplePad->setTransparency(false);
    samplePad->setBackgroundColor(Palette::Black);

    setMinimumSize(metrics.minimumWh, metrics.minimumHt);

    connect(mixerSetupButton, &ColorLightPushButton::clicked, this, &AppMixerScreen::backToSetup);
    connect(settingsButton, &ColorLightPushButton::clicked, this, &AppMixerScreen::openVolumeSettings);
    connect(menuButton, &ColorLightPushButton::clicked, this, &AppMixerScreen::showRightPopupMenu);
    connect(outputFader, &ColorSliderFloat::valueChanged, this,
            [](float v) { mBus::Message(mixerBus()) << MixerCommand::SubmixVolume << v; });
    connectFaderRelease(outputFader);
    connect(samples->olvaneButton, &ColorButton::clicked, this, &AppMixerScreen::openSamplesOlvaneWindow);
    connect(samples->tfxButton, &ColorButton::clicked, this, &AppMixerScreen::openSamplesTFXWindow);

    resize(metrics.initialSize);

    // Four submixes are registered in a fixed order (Stream, Monitor, Virtual Mix 1, Virtual Mix
    // 2), each with its caption and icon; the two virtual mixes share one icon.
    mBus::Message(mixerBus()) << MixerCommand::AddSubmix << submixText(Submix::Stream)
                              << QPixmap(QStringLiteral(":/resources/antenna.png"));
    mBus::Message(mixerBus()) << MixerCommand::AddSubmix << submixText(Submix::Monitor)
                              << QPixmap(QStringLiteral(":/resources/phones.png"));
    mBus::Message(mixerBus()) << MixerCommand::AddSubmix << submixText(Submix::VirtualMix1)
                              << QPixmap(QStringLiteral(":/resources/cube.png"));
    mBus::Message(mixerBus()) << MixerCommand::AddSubmix << submixText(Submix::VirtualMix2)
                              << QPixmap(QStringLiteral(":/resources/cube.png"));

    // Posts the monitor button's checked state as it stands after the click.
    connect(monitorButton, &ColorLightButton::clicked, this,
            [this] { mBus::Message(mixerBus()) << MixerCommand::Monitor << monitorButton->props.checked; });
    connect(teqButton, &ColorButton::clicked, this, &AppMixerScreen::onSubmixEqClick);
    // With no engine the screen simply gets no device or mixer events. Queued connections run each
    // slot later from the screen's event loop, never inside the engine's emit and never on the
    // thread that emitted.
    if (AudioEngine *engine = AudioEngine::instance()) {
        connect(engine, &AudioEngine::audioDeviceOnline, this, &AppMixerScreen::onAudioDeviceOnline,
                Qt::QueuedConnection);
        connect(engine, &AudioEngine::audioDeviceOffline, this, &AppMixerScreen::onAudioDeviceOffline,
                Qt::QueuedConnection);
        connect(engine, &AudioEngine::audioOutputDeviceListChanged, this,
                &AppMixerScreen::onAudioOutputDeviceListChanged, Qt::QueuedConnection);
        connect(engine, &AudioEngine::stravonDeviceStatusChanged, this,
                &AppMixerScreen::onStravonDeviceStatusChanged, Qt::QueuedConnection);
        connect(engine, &AudioEngine::audioMixerRestartRequired, this,
                &AppMixerScreen::onAudioMixerRestartRequired, Qt::QueuedConnection);
        connect(engine, &AudioEngine::vstWindowIsAboutToClose, this,
                &AppMixerScreen::onVstWindowIsAboutToClose, Qt::QueuedConnection);
        connect(engine, &AudioEngine::audioNotStarted, this, &AppMixerScreen::onAudioNotStarted,
                Qt::QueuedConnection);
    }
}

AppMixerScreen::~AppMixerScreen()
{
    // Leaves the text table and, with detach(), both bus attachments before any child is deleted.
    AppTextTable::unregisterWidget(this);
    // Nothing may reach the screen while its children go.
    detach();
    m_logic.detach();
    // A newer screen may already hold the slot, and then it is left alone.
    if (s_instance == this)
        s_instance = nullptr;
    resignInstance();
    // Deleting through data() of a pointer that is already null does nothing, so windows that are
    // already closed and gone are fine here.
    delete eqWindow.data();
    delete tfxWindow.data();
    // Children go in the reverse of their creation order while the screen is still whole; deleting
    // a child removes it from its parent, so the QWidget destructor does not delete it again.
    delete teqButton;
    delete menuButton;
    delete settingsButton;
    delete mixerSetupButton;
    delete m_messageDialog;
    delete destinationSelector;
    delete currentMixSelector;
    delete panel2;
    delete panel1;
    delete monitorButton;
    delete outputFader;
    delete rightMeter;
    delete leftMeter;
    delete samplePad;
    delete sampleChannel;
    delete stripContainer;
    delete overlay;
}

AppMixerScreen *AppMixerScreen::instance()
{
    return s_instance;
}

// One bus for the whole program, built on the first call from the command texts and kept until
// exit; C++ guarantees that this static is initialized only once, even if several threads call at
// the same time.
mBus::Bus &AppMixerScreen::mixerBus()
{
    static mBus::Bus bus(mixerCommands.texts());
    return bus;
}

// The selector's shown text, the same string that SelectSubmix carried on the bus.
QString AppMixerScreen::currentMixText() const
{
    return currentMixSelector->currentText();
}

QString AppMixerScreen::monitorDestinationText() const
{
    return destinationSelector->currentText();
}

AppChannelStripeElement *AppMixerScreen::samplesStrip() const
{
    return sampleChannel->strip;
}

// The screen filters the fader's events, so eventFilter sees its mouse release.
void AppMixerScreen::connectFaderRelease(QWidget *fader)
{
    fader->installEventFilter(this);
}

// Any mouse release on a filtered widget folds the journal. The base call returns false, so the
// fader still gets the release itself.
bool AppMixerScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A fader drag journals every step; its end writes the settings file once.
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType())
        SettingsStore::foldJournal();
    return QWidget::eventFilter(watched, event);
}

// The screen is closed before screenClosed is emitted, so listeners always see it already gone
// from view.
void AppMixerScreen::backToSetup()
{
    close();
    Q_EMIT screenClosed();
}

// When the platform opens its per-application volume tool nothing else happens; otherwise a modal
// box with NoVolumeToolText blocks until it is dismissed.
void AppMixerScreen::openVolumeSettings()
{
    if (platform::openPerApplicationVolumeSettings())
        return;
    AppMessageBox box(this);
    box.setTitle(QStringLiteral("Volume settings")).setText(NoVolumeToolText);
    box.exec();
}

void AppMixerScreen::showRightPopupMenu()
{
    // The QPointer becomes null when the menu is deleted, which is how the check after runLoop
    // learns that the screen (and the menu with it) was destroyed.
    const QPointer<AppRightPopupMenu> menu = new AppRightPopupMenu(this);
    // resizeEvent emits resized after laying out, so an open menu keeps covering the whole screen.
    connect(this, &AppMixerScreen::resized, menu.data(), &AppRightPopupMenu::fitToParent);
    menu->setGeometry(rect());
    menu->raise();
    menu->show();
    // A screen destroyed meanwhile took the menu with it.
    if (!menu->runLoop() || !menu)
        return;
    // Its loop has returned, and with it every handler of the menu.
    menu->hide();
    delete menu.data();
}

// Computes every rectangle in m_rects from top to bottom: header, global stripe, then body. Later
// rects are derived from earlier ones, so the steps must keep this order. Only then are geometries
// applied and resized emitted.
void AppMixerScreen::resizeEvent(QResizeEvent *event)
{
    const MixerScreenMetrics &m = metrics;
    Layout &r = m_rects;
    const int w = width(), h = height();
    const int c = m.headerStripeContainmentHt;

    // Header controls are c pixels tall and centered vertically in the stripe; the setup button
    // keeps the left margin, the logo is centered and the menu button keeps the right margin.
    r.headerStripe = QRect(0, 0, w, m.headerStripeHt);
    {
        r.mixerSetupButton = QRect(0, 0, m.mixerSetupButtonWh, c);
        PaintPlacement place(&r.mixerSetupButton);
        place.area = r.headerStripe;
        place.marginH = m.headerStripeBorderHl;
        place.hAlign = Qt::AlignLeft;
        place.vAlign = Qt::AlignCenter;
        place.apply();
    }
    {
        r.logo = QRect(0, 0, m.logoWh, c);
        PaintPlacement place(&r.logo);
        place.area = r.headerStripe;
        place.hAlign = Qt::AlignCenter;
        place.vAlign = Qt::AlignCenter;
        place.apply();
    }
    {
        r.menuButton = QRect(0, 0, c, c);
        PaintPlacement place(&r.menuButton);
        place.area = r.headerStripe;
        place.marginH = m.headerStripeBorderHl;
        place.hAlign = Qt::AlignRight;
        place.vAlign = Qt::AlignCenter;
        place.apply();
    }
    {
        // The settings button is placed from menuButton, so the menu button's block must run
        // first.
        r.settingsButton = QRect(0, 0, c, c);
        RectAnchor anchor;
        anchor.target = &r.settingsButton;
        anchor.anchor = r.menuButton;
        anchor.hGap = m.headerStripeBorderHl;
        anchor.alignment = Qt::AlignCenter;
        anchor.placeLeft();
    }

    // QRect::bottom() is top + height - 1, hence the +1: with a header 40 high, bottom is 39 and
    // the global stripe starts at 40.
    r.globalStripe = QRect(0, r.headerStripe.bottom() + 1, w, m.globalStripeHt);
    r.currentMixLabel = QRect(r.globalStripe.left() + m.globalStripeBorderHl,
                              r.globalStripe.top() + m.globalStripeLabelBorderVl,
                              m.globalStripeCurrentMixMenuWh, m.globalStripeLabelHt);
    // The selector row lies below the caption row, with the label border repeated between them.
    r.currentMixSelector
        = QRect(r.currentMixLabel.left(), r.currentMixLabel.bottom() + 1 + m.globalStripeLabelBorderVl,
                r.currentMixLabel.width(), m.controlsHt);
    // Each panel is its selector stretched downward by SelectorPanelExtension.
    r.panel1 = r.currentMixSelector.adjusted(0, 0, 0, MixerScreenMetrics::SelectorPanelExtension);
    r.mixEffectsLabel = QRect(r.currentMixLabel.right() + 1 + m.globalStripeBorderHl, r.currentMixLabel.top(),
                              m.globalStripeMixEffectsMenuWh, r.currentMixLabel.height());
    r.teqButton = QRect(r.mixEffectsLabel.left(), r.currentMixSelector.top(), r.mixEffectsLabel.width(),
                        r.currentMixSelector.height());
    // The destination caption is right-aligned: moveRight keeps its width and puts its right edge
    // one border in from the stripe's right edge.
    r.destinationLabel = QRect(0, r.mixEffectsLabel.top(), m.globalStripeMonitorDestionationMenuWh,
                               r.mixEffectsLabel.height());
    r.destinationLabel.moveRight(r.globalStripe.right() - m.globalStripeBorderHl);
    r.destinationSelector = QRect(r.destinationLabel.left(), r.teqButton.top(), r.destinationLabel.width(),
                                  r.teqButton.height());
    r.panel2 = r.destinationSelector.adjusted(0, 0, 0, MixerScreenMetrics::SelectorPanelExtension);
    {
        // A square as tall as the destination selector, set left of it with a border gap and their
        // tops aligned.
        const int side = r.destinationSelector.height();
        r.monitorButton = QRect(0, 0, side, side);
        RectAnchor anchor;
        anchor.target = &r.monitorButton;
        anchor.anchor = r.destinationSelector;
        anchor.hGap = m.globalStripeBorderHl;
        anchor.alignment = Qt::AlignTop;
        anchor.placeLeft();
    }
    {
        // The width of 1 is a placeholder: fillWidth stretches the meter across the gap between
        // the T-EQ and monitor buttons less OutputMeterInset, and the negative vMargin lifts it by
        // OutputMeterRaise.
        r.leftMeter = QRect(0, 0, 1, m.globalStripeVUMetersHt);
        RectBetween between;
        between.target = &r.leftMeter;
        between.a = r.teqButton;
        between.b = r.monitorButton;
        between.fillWidth = true;
        between.hMargin = MixerScreenMetrics::OutputMeterInset;
        between.hAlignment = Qt::AlignLeft;
        between.vMargin = -MixerScreenMetrics::OutputMeterRaise;
        between.vAlignment = Qt::AlignTop;
        between.place();
    }
    // Same size as the left meter, one meter border below it.
    r.rightMeter = QRect(r.leftMeter.left(), r.leftMeter.bottom() + 1 + m.globalStripeVUMetersBorderVl,
                         r.leftMeter.width(), r.leftMeter.height());
    {
        // The caption is as large as a meter and sits OutputLabelGap above the left meter,
        // left-aligned with it.
        r.outputLevelLabel = QRect(0, 0, r.leftMeter.width(), r.leftMeter.height());
        RectAnchor anchor;
        anchor.target = &r.outputLevelLabel;
        anchor.anchor = r.leftMeter;
        anchor.vGap = MixerScreenMetrics::OutputLabelGap;
        anchor.alignment = Qt::AlignLeft;
        anchor.placeAbove();
    }
    // Height is teq bottom minus right meter bottom minus one meter height plus the extra: e.g. 99
    // - 80 - 6 + 4 = 17, after which the fader moves up by OutputFaderRaise.
    r.outputFader = QRect(r.rightMeter.left(), r.rightMeter.bottom() + 1 + m.globalStripeVUMetersBorderVl,
                          r.rightMeter.width(),
                          r.teqButton.bottom() - r.rightMeter.bottom() - m.globalStripeVUMetersHt
                              + MixerScreenMetrics::OutputFaderExtraHeight);
    r.outputFader.translate(0, -MixerScreenMetrics::OutputFaderRaise);

    // Everything below the global stripe down to the window's bottom.
    r.body = QRect(0, r.globalStripe.bottom() + 1, w, h - m.headerStripeHt - m.globalStripeHt);
    // The strips get what is left of the width after the channel settings and pad palette: with w
    // 1000, 200 and 150, the container is 650 wide (right 649).
    r.container
        = QRect(r.body.left(), r.body.top(), w - m.channelSettingsWh - m.samplePaletteWh, r.body.height());
    // The samples column starts SamplesShadowWidth left of the container's right edge and is
    // widened by as much, so the two overlap; the pads follow it.
    r.samples = QRect(r.container.right() - MixerScreenMetrics::SamplesShadowWidth, r.container.top(),
                      m.channelSettingsWh + MixerScreenMetrics::SamplesShadowWidth, r.container.height());
    r.pads = QRect(r.samples.right() + 1, r.samples.top(), m.samplePaletteWh, r.samples.height());
    // The pad editor opens beside the pads.
    m_padEditorArea
        = QRect(0, r.pads.top() + MixerScreenMetrics::PadEditorInset, MixerScreenMetrics::PadEditorWidth,
                r.pads.height() - 2 * MixerScreenMetrics::PadEditorInset);
    m_padEditorArea.moveRight(r.pads.left() - 1);

    stripContainer->setGeometry(r.container);
    sampleChannel->setGeometry(r.samples);
    samplePad->setGeometry(r.pads);
    mixerSetupButton->setGeometry(r.mixerSetupButton);
    settingsButton->setGeometry(r.settingsButton);
    menuButton->setGeometry(r.menuButton);
    currentMixSelector->setGeometry(r.currentMixSelector);
    panel1->setGeometry(r.panel1);
    teqButton->setGeometry(r.teqButton);
    leftMeter->setGeometry(r.leftMeter);
    rightMeter->setGeometry(r.rightMeter);
    outputFader->setGeometry(r.outputFader);
    monitorButton->setGeometry(r.monitorButton);
    destinationSelector->setGeometry(r.destinationSelector);
    panel2->setGeometry(r.panel2);
    // The overlay and the dialog always span the full screen.
    overlay->setGeometry(rect());
    m_messageDialog->setGeometry(rect());

    // Emitted after every geometry is set, so listeners see the final layout.
    Q_EMIT resized();
    event->accept();
}

void AppMixerScreen::paintEvent(QPaintEvent *)
{
    // Fills and the 5-pixel line under the header are drawn without antialiasing; it is switched
    // on only for the logo and the captions.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), Palette::Black);
    painter.fillRect(m_rects.headerStripe, HeaderColor);
    painter.setPen(QPen(Palette::Black, 5));
    painter.drawLine(m_rects.headerStripe.bottomLeft(), m_rects.headerStripe.bottomRight());
    painter.setPen(Qt::NoPen);
    painter.fillRect(m_rects.globalStripe, GlobalStripeColor);

    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintPixmap logo(QPixmap(QStringLiteral(":/resources/stravon_logo.png")));
    logo.rect = m_rects.logo;
    logo.color = Palette::Grey51;
    logo.tint = true;
    logo.scale = 0.6f;
    // The device pixel ratio lets the tinted logo draw at the screen's real resolution.
    logo.draw(painter, static_cast<float>(devicePixelRatioF()), true);

    // Every caption shares the color, the font size and growHeight; only text, rect and alignment
    // vary.
    auto label = [&](const QString &text, const QRect &rect, int alignment) {
        PaintText caption(text);
        caption.rect = rect;
        caption.color = LabelColor;
        caption.bold = false;
        caption.pixelSize = metrics.globalStripeLabelFontSize;
        caption.growHeight = true;
        caption.alignment = alignment;
        caption.draw(painter, true);
    };
    label(AppTextTable::text(CurrentMixKey), m_rects.currentMixLabel, Qt::AlignLeft | Qt::AlignVCenter);
    label(AppTextTable::text(OutputLevelKey), m_rects.outputLevelLabel, Qt::AlignCenter);
    label(AppTextTable::text(MixEffectsKey), m_rects.mixEffectsLabel, Qt::AlignLeft | Qt::AlignVCenter);
    // The destination caption follows m_currentSubmix; a value outside the four cases leaves it
    // empty, and an empty caption is drawn.
    QString destination;
    switch (m_currentSubmix) {
    case Submix::Stream:
        destination = AppTextTable::text(StreamDestinationKey);
        break;
    case Submix::Monitor:
        destination = AppTextTable::text(MonitorDestinationKey);
        break;
    case Submix::VirtualMix1:
        destination = AppTextTable::text(VirtualMix1DestinationKey);
        break;
    case Submix::VirtualMix2:
        destination = AppTextTable::text(VirtualMix2DestinationKey);
        break;
    default:
        break;
    }
    label(destination, m_rects.destinationLabel, Qt::AlignLeft | Qt::AlignVCenter);
}

// Any move that reaches the screen itself closes both selectors' lists and their submenus; a
// selector with no popup is skipped.
void AppMixerScreen::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer left the selectors' lists (the panels under them keep it from getting here
    // while it crosses to an open list).
    for (AppComboBox *box : {currentMixSelector, destinationSelector}) {
        if (ColorMenu::Menu *list = box->button()->popup()) {
            list->hideSubmenus();
            list->hide();
        }
    }
    QWidget::mouseMoveEvent(event);
}
