/*
 * Builds the pad editor panel: one widget that holds every field of every editor page, where the
 * current mode picks which children show and which captions are painted, using the VisibleModes
 * bit table. The constructor creates the children and wires the mode, style and record-name
 * controls. changeMode and the Bleep button's handler set m_mode and call updatePage, which
 * recomputes m_flags and then runs applyVisibility. Geometry comes from layoutRects, which
 * resizeEvent runs before copying each child's rect; heightNeeded repeats the same rows so
 * placedIn can grow an area upwards to fit. The title and captions are not widgets: paintEvent
 * draws them from the same rects and flags.
 */
#include "uielements/samplepads/AppSampleDialog.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/NarrowFont.h"

#include <QPainter>

#include <algorithm>

namespace {

using E = AppSampleDialog::Element;

// The modes each element shows in, as bits (bit n: mode n).
constexpr int All = 0b111111;
constexpr int Settings = 0b111000;
constexpr int SampleOnly = 0b001000;
constexpr int Bleep = 0b110000;
constexpr int BleepFileOnly = 0b100000;

// Indexed by Element value, so its entries must stay in the order of the Element enumeration.
// Modes 3 to 5 are Sample, Bleep with the tone and Bleep with a file, and modes 0 to 2 are the
// record pages. Example: in mode 4, Bleep (0b110000) shifted right by 4 leaves 0b11, whose low bit
// shows the element. BleepFileOnly (0b100000) leaves 0b10, whose low bit hides it.
constexpr std::array<int, AppSampleDialog::ElementCount> VisibleModes = {
    All, // title
    Settings, // "Pad Name"
    Settings, // name input
    Settings, // "Pad Color"
    Settings, // colour selector
    Settings, // "Pad Mode"
    Settings, // "Hotkey Assign"
    Settings, // hotkey selector
    Settings, // "Sample" mode button
    Settings, // "Bleep" mode button
    SampleOnly, // "Play Style"
    SampleOnly, // "Stop"
    SampleOnly, // "Pause"
    SampleOnly, // "Replay"
    SampleOnly, // "Sample File"
    SampleOnly, // sample file selector
    SampleOnly, // "Looping"
    SampleOnly, // loop switch
    Bleep, // "Bleep Style"
    Bleep, // "1kHz Tone"
    Bleep, // bleep-style "Sample"
    BleepFileOnly, // "Sample File" of the bleep page
    BleepFileOnly, // bleep file selector
    0b000100, // "Click to preview recording"
    0b000100, // "File Name"
    0b000100, // record file chooser
    0b000100, // "Save"
    0b000100, // "Delete"
    0b000010, // recording timer
    0b000111, // play button
    0b000011, // "Cancel"
    0b000001, // "Click to start recording"
};

// Only elements that paintEvent draws as text get a caption. The empty string for all others is
// what makes paintEvent skip them. The two file captions share their text but stay separate
// elements because they show in different modes.
QString captionOf(E element)
{
    switch (element) {
    case E::PadNameCaption:
        return QStringLiteral("Pad Name");
    case E::PadColorCaption:
        return QStringLiteral("Pad Color");
    case E::PadModeCaption:
        return QStringLiteral("Pad Mode");
    case E::HotkeyCaption:
        return QStringLiteral("Hotkey Assign");
    case E::PlayStyleCaption:
        return QStringLiteral("Play Style");
    case E::SampleFileCaption:
    case E::BleepFileCaption:
        return QStringLiteral("Sample File");
    case E::LoopingCaption:
        return QStringLiteral("Looping");
    case E::BleepStyleCaption:
        return QStringLiteral("Bleep Style");
    case E::PreviewCaption:
        return QStringLiteral("Click to preview recording");
    case E::FileNameCaption:
        return QStringLiteral("File Name");
    case E::StartRecordingCaption:
        return QStringLiteral("Click to start recording");
    default:
        return QString();
    }
}

// Layout steps: n free pixels under (or over) an anchor, left edges equal.
QRect below(const QRect &anchor, int gap, int width, int height)
{
    // Example: an anchor whose top is 10 and height is 20, with a gap of 4, gives a rect whose top
    // is 34.
    return QRect(anchor.left(), anchor.top() + anchor.height() + gap, width, height);
}

QRect above(const QRect &anchor, int gap, int width, int height)
{
    // Example: an anchor top of 100, a gap of 4 and a height of 20 give a top of 76, so the rect's
    // bottom edge is 95 and pixels 96 to 99 stay free.
    return QRect(anchor.left(), anchor.top() - gap - height, width, height);
}

QRect atTop(const QRect &area, int margin, int width, int height)
{
    // Unlike below, the margin counts from the area's own top edge, so the row starts inside the
    // area.
    return QRect(area.left(), area.top() + margin, width, height);
}

// Sets both the plain and the negative colour sets of the knob and the light, each in a regular
// and a faded shade, and fixes the switch at 40 by 20 pixels.
ColorSwitch *makeLoopSwitch(QWidget *parent)
{
    auto *loop = new ColorSwitch(parent);
    loop->props.circleColors.regular = PadEditorColours::white();
    loop->props.circleColors.faded = PadEditorColours::switchKnobOff();
    loop->props.negativeCircleColors.regular = PadEditorColours::switchKnobOff();
    loop->props.negativeCircleColors.faded = PadEditorColours::switchKnobOffFaded();
    loop->props.negativeLightColors.regular = ColorStyle::grey().regular;
    loop->props.negativeLightColors.faded = ColorStyle::grey().inactive;
    loop->props.lightColors.regular = ColorStyle::green().regular;
    loop->props.lightColors.faded = ColorStyle::green().faded;
    loop->props.switchWidth = 40;
    loop->props.switchHeight = 20;
    return loop;
}

} // namespace

AppSampleDialog::AppSampleDialog(QWidget *parent)
    : QWidget(parent)
    , nameInput(new ColorNameInput(this))
    , colorSelector(new AppSampleDialogColorSelector(this))
    , hotkeySelector(new AppSampleHotkeySelector(this))
    , sampleModeButton(new AppSampleDialogButton(QStringLiteral("Sample"), this))
    , bleepModeButton(new AppSampleDialogButton(QStringLiteral("Bleep"), this))
    , stopButton(new AppSampleDialogButton(QStringLiteral("Stop"), this))
    , pauseButton(new AppSampleDialogButton(QStringLiteral("Pause"), this))
    , replayButton(new AppSampleDialogButton(QStringLiteral("Replay"), this))
    , sampleFileSelector(new AppSampleDialogFileSelector(this))
    , loopSwitch(makeLoopSwitch(this))
    , toneButton(new AppSampleDialogButton(QStringLiteral("1kHz Tone"), this))
    , bleepSampleButton(new AppSampleDialogButton(QStringLiteral("Sample"), this))
    , bleepFileSelector(new AppSampleDialogFileSelector(this))
    , recordFileChooser(new AppSampleDialogRecordFileChoser(this))
    , saveButton(new AppSampleDialogFileSelectorButton(QStringLiteral("Save"), this))
    , deleteButton(new AppSampleDialogFileSelectorButton(QStringLiteral("Delete"), this))
    , recordingTimer(new AppSampleDialogTimer(this))
    , playButton(new AppSampleDialogPlayButton(this))
    , cancelButton(new AppSampleDialogFileSelectorButton(QStringLiteral("Cancel"), this))
{
    kit::registerColorSet();
    // The file field's "Record New" fits its 76 px button only in the narrow face.
    kit::useNarrowFont(this);
    // Save and Delete get their own text colours; the Cancel button keeps the default ones.
    saveButton->props.textColors.regular = PadEditorColours::saveSet().regular;
    saveButton->props.textColors.faded = PadEditorColours::saveSet().faded;
    deleteButton->props.textColors.regular = PadEditorColours::deleteSet().regular;
    deleteButton->props.textColors.faded = PadEditorColours::deleteSet().faded;

    // Groups the two mode buttons, the three play styles and the two bleep styles; the default
    // choice in each group is selected at the end of the constructor.
    AppSampleDialogButton::joinGroup({sampleModeButton, bleepModeButton});
    AppSampleDialogButton::joinGroup({stopButton, pauseButton, replayButton});
    AppSampleDialogButton::joinGroup({toneButton, bleepSampleButton});

    connect(sampleModeButton, &AppSampleDialogButton::clicked, this, [this] { changeMode(SampleMode); });
    // Bleep returns to whichever bleep style is already selected, tone or file, so m_mode matches
    // that button. If neither is selected, m_mode stays as it was and updatePage only refreshes
    // the page.
    connect(bleepModeButton, &AppSampleDialogButton::clicked, this, [this] {
        if (toneButton->props.selected)
            m_mode = BleepTone;
        else if (bleepSampleButton->props.selected)
            m_mode = BleepFile;
        updatePage();
    });
    connect(toneButton, &AppSampleDialogButton::clicked, this, [this] { changeMode(BleepTone); });
    connect(bleepSampleButton, &AppSampleDialogButton::clicked, this, [this] { changeMode(BleepFile); });
    // Only clicks move the loop switch's state: a pad selecting its stored style leaves it.
    for (AppSampleDialogButton *style : {stopButton, pauseButton, replayButton})
        connect(style, &AppSampleDialogButton::clicked, this, [this] {
            // Selecting Replay makes the loop switch inactive; selecting Stop or Pause makes it
            // active again.
            loopSwitch->active = !replayButton->props.selected;
            loopSwitch->update();
        });
    connect(recordFileChooser, &AppSampleDialogRecordFileChoser::changed, this, [this](const QString &text) {
        // An empty file name blocks Save, so a recording cannot be stored without a name.
        saveButton->props.blocked = text.isEmpty();
        saveButton->update();
    });

    connectRecordingFlow();

    // The page is built before the default buttons are selected, and the editor starts hidden.
    m_mode = SampleMode;
    updatePage();
    sampleModeButton->select();
    stopButton->select();
    toneButton->select();
    hide();
}

AppSampleDialog::~AppSampleDialog() = default;

QWidget *AppSampleDialog::childOf(Element element) const
{
    // The title and every caption have no child widget and give nullptr. The loops over all
    // elements skip them, since those elements are painted rather than placed.
    switch (element) {
    case NameInput:
        return nameInput;
    case ColorSelector:
        return colorSelector;
    case HotkeySelector:
        return hotkeySelector;
    case SampleModeButton:
        return sampleModeButton;
    case BleepModeButton:
        return bleepModeButton;
    case StopButton:
        return stopButton;
    case PauseButton:
        return pauseButton;
    case ReplayButton:
        return replayButton;
    case SampleFileSelector:
        return sampleFileSelector;
    case LoopSwitch:
        return loopSwitch;
    case ToneButton:
        return toneButton;
    case BleepSampleButton:
        return bleepSampleButton;
    case BleepFileSelector:
        return bleepFileSelector;
    case RecordFileChooser:
        return recordFileChooser;
    case SaveButton:
        return saveButton;
    case DeleteButton:
        return deleteButton;
    case RecordingTimer:
        return recordingTimer;
    case PlayButton:
        return playButton;
    case CancelButton:
        return cancelButton;
    default:
        return nullptr;
    }
}

void AppSampleDialog::changeMode(int mode)
{
    m_mode = mode;
    updatePage();
}

void AppSampleDialog::updatePage()
{
    // Any mode outside 0 to 5 falls back to SampleMode, so the shift below never reaches past the
    // six bits of the table.
    if (m_mode < RecordIdle || m_mode > BleepFile)
        m_mode = SampleMode;
    for (int i = 0; i < ElementCount; ++i)
        m_flags[size_t(i)] = (VisibleModes[size_t(i)] >> m_mode) & 1;
    applyVisibility();
    // The captions drawn follow the flags.
    update();
}

void AppSampleDialog::applyVisibility()
{
    // Qt hands the focus of a field it hides to the next one, the pad's name on the settings
    // page, where the next key typed would rename the pad: the editor itself takes it instead,
    // and keys typed there change nothing.
    QWidget *focused = window()->focusWidget();
    // This first pass only moves the focus. It runs before any child is hidden, so the widget
    // about to be hidden still holds the focus when the editor takes it.
    for (int i = 0; i < ElementCount; ++i) {
        QWidget *child = childOf(Element(i));
        if (child == nullptr || m_flags[size_t(i)])
            continue;
        if (focused != nullptr && (child == focused || child->isAncestorOf(focused)))
            setFocus(Qt::OtherFocusReason);
    }
    // This second pass shows or hides every child widget according to its flag.
    for (int i = 0; i < ElementCount; ++i)
        if (QWidget *child = childOf(Element(i)))
            child->setVisible(m_flags[size_t(i)]);
}

bool AppSampleDialog::leaveRecordPage()
{
    // Only the record pages, RecordIdle to Recorded, can be left this way. In any other mode
    // nothing changes, and false tells the caller so; otherwise the editor returns to m_savedMode.
    if (m_mode < RecordIdle || m_mode > Recorded)
        return false;
    m_mode = m_savedMode;
    updatePage();
    return true;
}

void AppSampleDialog::enterEvent(QEnterEvent *event)
{
    event->accept();
}

void AppSampleDialog::leaveEvent(QEvent *event)
{
    event->accept();
}

int AppSampleDialog::heightNeeded(int width)
{
    // The rows of layoutRects, top to bottom.
    const int cw = width - 2 * Margin - 2 * Inset;
    // cw must follow the same formula as the content width in layoutRects (box width less both
    // insets), or the height will not match the layout.
    const int caption = RowUnit;
    const int input = RowUnit * 3 / 2;
    const int captioned = Gap + caption + CaptionGap;
    const int title = Margin + Inset + TitleHeight + Gap;
    // Three captioned rows: the name input, the colour selector at 0.7 of cw (140 for a cw of 200)
    // and the mode buttons.
    const int settings = (captioned + input) + (captioned + int(0.7 * cw)) + (captioned + ButtonRowHeight);
    // The sample page's rows under the mode row: play styles, the file input and the looping row.
    const int samplePage = (captioned + ButtonRowHeight) + (captioned + input) + (Gap + ButtonRowHeight);
    // The hotkey row at the bottom, with the inset and margin below it.
    const int hotkey = Gap + caption + CaptionGap + input + Inset + Margin;
    return title + settings + samplePage + hotkey;
}

QRect AppSampleDialog::placedIn(const QRect &area)
{
    // Only the top moves: the area grows upwards, keeping its bottom and width, and the top is
    // clamped to 0, so a very small area can stay short. Example: top 300, bottom 499 and needed
    // 350 give a top of 150; needed 600 stops the top at 0, giving a height of 500.
    QRect placed = area;
    const int needed = heightNeeded(area.width());
    if (placed.height() < needed)
        placed.setTop(std::max(0, area.bottom() + 1 - needed));
    return placed;
}

void AppSampleDialog::layoutRects()
{
    const int w = width();
    const int h = height();
    // The box is inset by Margin on every side. The shadow starts 2 pixels inside it and is 5
    // pixels narrower and shorter.
    m_box = QRect(Margin, Margin, w - 2 * Margin, h - 2 * Margin);
    m_shadow = QRect(m_box.left() + 2, m_box.top() + 2, m_box.width() - 5, m_box.height() - 5);
    auto &r = m_rects;
    r[Title] = QRect(m_box.left() + Inset, m_box.top() + Inset, m_box.width() - 2 * Inset, TitleHeight);
    m_content = below(r[Title], Gap, r[Title].width(), m_box.height() - 42);
    const int cw = m_content.width();
    const int caption = RowUnit;
    const int input = RowUnit * 3 / 2;

    r[PadNameCaption] = atTop(m_content, Gap, cw, caption);
    r[NameInput] = below(r[PadNameCaption], CaptionGap, cw, input);
    r[PadColorCaption] = below(r[NameInput], Gap, cw, caption);
    r[ColorSelector] = below(r[PadColorCaption], CaptionGap, cw, int(0.7 * cw));
    r[PadModeCaption] = below(r[ColorSelector], Gap, cw, caption);
    // The mode area is 1.2 cw tall. Its first ButtonRowHeight pixels hold the two mode buttons
    // side by side, each taking half the width, and the rest becomes m_pageArea.
    m_modeArea = below(r[PadModeCaption], CaptionGap, cw, int(1.2 * cw));
    const QRect modeRow(m_modeArea.left(), m_modeArea.top(), m_modeArea.width(), ButtonRowHeight);
    r[SampleModeButton] = QRect(modeRow.left(), modeRow.top(), modeRow.width() / 2, ButtonRowHeight);
    r[BleepModeButton]
        = QRect(modeRow.left() + modeRow.width() / 2, modeRow.top(), modeRow.width() / 2, ButtonRowHeight);
    m_pageArea = QRect(m_modeArea.left(), modeRow.top() + ButtonRowHeight, m_modeArea.width(),
                       m_modeArea.height() - ButtonRowHeight);

    // The hotkey selector is placed from the box's bottom, not after the rows above, so it stays
    // at the foot of the editor whatever the box height. Its caption sits CaptionGap above it.
    r[HotkeySelector] = QRect(m_box.left() + Inset, m_box.top() + m_box.height() - Inset - input, cw, input);
    r[HotkeyCaption] = above(r[HotkeySelector], CaptionGap, cw, caption);

    const int pw = m_pageArea.width();
    // The sample and bleep pages both start at the top of m_pageArea and overlap. Only one shows
    // at a time, since SampleOnly and Bleep share no mode.
    r[PlayStyleCaption] = atTop(m_pageArea, Gap, pw, caption);
    const GridCells styles{below(r[PlayStyleCaption], CaptionGap, pw, ButtonRowHeight), 3, 1};
    r[StopButton] = styles.cell(0, 0);
    r[PauseButton] = styles.cell(1, 0);
    r[ReplayButton] = styles.cell(2, 0);
    r[SampleFileCaption] = below(styles.area, Gap, pw, caption);
    r[SampleFileSelector] = below(r[SampleFileCaption], CaptionGap, pw, input);
    const GridCells looping{below(r[SampleFileSelector], Gap, pw, ButtonRowHeight), 2, 1};
    const QRect left = looping.cell(0, 0);
    // The caption is centred vertically in the left cell and the switch fills the right one.
    // Example: a 30-pixel cell and a 20-pixel caption put the caption 5 pixels down.
    r[LoopingCaption] = QRect(left.left(), left.top() + (left.height() - caption) / 2, left.width(), caption);
    r[LoopSwitch] = looping.cell(1, 0);

    r[BleepStyleCaption] = atTop(m_pageArea, Gap, pw, caption);
    const GridCells bleepStyles{below(r[BleepStyleCaption], CaptionGap, pw, ButtonRowHeight), 2, 1};
    r[ToneButton] = bleepStyles.cell(0, 0);
    r[BleepSampleButton] = bleepStyles.cell(1, 0);
    // The bleep file area takes the page's height less Gap, RowUnit and one button row; its
    // caption and selector start at its top.
    m_bleepFileArea = below(bleepStyles.area, 0, pw, m_pageArea.height() - (Gap + RowUnit + ButtonRowHeight));
    r[BleepFileCaption] = atTop(m_bleepFileArea, Gap, pw, caption);
    r[BleepFileSelector] = below(r[BleepFileCaption], CaptionGap, pw, input);

    // The record pages centre the play button in m_content and place their other rows above and
    // below it.
    r[PlayButton]
        = QRect(m_content.left() + (cw - PlayButtonSize) / 2,
                m_content.top() + (m_content.height() - PlayButtonSize) / 2, PlayButtonSize, PlayButtonSize);
    const QRect contentColumn(m_content.left(), r[PlayButton].top(), cw, PlayButtonSize);
    r[StartRecordingCaption] = above(contentColumn, CaptionGap, cw, caption);
    // The start and preview captions share one rect, because start shows only in mode 0 and
    // preview only in mode 2.
    r[PreviewCaption] = r[StartRecordingCaption];
    r[RecordingTimer] = above(contentColumn, Gap, cw, 24);
    r[FileNameCaption] = below(contentColumn, Gap, cw, caption);
    r[RecordFileChooser] = below(r[FileNameCaption], CaptionGap, cw, input);
    r[CancelButton] = QRect(m_content.left(), m_content.top() + m_content.height() - caption, cw, caption);
    // Cancel (modes 0 and 1) and Delete (mode 2) share the bottom row for the same reason; Save
    // sits Gap above it.
    r[DeleteButton] = r[CancelButton];
    r[SaveButton] = above(r[DeleteButton], Gap, cw, caption);
}

void AppSampleDialog::resizeEvent(QResizeEvent *event)
{
    // Rects are recomputed before any child is placed. The rects of painted-only elements are kept
    // for paintEvent.
    layoutRects();
    for (int i = 0; i < ElementCount; ++i)
        if (QWidget *child = childOf(Element(i)))
            child->setGeometry(m_rects[size_t(i)]);
    QWidget::resizeEvent(event);
}

void AppSampleDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shadow is drawn first, then the rounded box over it, then the title and captions on top.
    PaintShadow shadow;
    shadow.rect = m_shadow;
    shadow.color = PadEditorColours::shadow();
    shadow.alpha = props.shadowIntensivity;
    shadow.width = Margin + Radius;
    shadow.draw(painter);
    kit::fillRounded(painter, m_box, Radius, props.baseColors.faded);

    PaintText title(titleText());
    title.rect = m_rects[Title];
    title.color = PadEditorColours::title();
    title.bold = true;
    title.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    title.fitPixelSize = true;
    title.draw(painter, true);

    for (int i = 0; i < ElementCount; ++i) {
        const QString text = captionOf(Element(i));
        // Captions of hidden elements are skipped, so each page paints only its own labels.
        if (text.isEmpty() || !m_flags[size_t(i)])
            continue;
        PaintText caption(text);
        caption.rect = m_rects[size_t(i)];
        caption.color = props.textColors.regular;
        caption.fitPixelSize = true;
        // The record pages' captions are centred horizontally over the play button; all other
        // captions are left aligned.
        caption.alignment
            = (i == StartRecordingCaption || i == PreviewCaption ? Qt::AlignHCenter : Qt::AlignLeft)
            | Qt::AlignVCenter;
        caption.draw(painter, true);
    }
}
