/*
 * Builds and runs the equaliser screen. The constructor creates the meters, graph, switch, preset
 * combo, entry menu and five band panels, and wires a panel edit through the graph's setBand into
 * the graph's bandChanged, which reaches bandChanged here. There the band is stored as the
 * output's current equaliser, shown on its panel and sent alone to the engine through
 * EqEngineLink. Loading a preset or toggling the switch instead replaces everything at once with
 * the graph's and panels' signals blocked, so filling them never echoes back as edits. layoutFor
 * computes every rectangle from the size; layoutParts places the children and paintEvent draws the
 * cards in the same rectangles.
 */
#include "uielements/equalizer/EqScreen.h"

#include "common/AppTextTable.h"
#include "common/Palette.h"
#include "engine/AudioEngine.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/equalizer/EqBandConfig.h"
#include "uielements/equalizer/EqBandLabels.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/equalizer/EqToolTips.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/IconSelector.h"
#include "uielements/kit/RunningManIcon.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>

#include <utility>

// EqEngineLink

namespace EqEngineLink {

// Without an engine instance the call does nothing; the band call below behaves the same way.
void engineSetOutputEq(SubmixID submix, const QString &outputDevice, const EqPreset &preset)
{
    if (AudioEngine *engine = AudioEngine::instance())
        engine->setOutputEq(submix, outputDevice, preset);
}

void engineSetOutputEqBand(SubmixID submix, const QString &outputDevice, const EqBand &band)
{
    // The engine leaves out a band of width 0.01 or less.
    if (AudioEngine *engine = AudioEngine::instance())
        engine->setOutputEqBand(submix, outputDevice, band);
}

// The screen sends everything through these two function objects, which start out as the engine
// forwarders above; replacing them redirects loads, switch changes and band edits alike.
PresetCall setOutputEq = engineSetOutputEq;
BandCall setOutputEqBand = engineSetOutputEqBand;

} // namespace EqEngineLink

namespace {

const char *const MenuStyleSheet
    = "QMenu { background-color: rgb(24, 24, 24); border: 1px solid rgb(51, 51, 51); border-radius : 2px; "
      "color: "
      "grey; font-size: 14px; }  QMenu::item { background-color: transparent;}  QMenu::item:selected { "
      "border: 1px "
      "solid rgb(51, 51, 51); border-radius : 4px; background-color: rgb(51, 51, 51); }  ";

constexpr int GraphShadowAlpha = 21;
constexpr int GraphShadowWidth = 12;
constexpr int BandShadowWidth = 35;
constexpr int LastBandShadowAlpha = 200;
constexpr int LastBandShadowRightWidth = 15;
constexpr int MeterColumnWidth = 23;
constexpr int MeterWidth = 4;
// Each panel sits this many pixels inside its card on every side: a 170 x 225 card holds a 156 x
// 211 panel.
constexpr int BandPanelInset = 7;

} // namespace

const QString EqScreen::DefaultTitle = QStringLiteral("Equalizer");
const QString EqScreen::NewPresetName = QStringLiteral("Eq Preset 1");
const QString EqScreen::ImportTitle = QStringLiteral("Import Preset...");
const QString EqScreen::ImportFailedText = QStringLiteral("Error during import!");
const QString EqScreen::ExportTitle = QStringLiteral("Export Preset...");
const QString EqScreen::ExportFailedText = QStringLiteral("Preset was not saved!");
const QString EqScreen::ExportAllTitle = QStringLiteral("Export All Presets...");
const QString EqScreen::ExportAllFailedText = QStringLiteral("Some presets were not saved!");
const QString EqScreen::FileFilter = QStringLiteral("All EQ preset files (*.eqprst)");
const QString EqScreen::FileSuffix = QStringLiteral("eqprst");

// EqScreen

EqScreen::EqScreen(QWidget *parent)
    : QWidget(parent)
    , m_leftMeter(new ColorVUMeter(this))
    , m_rightMeter(new ColorVUMeter(this))
    , m_graph(new EqGraphConfig(this))
    , m_switch(new ColorSwitch(this))
    , m_combo(new EqComboBox(this))
    , m_menu(new QMenu(this))
{
    // Registered before any item data is built; fillPresetCombo, last in this constructor, stores
    // PresetNameCommand values in the combo's items.
    registerEqMetaTypes();
    registerPresetNameCommand();
    setFixedSize(ContentWidth, ContentHeight);
    // The language is chosen before the captions below are looked up in the text table.
    AppTextTable::useEnglish();
    AppTextTable::registerWidget(this);
    EqBandLabels::registerTexts();
    setWindowTitle(DefaultTitle);
    setWindowIcon(kit::runningManIcon(Palette::Green));

    for (ColorVUMeter *meter : {m_leftMeter, m_rightMeter}) {
        meter->props.orientation = Qt::Vertical;
        meter->setTransparency(false);
        meter->props.baseColors = ColorStyle::uniform(Palette::Grey34);
        // Both meters start at -100 dB until setOutputLevels first sets them.
        meter->setValueDB(-100.0f);
    }

    m_graph->setBackgroundBrush(Palette::Grey24);
    m_switch->props.baseColors = ColorStyle::uniform(Palette::Green);
    m_switch->props.lightColors = ColorStyle::uniform(Palette::Green);
    m_switch->props.circleColors = ColorStyle::uniform(Palette::White);
    m_switch->props.negativeCircleColors = ColorStyle::uniform(Palette::White);
    m_switch->props.switchWidth = EqBandConfig::SwitchWidth;
    m_switch->props.switchHeight = EqBandConfig::SwitchHeight;

    for (int i = 0; i < EqPreset::BandCount; ++i) {
        auto *panel = new EqBandConfig;
        m_panels[size_t(i)] = panel;
        panel->setParent(this);
        panel->show();
        // Only the outer bands, 0 and 4, are given a mode.
        const bool outer = i == 0 || i == EqPreset::BandCount - 1;
        panel->setHasMode(outer);
        panel->setBandIndex(i);
        EqBandLabels::setShelfShape(panel->modeSelector(), i);
        panel->props.backgroundColor = Palette::Grey24;
        panel->props.bandCaption = AppTextTable::text(EqBandLabels::BandCaptionKey) + QString::number(i + 1);
        panel->frequencyKnob()->props.caption = AppTextTable::text(EqBandLabels::FreqCaptionKey);
        panel->frequencyKnob()->props.units = AppTextTable::text(EqBandLabels::FreqUnitsKey);
        panel->gainKnob()->props.caption = AppTextTable::text(EqBandLabels::GainCaptionKey);
        panel->gainKnob()->props.units = AppTextTable::text(EqBandLabels::GainUnitsKey);
        panel->widthKnob()->props.caption = AppTextTable::text(EqBandLabels::WidthCaptionKey);
        panel->widthKnob()->props.units = AppTextTable::text(EqBandLabels::WidthUnitsKey);
        panel->modeSelector()->props.caption = AppTextTable::text(EqBandLabels::ModeCaptionKey);
        panel->props.bottomFactor = 0.9f;
        panel->setAccentColor(ColorStyle::uniform(EqGraphColours::band(i)));
        // A panel edit goes to the graph, not to the screen; the screen hears of it through the
        // graph's bandChanged, connected below, so graph drags and panel edits take one path.
        connect(panel, &EqBandConfig::bandConfigChanged, m_graph, &EqGraphConfig::setBand);
    }
    connect(m_graph, &EqGraphConfig::bandChanged, this, &EqScreen::bandChanged);
    connect(m_switch, &ColorSwitch::checkedChanged, this, &EqScreen::eqEnabledChanged);
    connect(m_combo, &EqComboBox::activated, this, &EqScreen::onPresetComboActivated);
    connect(m_combo, &EqComboBox::editingFinished, this, &EqScreen::onPresetNameEdited);

    m_deleteAction = m_menu->addAction(QStringLiteral("Delete"));
    m_renameAction = m_menu->addAction(QStringLiteral("Rename"));
    m_exportAction = m_menu->addAction(QStringLiteral("Export"));
    m_menu->setStyleSheet(QString::fromLatin1(MenuStyleSheet));
    connect(m_deleteAction, &QAction::triggered, this, &EqScreen::deletePreset);
    connect(m_renameAction, &QAction::triggered, this, &EqScreen::startRename);
    connect(m_exportAction, &QAction::triggered, this, &EqScreen::exportPreset);

    // The popup list's viewport is watched by this screen's eventFilter; the destructor removes
    // the filter again.
    QAbstractItemView *list = m_combo->view();
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->installEventFilter(this);

    // An unnamed factory preset fills m_current until setSubmix loads the output's stored one.
    m_current.setFactoryDefault(QString());
    m_combo->setReadOnlyState();
    // The switch's rectangle lies inside the graph's top-right corner, so it must stay stacked
    // above the graph; layoutParts raises it again after each move.
    m_switch->raise();
    layoutParts();
    fillPresetCombo();
}

EqScreen::~EqScreen()
{
    if (QAbstractItemView *list = m_combo->view())
        list->viewport()->removeEventFilter(this);
    AppTextTable::unregisterWidget(this);
}

// Device and submix are set first because fillPresetCombo and loadPreset's empty-name branch read
// them; m_keyFlag goes back to false for each newly set output.
void EqScreen::setSubmix(SubmixID submix, const QString &outputDevice)
{
    m_keyFlag = false;
    m_outputDevice = outputDevice;
    m_submix = submix;
    fillPresetCombo();
    m_graph->setSpectrumSource(submix, outputDevice);
    loadPreset(QString());
    update();
}

// Example: bands carrying idx 3, 3, 0, 7, 1 come out as 0, 1, 2, 3, 4, so bandChanged's range
// check and array index match each band's slot.
EqPreset EqScreen::withBandPositions(EqPreset preset)
{
    for (int i = 0; i < EqPreset::BandCount; ++i)
        preset.bands[size_t(i)].idx = i;
    return preset;
}

bool EqScreen::loadPreset(const QString &name)
{
    if (name.isEmpty()) {
        m_current = SettingsStore::loadCurrentEq(m_outputDevice, m_submix, m_keyFlag);
    } else {
        m_current = EqPreset::load(name);
        // The stored name is the sanitised key, which selectPresetInCombo then looks for among the
        // combo's texts.
        m_current.name = SettingsStore::sanitizeKey(name);
    }
    m_current = withBandPositions(m_current);
    selectPresetInCombo();

    // The switch handler runs exactly once, whether or not the switch changes.
    if (m_switch->isChecked() == m_current.enabled)
        eqEnabledChanged(m_current.enabled);
    else
        m_switch->setChecked(m_current.enabled);

    {
        // eqEnabledChanged, run just above, has already saved this preset as the output's current
        // equaliser and sent it to the engine, so a loaded named preset becomes the current one.
        // The graph is blocked so setFilter emits no bandChanged, which would store and send every
        // band again.
        const QSignalBlocker graphBlocker(m_graph);
        m_graph->setFilter(m_current);
    }
    // Blocked so setBand's bandConfigChanged does not travel back into the graph.
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EqBandConfig *panel = m_panels[size_t(i)];
        const QSignalBlocker panelBlocker(panel);
        panel->setEnabled(m_current.enabled);
        panel->setBand(m_current.bands[size_t(i)]);
    }
    // Sent again only for a named output device; eqEnabledChanged above makes its own call without
    // this test.
    if (!m_outputDevice.isEmpty())
        EqEngineLink::setOutputEq(m_submix, m_outputDevice, m_current);
    update();
    return true;
}

// The same key as loadPreset's empty-name read, so the next setSubmix of this output finds exactly
// this preset.
void EqScreen::saveCurrent()
{
    SettingsStore::saveCurrentEq(m_outputDevice, m_submix, m_keyFlag, m_current);
}

void EqScreen::eqEnabledChanged(bool enabled)
{
    m_current.enabled = enabled;
    saveCurrent();
    {
        const QSignalBlocker graphBlocker(m_graph);
        m_graph->setFilter(m_current);
    }
    // Turning the equaliser off hides every band's popup on the graph; turning it on leaves them
    // as they are.
    if (!enabled)
        for (int k = 0; k < EqPreset::BandCount; ++k)
            m_graph->popup(k)->hide();
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EqBandConfig *panel = m_panels[size_t(i)];
        const QSignalBlocker panelBlocker(panel);
        panel->setEnabled(enabled);
        panel->setBand(m_current.bands[size_t(i)]);
    }
    EqEngineLink::setOutputEq(m_submix, m_outputDevice, m_current);
    update();
}

void EqScreen::bandChanged(EqBand b)
{
    // The panels and the graph only know bands 0 to 4; anything else names no band.
    if (b.idx < 0 || b.idx >= EqPreset::BandCount)
        return;
    // Stored first, then shown and sent; only this one band goes to the engine, not the whole
    // preset.
    m_current.bands[size_t(b.idx)] = b;
    saveCurrent();
    m_panels[size_t(b.idx)]->setBand(b);
    EqEngineLink::setOutputEqBand(m_submix, m_outputDevice, b);
    update();
}

void EqScreen::fillPresetCombo()
{
    const QSignalBlocker blocker(m_combo);
    m_combo->setReadOnlyState();
    m_combo->clear();
    // Every entry but the separators carries a PresetNameCommand: the command and, for presets,
    // the name to load.
    const auto add = [this](const QString &text, int command, const QString &name = QString()) {
        m_combo->addItem(text, QVariant::fromValue(PresetNameCommand{command, name}));
    };
    add(QStringLiteral("Save changes"), PresetNameCommand::SaveChanges);
    add(QStringLiteral("Save as New Preset"), PresetNameCommand::SaveAsNewPreset);
    add(QStringLiteral("Reset to default"), PresetNameCommand::ResetToDefault);
    // Example with stored presets B and A: items 0 to 2 are the commands, 3 a separator, 4 A, 5 B,
    // 6 a separator, 7 import and 8 export all.
    m_combo->insertSeparator(m_combo->count());
    QStringList names = SettingsStore::eqPresetNames();
    // std::sort on QString compares UTF-16 code units, case-sensitively: 'Zed' sorts before
    // 'alpha'.
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names))
        add(name, PresetNameCommand::LoadPreset, name);
    m_combo->insertSeparator(m_combo->count());
    add(QStringLiteral("Import Preset..."), PresetNameCommand::ImportPreset);
    add(QStringLiteral("Export All Presets..."), PresetNameCommand::ExportAllPresets);
}

void EqScreen::selectPresetInCombo()
{
    m_combo->setReadOnlyState();
    int index = -1;
    // An empty name, or no matching text, leaves index -1, which shows no item; the search stops
    // at the first item with that text and takes it only when it carries user data.
    if (!m_current.name.isEmpty()) {
        for (int i = 0; i < m_combo->count(); ++i) {
            if (m_combo->itemText(i) == m_current.name) {
                if (m_combo->itemData(i, Qt::UserRole).isValid())
                    index = i;
                break;
            }
        }
    }
    m_combo->setCurrentIndex(index);
    m_pendingName.clear();
    update();
}

void EqScreen::setOutputLevels(float leftDb, float rightDb)
{
    // Levels come about a hundred times a second and a meter draws its bar's length in pixels
    // (the peak moves on its own tick): a level of the same length repaints nothing, where a
    // repaint in this translucent window would paint its frame and panels under the meter too.
    for (const auto &[meter, db] : {std::pair(m_leftMeter, leftDb), std::pair(m_rightMeter, rightDb)}) {
        const int length = meter->props.orientation == Qt::Vertical ? meter->height() : meter->width();
        // Measured with the old value so the comparison below sees whether the new level moves the
        // bar by at least one pixel.
        const int shown = meter->barLength(meter->value(), length);
        meter->setValueDB(db);
        if (meter->barLength(meter->value(), length) != shown)
            meter->update();
    }
}

void EqScreen::endWaits()
{
    // Set first, so a handler whose dialog or menu returns because of the calls below sees goesOn
    // false and stops.
    m_closing = true;
    m_menu->hide();
    m_combo->hidePopup();
    // The file dialogs are the screen's children; a rejected one returns no path.
    for (QFileDialog *dialog : findChildren<QFileDialog *>())
        dialog->reject();
    // A box in the window answers nothing once its dialog is gone.
    if (AppCustomWindow *window = AppCustomWindow::owningWindow(this))
        for (ColorDialog *dialog : window->findChildren<ColorDialog *>())
            if (dialog->isRunning())
                delete dialog;
}

EqScreen::Layout EqScreen::layoutFor(QSize size)
{
    // Example for the fixed 1020 x 600: body (0, 34, 1020 x 566), content card (12, 46, 985 x
    // 542), meter column from x 997 with meters at x 999 and 1005, graph card (24, 58, 961 x 260)
    // and graph (24, 63, 956 x 255).
    const int w = size.width();
    const int h = size.height();
    Layout l;
    l.header = QRect(0, 0, w, HeaderHeight);
    l.body = QRect(0, HeaderHeight, w, h - HeaderHeight);
    l.contentCard = QRect(l.body.left() + Margin, l.body.top() + Margin, w - 35, h - 58);
    l.meterColumn = QRect(l.body.right() + 1 - MeterColumnWidth, l.body.top(), MeterColumnWidth, h - 53);
    l.leftMeter = QRect(l.meterColumn.left() + 2, l.meterColumn.top(), MeterWidth, l.meterColumn.height());
    l.rightMeter
        = QRect(l.leftMeter.right() + 1 + 2, l.meterColumn.top(), MeterWidth, l.meterColumn.height());
    l.graphCard = QRect(l.contentCard.left() + Margin, l.contentCard.top() + Margin,
                        l.contentCard.width() - 2 * Margin, GraphCardHeight);
    l.graph = l.graphCard.adjusted(0, 5, -5, 0);
    l.enableSwitch = QRect(l.graph.right() + 1 - 25 - EqBandConfig::SwitchWidth, l.graph.top(),
                           EqBandConfig::SwitchWidth, EqBandConfig::SwitchHeight);
    // The band row ends 7 pixels above the content card's bottom: at 1020 x 600 its top is 587 + 1
    // - 7 - 225 = 356.
    l.bandRow = QRect(l.contentCard.left() + Margin, l.contentCard.bottom() + 1 - 7 - BandRowHeight,
                      l.contentCard.width() - 2 * Margin, BandRowHeight);
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        // Cards step by width plus gap, 200 pixels: x = 24, 224, 424, 624 and 824 at the fixed
        // size.
        const QRect card(l.bandRow.left() + i * (BandCardWidth + BandCardGap), l.bandRow.top(), BandCardWidth,
                         BandRowHeight);
        l.bandCards[size_t(i)] = card;
        l.bandPanels[size_t(i)]
            = card.adjusted(BandPanelInset, BandPanelInset, -BandPanelInset, -BandPanelInset);
    }
    return l;
}

void EqScreen::layoutParts()
{
    m_layout = layoutFor(size());
    // Centred in the header: at 1020 wide the combo sits at (360, 3), 300 x 28.
    m_combo->setGeometry((width() - 300) / 2, (HeaderHeight - 28) / 2, 300, 28);
    m_leftMeter->setGeometry(m_layout.leftMeter);
    m_rightMeter->setGeometry(m_layout.rightMeter);
    m_graph->setGeometry(m_layout.graph);
    m_switch->setGeometry(m_layout.enableSwitch);
    m_switch->raise();
    for (int i = 0; i < EqPreset::BandCount; ++i)
        m_panels[size_t(i)]->setGeometry(m_layout.bandPanels[size_t(i)]);
}

void EqScreen::resizeEvent(QResizeEvent *event)
{
    // Rectangles are recomputed before the base handler so the children and paintEvent use the new
    // size.
    layoutParts();
    QWidget::resizeEvent(event);
}

void EqScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(m_layout.header, Palette::Black);
    painter.fillRect(m_layout.body, Palette::Grey34);
    kit::fillRounded(painter, m_layout.contentCard, PanelRadius, Palette::Grey34);
    painter.fillRect(m_layout.meterColumn, Palette::Grey34);
    PaintShadow graphShadow;
    graphShadow.rect = m_layout.graphCard;
    graphShadow.color = Palette::Black;
    graphShadow.alpha = GraphShadowAlpha;
    graphShadow.width = GraphShadowWidth;
    // Painted back to front: the graph card's shadow goes first so the card covers its inner part.
    graphShadow.draw(painter);
    kit::fillRounded(painter, m_layout.graphCard, PanelRadius, Palette::Grey24);
    kit::fillRounded(painter, m_layout.bandRow, PanelRadius, Palette::Grey34);
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        const bool last = i == EqPreset::BandCount - 1;
        PaintShadow shadow;
        // Each band's shadow starts 25 pixels right of and 45 below its panel's corner; the last
        // band's is fainter, alpha 200 instead of 255.
        shadow.rect = m_layout.bandPanels[size_t(i)].adjusted(25, 45, 0, 0);
        shadow.color = Palette::Grey24;
        shadow.alpha = last ? LastBandShadowAlpha : 255;
        shadow.width = BandShadowWidth;
        shadow.rightWidth = LastBandShadowRightWidth;
        shadow.draw(painter, last);
    }
    // The cards come last and cover the shadows where they overlap.
    for (const QRect &card : m_layout.bandCards)
        kit::fillRounded(painter, card, CardRadius, Palette::Grey24);
}
