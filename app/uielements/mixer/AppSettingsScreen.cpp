/*
 * Runs the settings dialog: a frameless, modal, fixed-size window whose controls edit a copy of
 * the stored settings in m_settings. Nothing is written until Save. run shows the dialog and waits
 * in a local loop; either the finished signal or an accepted close event ends that loop. showEvent
 * loads the stored settings only on a fresh opening, while m_open is false, so a dialog hidden and
 * shown again while the device is away keeps its edits. Save and restore stop the mixer and then
 * reload or restart it through the mixer screens. A small item delegate paints the latency list.
 */
#include "uielements/mixer/AppSettingsScreen.h"

#include "engine/AudioEngine.h"
#include "settings/PresetFile.h"
#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/base/AppHints.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/kit/LocalLoop.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/mixer/SettingsScreenColours.h"
#include "uielements/samplepads/AppSamplePad.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPainter>
#include <QPointer>

namespace {

using Colours = SettingsScreenColours;

// These labels are painted by paintEvent; they are not widgets.
const QString FolderLabel = QStringLiteral("Tovalo Quillon Folder Location");
const QString LatencyLabel = QStringLiteral("Latency (Buffer Size)");
const QString AskCloseLabel = QStringLiteral("Ask before closing application");
const QString HintsLabel = QStringLiteral("Show hints when hovering");
const QString LatencyPlaceholder = QStringLiteral("Latency");
// Check mark drawn beside the latency item that is current.
const QString CheckPicture = QStringLiteral(":/resources/check.png");

const QString FolderFieldStyle = QStringLiteral("QLineEdit { border: 0px solid; border-radius: 5px; "
                                                "background: rgb(34, 34, 34); color: rgb(105, 105, 105); "
                                                "padding-left: 10px; padding-right: 10px; } ");
const QString LatencyBoxStyle = QStringLiteral(
    "QComboBox, QComboBox::drop-down, QComboBox::drop-down:on { border-radius : 5px; background-color: "
    "rgb(34, "
    "34, 34); font-size: 12px; color: rgb(160, 160, 160); }  QComboBox::down-arrow { image: "
    "url(:/resources/menu_closed.png); width: 10px; height: 10px; }  QComboBox::down-arrow:on { image: "
    "url(:/resources/menu_opened.png); }  QComboBox QAbstractItemView {} QComboBox QAbstractItemView { "
    "border-radius : 5px; background-color: rgb(24, 24, 24); color: rgb(160, 160, 160); }  ");

// Heights of the bands stacked by resizeEvent: 45 + 95 + 70 + 3 × 45 + 90 = 435 px of the 480-px
// dialog.
constexpr int TitleBandHeight = 45;
constexpr int FolderBlockHeight = 95;
constexpr int BackupRowHeight = 70;
constexpr int SwitchRowHeight = 45;
constexpr int SaveRowHeight = 90;
constexpr int ControlHeight = 31;
constexpr int SaveHeight = 38;
constexpr int CloseEdge = 40;
// Labels are drawn this many pixels higher than their row or field.
constexpr int LabelRaise = 5;
// Taken off the field width before eliding, matching the 10-px left and right padding in the
// field's style.
constexpr int FieldTextMargin = 20;
constexpr int LabelPixelSize = 12;
constexpr int TitlePixelSize = 18;
constexpr int LabelAlignment = Qt::AlignLeft | Qt::AlignBottom;

ColorSet allThree(const QColor &colour)
{
    // The same colour for all three members of the set, so the control looks the same in each.
    return {colour, colour, colour};
}

// Both switches get identical colours and a 40 × 20 size; resizeEvent reads the size back to place
// them.
void styleSwitch(ColorSwitch *control)
{
    control->props.baseColors = allThree(Colours::green());
    control->props.lightColors = allThree(Colours::green());
    control->props.circleColors = allThree(Colours::white());
    control->props.switchWidth = 40;
    control->props.switchHeight = 20;
}

void styleTextButton(ColorButton *button, const QString &label, int textSize)
{
    button->props.label = label;
    // An empty pixmap: the button shows its label and no icon.
    button->props.icon = QPixmap();
    button->props.align = Qt::AlignCenter;
    button->props.textSize = textSize;
    button->props.bold = true;
    button->props.textColors = allThree(Colours::outline());
}

// A rectangle of size placed at the bottom right of area.
QRect bottomRight(const QRect &area, int width, int height)
{
    // Example: an area from (100,200) to (199,299) with a size of 40 × 31 gives left 160 and top
    // 269.
    return QRect(area.right() - width + 1, area.bottom() - height + 1, width, height);
}

// The screen's warning box. On the heap: the dialog that parents it may go while it waits.
void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    // The QPointer turns null if the box is destroyed with its parent during exec, and the delete
    // then does nothing.
    const QPointer<QMessageBox> box
        = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->exec();
    delete box.data();
}

} // namespace

const QString AppSettingsScreen::Title = QStringLiteral("SETTINGS");
const QString AppSettingsScreen::BackupFilter = QStringLiteral("Tovalo settings backup files (*.tovalo)");
const QString AppSettingsScreen::BackupErrorTitle = QStringLiteral("System Backup...");
const QString AppSettingsScreen::BackupErrorText = QStringLiteral("Error during backup!");
const QString AppSettingsScreen::RestoreErrorTitle = QStringLiteral("System Restore...");
const QString AppSettingsScreen::RestoreErrorText = QStringLiteral("Error during restore!");
// Order of the latency choices. The stored value is the item text, not its index.
const QStringList AppSettingsScreen::LatencyItems
    = {QStringLiteral("Ultra-Low"), QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};

// AppSettingsLatencyItemDelegate

AppSettingsLatencyItemDelegate::AppSettingsLatencyItemDelegate(QComboBox *box, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_box(box)
{ }

QSize AppSettingsLatencyItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    // Each item row is 4 px taller than the default hint.
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
}

void AppSettingsLatencyItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const QRect item = option.rect;
    // The text keeps 5 px from both sides and is right-aligned, which leaves the left end of the
    // row for the check mark.
    const QRect textRect = item.adjusted(5, 0, -5, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(option.font);
    // The pen is kept before the shapes are drawn and set back for the text.
    const QPen textPen = painter->pen();

    PaintRoundedRect ground;
    ground.rect = item;
    ground.brush = QBrush(Colours::field(), Qt::SolidPattern);
    ground.pen = QPen(Colours::field());
    ground.setPenWidth(1);
    ground.draw(*painter);

    // A selected or focused item gets a green rounded highlight starting one pixel below the row
    // top.
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        PaintRoundedRect selection;
        selection.rect = item.adjusted(0, 1, 0, 0);
        selection.radius = 5;
        selection.brush = QBrush(Colours::green(), Qt::SolidPattern);
        selection.pen = QPen(Colours::green());
        selection.setPenWidth(1);
        selection.draw(*painter);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setPen(textPen);
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, text);

    // The check marks the item whose text matches the box's current text.
    if (m_box != nullptr && text == m_box->currentText()) {
        PaintPixmap check{QPixmap(CheckPicture)};
        // A square as tall as the row at its left edge, with the picture scaled to 70%.
        check.rect = QRect(item.left(), item.top(), item.height(), item.height());
        check.scale = 0.7f;
        check.tint = true;
        check.color = Colours::white();
        const QWidget *view = qobject_cast<const QWidget *>(option.widget);
        // Uses the view's pixel ratio when option.widget is a widget, otherwise 1.
        check.draw(*painter, view ? kit::devicePixelRatio(view) : 1.0f, true);
    }
    painter->restore();
}

// AppSettingsScreen

AppSettingsScreen::AppSettingsScreen(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , askCloseSwitch(new ColorSwitch(this))
    , hintsSwitch(new ColorSwitch(this))
    , backupButton(new ColorButton(this))
    , restoreButton(new ColorButton(this))
    , saveButton(new ColorButton(this))
    , closeButton(new ColorButton(this))
    , browseButton(new ColorButton(this))
    , folderField(new QLineEdit(this))
    , latencyBox(new QComboBox(this))
{
    // Translucent so the corners outside the rounded frame drawn in paintEvent stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    // The layout takes 67% of this width as its column: 480 gives a 321-px column.
    setFixedSize(480, 480);
    setWindowTitle(QStringLiteral("AppSettingsScreen"));

    styleSwitch(askCloseSwitch);
    styleSwitch(hintsSwitch);
    styleTextButton(backupButton, QStringLiteral("System Backup..."), 16);
    styleTextButton(restoreButton, QStringLiteral("System Restore..."), 16);
    styleTextButton(saveButton, QStringLiteral("Save"), 18);
    saveButton->props.baseColors = {Colours::saveRegular(), Colours::saveFaded(), Colours::saveRegular()};
    closeButton->props.icon = QPixmap(QStringLiteral(":/resources/cross.png"));
    closeButton->props.iconAlign = Qt::AlignLeft;
    closeButton->props.baseColors = allThree(Colours::background());
    closeButton->props.textSize = 22;
    styleTextButton(browseButton, QStringLiteral("Browse"), 16);

    folderField->setReadOnly(true);
    folderField->setFrame(true);
    folderField->setStyleSheet(FolderFieldStyle);

    latencyBox->addItems(LatencyItems);
    latencyBox->setPlaceholderText(LatencyPlaceholder);
    // No item is selected at first, so the placeholder shows until loadControls picks the stored
    // text.
    latencyBox->setCurrentIndex(-1);
    // The delegate gets the box to compare items against, and the box is its parent.
    latencyBox->setItemDelegate(new AppSettingsLatencyItemDelegate(latencyBox, latencyBox));
    latencyBox->setStyleSheet(LatencyBoxStyle);

    // Closing without Save drops the edits, because the next opening reloads from the store.
    connect(closeButton, &ColorButton::clicked, this, &QWidget::close);
    connect(saveButton, &ColorButton::clicked, this, &AppSettingsScreen::save);
    // The switches and the box only change m_settings. The hints switch also takes effect at once
    // through AppHints.
    connect(askCloseSwitch, &ColorSwitch::checkedChanged, this,
            [this](bool on) { m_settings.app_ask_close = on; });
    connect(hintsSwitch, &ColorSwitch::checkedChanged, this, [this](bool on) {
        m_settings.app_hints = on;
        AppHints::setEnabled(on);
    });
    connect(latencyBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index −1, as when findText finds nothing, keeps the text already in m_settings.
        if (index >= 0)
            m_settings.app_latency = latencyBox->currentText();
    });
    connect(browseButton, &ColorButton::clicked, this, &AppSettingsScreen::browseFolder);
    connect(backupButton, &ColorButton::clicked, this, &AppSettingsScreen::backup);
    connect(restoreButton, &ColorButton::clicked, this, &AppSettingsScreen::restore);
    // Queued, so the status change is handled later from the event loop and not inside the
    // engine's emitting call.
    if (AudioEngine *engine = AudioEngine::instance())
        connect(engine, &AudioEngine::stravonDeviceStatusChanged, this,
                &AppSettingsScreen::onStravonDeviceStatusChanged, Qt::QueuedConnection);
    // The modal run ends when the dialog finishes, never when it is only hidden.
    connect(this, &QDialog::finished, this, [this](int result) {
        m_open = false; // also when Escape finished it, which sends no close event
        // Ends the run's loop with the dialog's result code.
        if (m_loop != nullptr)
            m_loop->exit(result);
    });
}

AppSettingsScreen::~AppSettingsScreen() = default;

std::optional<int> AppSettingsScreen::run()
{
    // Shown and raised before waiting; showEvent loads the controls on this show.
    show();
    raise();
    activateWindow();
    return kit::runLocalLoop(this, &m_loop);
}

void AppSettingsScreen::showEvent(QShowEvent *event)
{
    // Shown again after the hardware came back: the edits stay.
    if (!m_open) {
        // m_open marks an opening in progress; only closeEvent and the finished handler clear it.
        m_open = true;
        loadControls();
    }
    QDialog::showEvent(event);
}

void AppSettingsScreen::closeEvent(QCloseEvent *event)
{
    m_open = false;
    QDialog::closeEvent(event);
    // A dialog hidden while the hardware is away finishes without the finished signal.
    if (event->isAccepted() && m_loop != nullptr)
        m_loop->exit(result());
}

void AppSettingsScreen::loadControls()
{
    // Reloads from the store, replacing any unsaved edits.
    m_settings = SettingsStore::loadAppSettings();
    m_displayedFolder = m_settings.app_folder;
    showFolder();
    // A stored text that names no item leaves the placeholder; the copy keeps the text.
    latencyBox->setCurrentIndex(latencyBox->findText(m_settings.app_latency));
    askCloseSwitch->setChecked(m_settings.app_ask_close);
    hintsSwitch->setChecked(m_settings.app_hints);
}

void AppSettingsScreen::showFolder()
{
    // Elided to the field's current width minus its padding, so resizeEvent calls this again while
    // the dialog is open.
    const int width = folderField->width() - FieldTextMargin;
    folderField->setText(folderField->fontMetrics().elidedText(m_displayedFolder, Qt::ElideRight, width));
    // With the cursor at 0 the start of the path stays in view.
    folderField->setCursorPosition(0);
}

void AppSettingsScreen::onStravonDeviceStatusChanged()
{
    // Ignored while the dialog is not open, so a status change never shows a closed dialog.
    if (!m_open)
        return;
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    if (!engine->isStravonDevicePresent()) {
        // Hidden without clearing m_open, so showing it again does not reload the controls.
        hide();
        return;
    }
    // When the device returns, the dialog shows again with its edits, and the field scrolls to the
    // start and drops focus.
    show();
    folderField->setCursorPosition(0);
    folderField->clearFocus();
}

QWidget *AppSettingsScreen::findMixerScreen() const
{
    // Walks up to the top-level widget, then checks it and then its descendants for the mixer
    // screen's window title; the first match wins.
    QWidget *top = const_cast<AppSettingsScreen *>(this);
    while (top->parentWidget() != nullptr)
        top = top->parentWidget();
    // The top-level widget itself may be the mixer screen (a screen shown on its own).
    if (top->windowTitle() == AppMixerScreen::WindowTitle)
        return top;
    const QList<QWidget *> descendants = top->findChildren<QWidget *>();
    for (QWidget *widget : descendants)
        if (widget->windowTitle() == AppMixerScreen::WindowTitle)
            return widget;
    return nullptr;
}

void AppSettingsScreen::save()
{
    // The settings are stored first, and save ends with close() whatever state the engine is in.
    SettingsStore::saveAppSettings(m_settings);
    AudioEngine *engine = AudioEngine::instance();
    bool running = false;
    if (engine != nullptr) {
        // The lock is held only to read the mixer's state; stopMixer runs after it is released.
        QMutexLocker locker(&engine->engineLock());
        running = engine->mixer() != nullptr && engine->isMixerRunning();
    }
    if (running) {
        // The mixer screen starts it again with the stored latency.
        AppMixerScreen *mixer = restartingScreen();
        engine->stopMixer();
        if (mixer != nullptr)
            mixer->recallSelectedSubmix();
    } else if (engine != nullptr) {
        // When the mixer is not running, the latency text goes straight to the engine.
        engine->setLatency(m_settings.app_latency);
    }
    // Closing ends the run through closeEvent.
    close();
}

void AppSettingsScreen::browseFolder()
{
    // The file dialog runs its own loop, and this dialog may be destroyed meanwhile. alive then
    // turns null and the choice is dropped.
    const QPointer<AppSettingsScreen> alive(this);
    FileDialogs::Request request;
    request.folder = m_displayedFolder;
    const QString chosen = FileDialogs::folder(request);
    // An empty choice changes nothing.
    if (!alive || chosen.isEmpty())
        return;
    // Both the setting and the shown copy change; only Save writes the setting.
    m_settings.app_folder = chosen;
    m_displayedFolder = chosen;
    showFolder();
}

void AppSettingsScreen::backup()
{
    const QPointer<AppSettingsScreen> alive(this);
    FileDialogs::Request request;
    request.folder = m_settings.app_folder;
    request.filter = BackupFilter;
    const QString chosen = FileDialogs::saveFile(request);
    if (!alive || chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    // Failure is either a false return or a message reported while the ErrorMsg object lives,
    // which sets reported; either gives one warning box.
    bool written = false;
    bool reported = false;
    {
        // The store's own message is not shown: the box below says what failed.
        const ErrorMsg errors([&reported](const QString &) { reported = true; });
        // The backup goes into the chosen file's folder under the chosen file name.
        written = SettingsStore::backupTo(file.absolutePath(), file.fileName());
    }
    if (!written || reported)
        showWarning(this, BackupErrorTitle, BackupErrorText);
}

void AppSettingsScreen::restore()
{
    const QPointer<AppSettingsScreen> alive(this);
    FileDialogs::Request request;
    request.folder = m_settings.app_folder;
    request.filter = BackupFilter;
    const QString chosen = FileDialogs::existingFile(request);
    // If the dialog was destroyed during the file dialog, it stops before touching any member.
    if (!alive)
        return;
    if (!chosen.isEmpty()) {
        bool restored = false;
        bool reported = false;
        {
            const ErrorMsg errors([&reported](const QString &) { reported = true; });
            restored = SettingsImporter::restoreFile(chosen);
        }
        // The screens reload after any successful restore, even when messages were reported.
        if (restored)
            reloadScreensAfterRestore();
        if (!restored || reported) {
            showWarning(this, RestoreErrorTitle, RestoreErrorText);
            // The warning box runs its own loop, so the dialog may be gone after it.
            if (!alive)
                return;
        }
    }
    // The controls reload from the store in every case, even after a cancelled choice, so unsaved
    // edits give way to the stored or restored values.
    loadControls();
}

AppMixerScreen *AppSettingsScreen::restartingScreen() const
{
    // Without a mixer screen in this dialog's window the one of the run restarts the mixer, so
    // that a stopped mixer is never left off.
    if (auto *mixer = qobject_cast<AppMixerScreen *>(findMixerScreen()))
        return mixer;
    return AppMixerScreen::instance();
}

void AppSettingsScreen::reloadScreensAfterRestore()
{
    AppMixerScreen *mixer = restartingScreen();
    AudioEngine *engine = AudioEngine::instance();
    // The mixer is stopped before the presets list and the screens reload, and recalled afterwards
    // only if it was running.
    const bool wasRunning = engine != nullptr && engine->isMixerRunning();
    if (wasRunning)
        engine->stopMixer();
    if (AppMixerSetupScreen *setup = AppMixerSetupScreen::instance())
        setup->presetsDialog.reloadList();
    // Without a mixer screen nothing more is reloaded.
    if (mixer == nullptr)
        return;
    mixer->samplePad->reloadAll();
    mixer->reloadFromSettings();
    if (wasRunning)
        mixer->recallSelectedSubmix();
}

void AppSettingsScreen::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    // The column is 67% of the width and centred: with 480 px the column is 321, half 155, quarter
    // 77 and left 79.
    const int column = int(w * 0.67);
    const int half = column / 2 - 5;
    const int quarter = half / 2;
    const int left = (w - column) / 2;
    Layout &r = m_rects;

    // The bands are stacked top to bottom, each starting one pixel below the previous band's
    // bottom.
    r.titleBand = QRect(0, 0, w, TitleBandHeight);
    r.folderBlock = QRect(left, r.titleBand.bottom() + 1, column, FolderBlockHeight);
    r.backupRow = QRect(left, r.folderBlock.bottom() + 1, column, BackupRowHeight);
    r.latencyRow = QRect(left, r.backupRow.bottom() + 1, column, SwitchRowHeight);
    r.askCloseRow = QRect(left, r.latencyRow.bottom() + 1, column, SwitchRowHeight);
    r.hintsRow = QRect(left, r.askCloseRow.bottom() + 1, column, SwitchRowHeight);
    r.saveRow = QRect(left, r.hintsRow.bottom() + 1, column, SaveRowHeight);

    // A 40-px square, 5 px from the right edge, centred in the title band at top (45 − 40)/2 = 2.
    closeButton->setGeometry(
        QRect(w - 5 - CloseEdge, (TitleBandHeight - CloseEdge) / 2, CloseEdge, CloseEdge));

    const QRect browse = bottomRight(r.folderBlock, quarter, ControlHeight);
    // The field fills the column left of Browse with a 10-px gap: 321 − 77 − 10 = 234 px wide.
    const QRect field(r.folderBlock.left(), browse.top(), column - quarter - 10, ControlHeight);
    // The label box ends LabelRaise pixels above the field, so its bottom-aligned text sits just
    // over the field.
    r.folderLabel = QRect(field.left(), field.top() - ControlHeight - LabelRaise, column, ControlHeight);
    browseButton->setGeometry(browse);
    folderField->setGeometry(field);

    // Backup and restore are centred vertically in their row, one at each end.
    const int backupTop = r.backupRow.top() + (BackupRowHeight - ControlHeight) / 2;
    backupButton->setGeometry(QRect(r.backupRow.left(), backupTop, half, ControlHeight));
    restoreButton->setGeometry(QRect(r.backupRow.right() - half + 1, backupTop, half, ControlHeight));

    latencyBox->setGeometry(bottomRight(r.latencyRow, quarter, ControlHeight));
    askCloseSwitch->setGeometry(
        bottomRight(r.askCloseRow, askCloseSwitch->props.switchWidth, askCloseSwitch->props.switchHeight));
    hintsSwitch->setGeometry(
        bottomRight(r.hintsRow, hintsSwitch->props.switchWidth, hintsSwitch->props.switchHeight));

    saveButton->setGeometry(
        QRect(left + (column - half) / 2, r.saveRow.bottom() - SaveHeight + 1, half, SaveHeight));
    // Re-elides the folder text for the field's new width only while open; loadControls does it
    // when the dialog opens.
    if (m_open)
        showFolder();
    QDialog::resizeEvent(event);
}

void AppSettingsScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    PaintRoundedRect frame;
    frame.rect = rect();
    frame.radius = 10;
    frame.brush = QBrush(Colours::background(), Qt::SolidPattern);
    frame.pen = QPen(Colours::outline(), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    frame.setPenWidth(1);
    frame.draw(painter);

    PaintText title(Title);
    title.rect = m_rects.titleBand;
    title.color = Colours::green();
    title.bold = true;
    title.pixelSize = TitlePixelSize;
    title.alignment = Qt::AlignCenter;
    title.draw(painter, true);

    // The latency label is raised like the folder label. The switch labels align to their rows'
    // bottoms, level with the switches that bottomRight places there.
    const struct
    {
        // Refers to the constant labels, which outlive the array.
        const QString &text;
        QRect rect;
    } labels[] = {
        {FolderLabel, m_rects.folderLabel},
        {LatencyLabel, m_rects.latencyRow.translated(0, -LabelRaise)},
        {AskCloseLabel, m_rects.askCloseRow},
        {HintsLabel, m_rects.hintsRow},
    };
    for (const auto &label : labels) {
        PaintText text(label.text);
        text.rect = label.rect;
        text.color = Colours::outline();
        text.bold = true;
        text.pixelSize = LabelPixelSize;
        text.alignment = LabelAlignment;
        text.draw(painter, true);
    }
}
