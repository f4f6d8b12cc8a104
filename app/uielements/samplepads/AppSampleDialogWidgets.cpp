/*
 * The building blocks of the sample pad editor: a grid cell helper, a selectable button that
 * deselects the others of its group, a 4 by 4 colour palette picker, a blockable text button, a
 * file field, a four-state picture button, a seconds counter and a recording name field with an
 * inline line edit. Each paints itself with the kit's helpers and reports clicks as signals. The
 * file field alone talks to the audio engine: it checks a chosen file, unloads the pad's sound
 * under the engine lock and loads the new file, then watches the engine's answers so that a failed
 * load puts the previous file back.
 */
#include "uielements/samplepads/AppSampleDialogWidgets.h"

#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/SampleFiles.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/samplepads/PadHost.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace {

bool containsInclusive(const QRect &rect, const QPoint &at)
{
    // Both ends are counted, and QRect's right() and bottom() are the last pixel inside, so a
    // 10-wide rect at x 0 takes clicks at x 0 to 9.
    return at.x() >= rect.left() && at.x() <= rect.right() && at.y() >= rect.top() && at.y() <= rect.bottom();
}

// A strip of `height` across the rectangle, centred vertically.
QRect centredStrip(const QRect &box, int height)
{
    // Integer division puts an odd leftover pixel below the strip: a box 31 high with a 10 high
    // strip starts it 10 pixels down, leaving 11 below.
    return QRect(box.left(), box.top() + (box.height() - height) / 2, box.width(), height);
}

} // namespace

// GridCells

QRect GridCells::cell(int column, int row) const
{
    // Zero columns or rows give an empty cell instead of dividing by zero; the division's
    // remainder is left unused at the right and bottom, so 100 pixels in 3 columns gives cells 33
    // wide at 0, 33 and 66.
    const int cellWidth = columns > 0 ? area.width() / columns : 0;
    const int cellHeight = rows > 0 ? area.height() / rows : 0;
    return QRect(area.left() + column * cellWidth, area.top() + row * cellHeight, cellWidth, cellHeight);
}

// AppSampleDialogButton

AppSampleDialogButton::AppSampleDialogButton(const QString &label, QWidget *parent)
    : kit::HoverWidget(parent)
{
    kit::registerColorSet();
    props.label = label;
}

void AppSampleDialogButton::select()
{
    // The group holds the other buttons, not this one, so every other member is cleared and
    // repainted before this one is marked; clicking a selected button keeps it selected.
    for (AppSampleDialogButton *other : std::as_const(m_group)) {
        other->props.selected = false;
        other->update();
    }
    props.selected = true;
    update();
}

void AppSampleDialogButton::addToGroup(AppSampleDialogButton *button)
{
    // Null, this button itself and any button already listed are skipped, so each other member
    // appears once.
    if (button && button != this && !m_group.contains(button))
        m_group.append(button);
}

void AppSampleDialogButton::joinGroup(const QList<AppSampleDialogButton *> &buttons)
{
    // Every button learns every other one: n buttons make n times n minus one links, and this only
    // adds, so a button already in another group joins both.
    for (AppSampleDialogButton *button : buttons)
        for (AppSampleDialogButton *other : buttons)
            button->addToGroup(other);
}

void AppSampleDialogButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Selected before the signal, so a slot connected to clicked already sees this button as the
    // group's selection.
    select();
    Q_EMIT clicked();
}

void AppSampleDialogButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Inset horizontally by the border on each side, full height.
    const QRect box = rect().adjusted(props.border, 0, -props.border, 0);
    // A selected button uses the light colours with their contrast text, an unselected one the
    // base and text colours; each is picked by the hover state.
    const ColorSet &fill = props.selected ? props.lightColors : props.baseColors;
    kit::fillRounded(painter, box, 0, fill.pick(isHovered()));
    PaintText text(props.label);
    text.rect = centredStrip(box, props.labelSize);
    text.color = (props.selected ? props.lightContrastColors : props.textColors).pick(isHovered());
    text.bold = true;
    text.pixelSize = 10;
    text.elide = true;
    text.alignment = Qt::AlignCenter;
    text.draw(painter, true);
}

// AppSampleDialogColorSelector

AppSampleDialogColorSelector::AppSampleDialogColorSelector(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    props.choseIcon = QPixmap(QStringLiteral(":/resources/check.png"));
}

void AppSampleDialogColorSelector::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The kit's cell rule clamps a click in the last pixels of an odd size to the palette.
    const int index = ColorChoser::cellAt(event->position().toPoint(), size());
    // A negative index is a point outside every cell, which leaves the colour unchanged.
    if (index < 0)
        return;
    props.selectedColor = ColorChoserProperties::standardPalette()[static_cast<size_t>(index)];
    update();
}

void AppSampleDialogColorSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);
    const auto palette = ColorChoserProperties::standardPalette();
    const float gap = props.gridSize;
    // Four cells and three gaps fill each side: a width of 100 with a gap of 4 gives cells (100 -
    // 12) / 4 = 22 wide at x 0, 26, 52 and 78, the last ending at 100.
    const int cellWidth = int((float(width()) - 3 * gap) / 4);
    const int cellHeight = int((float(height()) - 3 * gap) / 4);
    const auto cellRect = [&](int column, int row) {
        return QRect(int(float(column) * (float(cellWidth) + gap)),
                     int(float(row) * (float(cellHeight) + gap)), cellWidth, cellHeight);
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            kit::fillRounded(painter, cellRect(column, row), 0, palette[size_t(column + 4 * row)]);
    // Only the first palette entry equal to the selected colour is marked; a colour not in the
    // palette gets no mark.
    for (int index = 0; index < 16; ++index) {
        if (palette[size_t(index)] != props.selectedColor)
            continue;
        const QRect cell = cellRect(index % 4, index / 4);
        // The mark is a square of the cell's height, centred across the cell's width.
        const QRect mark(cell.left() + (cell.width() - cellHeight) / 2, cell.top(), cellHeight, cellHeight);
        kit::drawPicture(painter, this, props.choseIcon, mark, props.choseIconScaleFactor,
                         PadEditorColours::white());
        break;
    }
}

// AppSampleDialogFileSelectorButton

AppSampleDialogFileSelectorButton::AppSampleDialogFileSelectorButton(const QString &label, QWidget *parent)
    : kit::HoverWidget(parent)
{
    kit::registerColorSet();
    props.label = label;
}

void AppSampleDialogFileSelectorButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A blocked button still accepts the release so it does not reach the parent, but emits
    // nothing.
    if (!props.blocked)
        Q_EMIT clicked();
}

void AppSampleDialogFileSelectorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect box = rect().adjusted(Border, 0, -Border, 0);
    // Both colours are picked by whether the button is unblocked and whether it is hovered, so a
    // blocked one is drawn in its own shade.
    kit::fillRounded(painter, box, 0, props.baseColors.pick(!props.blocked, isHovered()));
    PaintText text(props.label);
    text.rect = centredStrip(box, LabelHeight);
    text.color = props.textColors.pick(!props.blocked, isHovered());
    text.fitPixelSize = true;
    text.elide = true;
    text.alignment = Qt::AlignCenter;
    text.draw(painter, true);
}

// AppSampleDialogFileSelector

const QString AppSampleDialogFileSelector::NameFilter = QStringLiteral("Audio files (*.wav *.mp3 *.ogg)");

AppSampleDialogFileSelector::AppSampleDialogFileSelector(QWidget *parent)
    : kit::HoverWidget(parent)
    , m_load(new AppSampleDialogFileSelectorButton(QStringLiteral("Load File"), this))
    , m_record(new AppSampleDialogFileSelectorButton(QStringLiteral("Record New"), this))
{
    kit::registerColorSet();
    props.editIcon = QPixmap(QStringLiteral(":/resources/cross.png"));
    connect(m_load, &AppSampleDialogFileSelectorButton::clicked, this,
            &AppSampleDialogFileSelector::loadFile);
    // The buttons are hidden while the slots run; showButtons brings them back only when the field
    // is still empty, so a slot that sets a file leaves them hidden.
    connect(m_record, &AppSampleDialogFileSelectorButton::clicked, this, [this] {
        hideButtons();
        Q_EMIT recordClicked();
        showButtons();
    });
}

void AppSampleDialogFileSelector::setFilePath(const QString &path)
{
    // A path set from outside replaces what the pad had, so the path kept from a clearing click is
    // forgotten; a non-empty path leaves the buttons as they are.
    props.filePath = path;
    m_clearedPath.clear();
    if (path.isEmpty())
        showButtons();
    update();
}

void AppSampleDialogFileSelector::forgetClearedPath()
{
    m_clearedPath.clear();
}

void AppSampleDialogFileSelector::hideButtons()
{
    m_buttonsShown = false;
    m_load->hide();
    m_record->hide();
    update();
}

void AppSampleDialogFileSelector::showButtons()
{
    // With a file set the field shows its name instead, so this does nothing.
    if (!props.filePath.isEmpty())
        return;
    m_buttonsShown = true;
    m_load->show();
    m_record->show();
    update();
}

QString AppSampleDialogFileSelector::sampleId() const
{
    // The pad's id is the parent's "position" property; without a parent it is empty.
    return parentWidget() ? parentWidget()->property("position").toString() : QString();
}

void AppSampleDialogFileSelector::loadFile()
{
    FileDialogs::Request request;
    request.parent = this;
    request.caption = QStringLiteral("Load File");
    request.filter = NameFilter;
    // The dialog call may outlive this widget, so the guard is checked after it and again before
    // touching the buttons.
    const QPointer<AppSampleDialogFileSelector> alive(this);
    const QString chosen = FileDialogs::existingFile(request);
    if (!alive)
        return;
    if (!chosen.isEmpty()) {
        // Checked here, before the pad's sound is touched: a file the engine would refuse
        // leaves the pad as it was.
        const SampleFiles::ProbeResult probe = SampleFiles::probe(chosen);
        if (!probe.ok) {
            // The file the field showed before its click is still the pad's.
            if (props.filePath.isEmpty())
                props.filePath = std::exchange(m_clearedPath, QString());
            refuse(chosen, probe.reason);
        } else {
            const QString id = sampleId();
            // The file to return to if the engine fails: the one shown, or the one cleared by the
            // click that led here.
            m_previousPath = props.filePath.isEmpty() ? m_clearedPath : props.filePath;
            m_clearedPath.clear();
            m_loadingPath = chosen;
            m_loading = true;
            // Counts load requests whose answer has not come back; onSampleLoaded acts only when
            // it drops to zero.
            ++m_pendingLoads;
            props.filePath = chosen;
            if (AudioEngine *engine = AudioEngine::instance()) {
                // Unique, so repeated loads never connect the answer twice.
                connect(engine, &AudioEngine::audioSampleLoaded, this,
                        &AppSampleDialogFileSelector::onSampleLoaded, Qt::UniqueConnection);
                {
                    // The lock is held only around the unload; loadSample is called after it is
                    // released.
                    QMutexLocker lock(&engine->engineLock());
                    if (AudioMixer *mixer = engine->mixer())
                        mixer->unloadSample(id);
                }
                engine->loadSample(id, chosen);
            }
        }
    }
    if (!alive)
        return;
    // Hiding first and then showing leaves the buttons shown only when no file ended up set, for
    // example after a refusal with nothing to restore.
    hideButtons();
    showButtons();
    update();
}

void AppSampleDialogFileSelector::onSampleLoaded(const QString &id, bool ok)
{
    // The engine answers in the order it was asked: only the answer to the latest request of
    // this field counts.
    if (m_pendingLoads == 0 || id != sampleId())
        return;
    // A reload of the previous file clears m_loading first, so its own answer is consumed without
    // action and a failing restore cannot start another.
    if (--m_pendingLoads > 0 || !m_loading)
        return;
    m_loading = false;
    if (ok)
        return;
    // The header looked right but the file did not load: back to the previous file.
    const QString failed = m_loadingPath;
    // With no previous file the id is only unloaded and the field is left empty with its buttons.
    props.filePath = m_previousPath;
    if (AudioEngine *engine = AudioEngine::instance()) {
        {
            // Whatever holds the id now gives way to the previous file.
            QMutexLocker lock(&engine->engineLock());
            if (AudioMixer *mixer = engine->mixer())
                mixer->unloadSample(id);
        }
        if (!m_previousPath.isEmpty()) {
            ++m_pendingLoads;
            engine->loadSample(id, m_previousPath);
        }
    }
    hideButtons();
    showButtons();
    refuse(failed, QStringLiteral("It could not be loaded."));
}

void AppSampleDialogFileSelector::refuse(const QString &path, const QString &reason)
{
    // Only the file's name is shown, not its folder.
    const QString message
        = QStringLiteral("\"%1\" can't be used as a sample. %2").arg(QFileInfo(path).fileName(), reason);
    // A slot of fileRefused may delete this widget, so the message dialog is shown only when it
    // still exists.
    const QPointer<AppSampleDialogFileSelector> alive(this);
    Q_EMIT fileRefused(message);
    if (alive)
        PadHost::tell(message);
}

bool AppSampleDialogFileSelector::event(QEvent *event)
{
    // The hint for this field is applied before the ordinary tooltip handling runs.
    if (event->type() == QEvent::ToolTip)
        kit::applyHintTooltip(this, QStringLiteral("mixerScreen/sample/fileSelector"));
    return QWidget::event(event);
}

void AppSampleDialogFileSelector::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only reachable while the buttons are hidden: clears the file for a new one. The pad keeps
    // the file until another is accepted, should the one chosen next be refused.
    if (!props.filePath.isEmpty())
        m_clearedPath = props.filePath;
    props.filePath.clear();
    showButtons();
    update();
}

void AppSampleDialogFileSelector::hoverChanged(bool)
{
    // Any hover change brings the buttons back over an empty field.
    showButtons();
    update();
}

void AppSampleDialogFileSelector::paintEvent(QPaintEvent *)
{
    // While shown, the two buttons cover the whole field, so nothing is painted beneath them.
    if (m_buttonsShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool hovered = isHovered();
    kit::fillRounded(painter, rect(), 0, props.baseColors.pick(hovered));
    const int size = props.fontSize;
    const QRect strip = centredStrip(rect(), size);
    const QColor ink = props.textColors.pick(hovered);
    // The last path segment, so only the file's name is drawn.
    PaintText text(QUrl::fromLocalFile(props.filePath).fileName());
    // The text starts half a font size in and leaves a font-size square at its right for the icon,
    // drawn at half size in its centre: with fontSize 12 and width w the text runs from 6 to w -
    // 13 and the icon is 6 by 6 at w - 9.
    text.rect = QRect(strip.left() + size / 2, strip.top(), strip.width() - size - size / 2, size);
    text.color = ink;
    text.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    text.fitPixelSize = true;
    text.elide = true;
    text.draw(painter, true);
    const QRect icon(text.rect.right() + 1 + size / 4, strip.top() + size / 4, size / 2, size / 2);
    kit::drawPicture(painter, this, props.editIcon, icon, 1.0f, ink);
}

void AppSampleDialogFileSelector::resizeEvent(QResizeEvent *event)
{
    placeButtons();
    QWidget::resizeEvent(event);
}

void AppSampleDialogFileSelector::placeButtons()
{
    // An odd width leaves the last pixel column uncovered: 101 gives two halves of 50.
    const int half = width() / 2;
    m_load->setGeometry(0, 0, half, height());
    m_record->setGeometry(half, 0, half, height());
}

// AppSampleDialogPlayButton

AppSampleDialogPlayButton::AppSampleDialogPlayButton(QWidget *parent)
    : QWidget(parent)
{
    // Loaded in this order; paintEvent indexes the pictures by the state.
    const char *names[4] = {"record_start", "record_stop", "play_start", "play_stop"};
    for (int i = 0; i < 4; ++i)
        m_pictures[i] = QPixmap(QStringLiteral(":/resources/%1.png").arg(QLatin1String(names[i])));
}

void AppSampleDialogPlayButton::setState(int state)
{
    m_state = state;
    update();
}

void AppSampleDialogPlayButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT clicked();
}

void AppSampleDialogPlayButton::paintEvent(QPaintEvent *)
{
    // A state outside the four draws nothing, leaving the button blank.
    if (m_state < RecordStart || m_state > PlayStop)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintPixmap picture(m_pictures[m_state]);
    picture.rect = rect();
    picture.draw(painter, kit::devicePixelRatio(this), true);
}

// AppSampleDialogTimer

AppSampleDialogTimer::AppSampleDialogTimer(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    // Each tick adds one second; nothing here starts, stops or resets the count.
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] {
        ++props.seconds;
        update();
    });
}

QString AppSampleDialogTimer::textOf(int seconds)
{
    // Minutes wrap at 100: 125 seconds reads "02:05", 6000 seconds "00:00".
    return QString::asprintf("%02d:%02d", (seconds / 60) % 100, seconds % 60);
}

void AppSampleDialogTimer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintText text(textOf(props.seconds));
    text.rect = centredStrip(rect(), props.fontSize);
    text.color = props.textColors.regular;
    text.bold = true;
    text.fitPixelSize = true;
    text.alignment = Qt::AlignCenter;
    text.draw(painter, true);
}

// AppSampleDialogRecordFileChoser

AppSampleDialogRecordFileChoser::AppSampleDialogRecordFileChoser(QWidget *parent)
    : kit::HoverWidget(parent)
    , m_clear(QStringLiteral(":/resources/cross.png"))
    , m_edit(new QLineEdit(this))
{
    kit::registerColorSet();
    m_edit->setFrame(false);
    // Longer names are cut off as they are typed.
    m_edit->setMaxLength(MaxNameLength);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, PadEditorColours::field());
    palette.setColor(QPalette::Text, ColorStyle::light().regular);
    palette.setColor(QPalette::Highlight, ColorStyle::green().regular);
    palette.setColor(QPalette::HighlightedText, Palette::Black);
    m_edit->setPalette(palette);
    m_edit->hide();
    connect(m_edit, &QLineEdit::textChanged, this, &AppSampleDialogRecordFileChoser::changed);
    // The end of editing, by Enter or by losing the focus, stores the name and its path in the
    // folder.
    connect(m_edit, &QLineEdit::editingFinished, this, &AppSampleDialogRecordFileChoser::finishEditing);
}

AppSampleDialogRecordFileChoser::~AppSampleDialogRecordFileChoser()
{
    // The line edit reports its end of editing when it loses the focus on its way out.
    disconnect(m_edit, nullptr, this, nullptr);
}

QString AppSampleDialogRecordFileChoser::applicationFolder()
{
    // Without a settings store, or with no folder stored, the first-run folder is used.
    const QString stored
        = SettingsStore::instance() ? SettingsStore::loadAppSettings().app_folder : QString();
    return stored.isEmpty() ? AppStartupScreen::defaultAppFolder() : stored;
}

QString AppSampleDialogRecordFileChoser::nextRecordFileName(const QString &folder)
{
    // Only names like record_<digits>.wav count: with record_0003.wav and record_12.wav present
    // the result is "record_0013", without an extension.
    static const QRegularExpression pattern(QStringLiteral("^record_([0-9]+)\\.wav$"));
    qint64 highest = 0;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Unsorted);
    for (const QString &file : files) {
        const QRegularExpressionMatch match = pattern.match(file);
        bool ok = false;
        const int number = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
        // A number too large for an int is passed over, not wrapped.
        if (ok)
            highest = std::max<qint64>(highest, number);
    }
    return QString::asprintf("record_%04lld", highest + 1);
}

void AppSampleDialogRecordFileChoser::startEditing()
{
    m_edit->setText(props.name);
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus();
}

void AppSampleDialogRecordFileChoser::finishEditing()
{
    props.name = m_edit->text();
    // The name is joined to the folder as typed; no extension is added here.
    props.path = QDir(applicationFolder()).filePath(props.name);
}

void AppSampleDialogRecordFileChoser::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    // A click on the name opens the line edit over it; the path is recomputed from the name as it
    // stands before the edit.
    if (containsInclusive(m_nameRect, at)) {
        startEditing();
        props.path = QDir(applicationFolder()).filePath(props.name);
    } else if (containsInclusive(m_iconRect, at)) {
        props.name = nextRecordFileName(applicationFolder());
        props.path = QDir(applicationFolder()).filePath(props.name);
        // Set before the focus is cleared, so an end of editing reported on losing the focus
        // stores the new name, not the old text.
        m_edit->setText(props.name);
        m_edit->clearFocus();
        Q_EMIT recordedSampleDismissed();
        update();
    }
}

void AppSampleDialogRecordFileChoser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool hovered = isHovered();
    kit::fillRounded(painter, rect(), 0, props.baseColors.pick(hovered));
    const QColor ink = props.textColors.pick(hovered);
    PaintText text(props.name);
    text.rect = m_nameRect;
    text.color = ink;
    text.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    text.fitPixelSize = true;
    text.elide = true;
    text.draw(painter, true);
    kit::drawPicture(painter, this, m_clear, m_iconRect, 0.7f, ink);
}

void AppSampleDialogRecordFileChoser::resizeEvent(QResizeEvent *event)
{
    // Margin, name, margin, icon and margin fill the width exactly, with the name and icon rows
    // centred vertically at the icon's height.
    m_nameRect = QRect(Margin, (height() - IconSize) / 2, width() - 3 * Margin - IconSize, IconSize);
    m_iconRect = QRect(m_nameRect.right() + 1 + Margin, m_nameRect.top(), IconSize, IconSize);
    // The line edit lies exactly over the painted name, so editing happens in place.
    m_edit->setGeometry(m_nameRect);
    QWidget::resizeEvent(event);
}
