/*
 * Builds the mixer screen's pad panel and keeps it in step with the engine. The constructor
 * creates BankCount × PadsPerBank AppSample children, hidden, each loading its settings by bank
 * and number. The engine's sample signals go to slots that find the target pad by its editor's
 * position through findSample. resizeEvent derives the pad area, the arrow rects and the label
 * rect from props, and then calls relayout. relayout shows only the current bank's pads; the
 * arrows move that bank and lay out again, and paintEvent draws the bank letter.
 */
#include "uielements/samplepads/AppSamplePad.h"

#include "engine/AudioEngine.h"
#include "settings/SamplePadSettings.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/samplepads/AppSample.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Makes a black, half-scale arrow button that is parented and shown at once; the caller connects
// its click and sets its geometry in resizeEvent.
ColorLightPushButton *makeArrow(const QString &picture, QWidget *parent)
{
    auto *arrow = new ColorLightPushButton(parent);
    arrow->setIcon(QPixmap(picture));
    arrow->setTransparency(false);
    arrow->setBackgroundColor(Palette::Black);
    arrow->setBaseColors(ColorStyle::black());
    arrow->setScaleFactor(0.5f);
    arrow->setHint(QStringLiteral("mixerScreen/samplePad/arrows"));
    arrow->show();
    return arrow;
}

} // namespace

AppSamplePad::AppSamplePad(QWidget *parent)
    : QWidget(parent)
    , m_leftArrow(makeArrow(QStringLiteral(":/resources/left.png"), this))
    , m_rightArrow(makeArrow(QStringLiteral(":/resources/right.png"), this))
{
    kit::registerColorSet();
    // Without an engine the pads are still built, but no playback, load or save signal ever
    // reaches them.
    if (AudioEngine *engine = AudioEngine::instance()) {
        connect(engine, &AudioEngine::audioSamplePlaybackProgress, this, &AppSamplePad::progress);
        connect(engine, &AudioEngine::audioSamplePlaybackStopped, this, &AppSamplePad::stopped);
        connect(engine, &AudioEngine::audioSampleLoaded, this, &AppSamplePad::sampleLoaded);
        connect(engine, &AudioEngine::audioSampleSaveOperationCompleted, this, &AppSamplePad::sampleRecorded);
    }
    connect(m_leftArrow, &ColorLightPushButton::clicked, this, &AppSamplePad::previousBank);
    connect(m_rightArrow, &ColorLightPushButton::clicked, this, &AppSamplePad::nextBank);

    // Pad by pad across the banks: A1, B1, C1, D1, A2, ... D8.
    for (int number = 1; number <= PadsPerBank; ++number) {
        // Number is the outer loop and bank the inner, so each bank's list fills in number order 1
        // to 8 and index i of a bank holds pad i+1.
        for (int bank = 0; bank < BankCount; ++bank) {
            auto *pad = new AppSample;
            pad->setParent(this);
            pad->hide();
            m_banks[size_t(bank)].append(pad);
            update();
            pad->loadSettings(SamplePads::padKey(bank, number));
        }
    }
}

AppSamplePad::~AppSamplePad() = default;

void AppSamplePad::setCurrentMix(const QString &submixText)
{
    m_currentMix = submixText;
    for (const QList<AppSample *> &pads : m_banks)
        for (AppSample *pad : pads)
            pad->setCurrentMix(submixText);
}

void AppSamplePad::reloadAll()
{
    for (const QList<AppSample *> &pads : m_banks)
        for (AppSample *pad : pads)
            pad->loadSettings(pad->padId());
}

// First match wins; pads without an editor are skipped, so an id held by no pad's editor yields
// null and the slots below drop the signal.
AppSample *AppSamplePad::findSample(const QString &sampleId) const
{
    for (const QList<AppSample *> &pads : m_banks)
        for (AppSample *pad : pads)
            if (pad->editor() && pad->editor()->position() == sampleId)
                return pad;
    return nullptr;
}

void AppSamplePad::previousBank()
{
    // Stays at bank 0; relayout and repaint run even when the bank did not change.
    if (m_currentBank > 0)
        --m_currentBank;
    relayout();
    update();
}

void AppSamplePad::nextBank()
{
    if (m_currentBank < BankCount - 1)
        ++m_currentBank;
    relayout();
    update();
}

void AppSamplePad::progress(QString sampleId, SubmixID submix, AudioSampleStatus status)
{
    if (AppSample *pad = findSample(sampleId))
        pad->onProgress(submix, status);
}

void AppSamplePad::stopped(QString sampleId, AudioSampleStatus status, SubmixID submix)
{
    if (AppSample *pad = findSample(sampleId))
        pad->onStopped(status, submix);
}

void AppSamplePad::sampleLoaded(QString sampleId, bool status)
{
    if (AppSample *pad = findSample(sampleId))
        pad->onLoaded(status);
}

void AppSamplePad::sampleRecorded(QString sampleId, AudioSampleStatus status, bool isSucceded)
{
    if (AppSample *pad = findSample(sampleId))
        pad->onRecorded(status, isSucceded);
}

void AppSamplePad::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    const int h = height();
    const int border = props.borders;
    const int side = props.buttonsHeight;
    // With the default borders 10 and buttonsHeight 40 and a height of 300, the pad area ends at y
    // 239 and the button row starts at 249; the label spans x 59 to width−62.
    m_padArea = QRect(QPoint(0, 0), QPoint(w - 1, h - 1 - 2 * border - side));
    const int rowTop = h - 1 - border - side;
    m_leftArrowRect = QRect(border, rowTop, side, side);
    m_rightArrowRect = QRect(w - border - side, rowTop, side, side);
    m_bankLabelRect
        = QRect(QPoint(side + 2 * border - 1, rowTop), QPoint(w - 2 - 2 * border - side, rowTop + side - 1));
    m_leftArrow->setGeometry(m_leftArrowRect);
    m_rightArrow->setGeometry(m_rightArrowRect);
    // Runs after m_padArea is set, because relayout places pads inside it.
    relayout();
    QWidget::resizeEvent(event);
}

void AppSamplePad::relayout()
{
    // Hiding every pad first removes the previous bank's pads from view.
    for (const QList<AppSample *> &pads : m_banks)
        for (AppSample *pad : pads)
            pad->hide();
    int x = m_padArea.left();
    int y = m_padArea.top();
    for (AppSample *pad : m_banks[size_t(m_currentBank)]) {
        // Wraps to a new row when a pad would pass the right edge.
        if (x + AppSample::Width > width()) {
            x = 0;
            y += AppSample::Height;
        }
        // Pads that would reach past the pad area's bottom, and every pad after them, stay hidden.
        if (y + AppSample::Height > m_padArea.bottom())
            break;
        pad->setGeometry(x, y, AppSample::Width, AppSample::Height);
        // Style props are applied again on each layout, so a changed transparency or background
        // reaches the pads at the next bank switch or resize.
        pad->setTransparency(props.transparency);
        pad->setBackgroundColor(props.backgroundColor);
        pad->refresh();
        pad->show();
        x += AppSample::Width;
    }
}

void AppSamplePad::enterEvent(QEnterEvent *event)
{
    // Accepted here so the event does not pass on to the parent screen.
    event->accept();
}

void AppSamplePad::leaveEvent(QEvent *event)
{
    event->accept();
}

void AppSamplePad::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void AppSamplePad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), props.backgroundColor);
    // The letter is 'A' plus the bank index: bank 2 paints "C".
    PaintText letter(QString(QChar('A' + m_currentBank)));
    letter.rect = m_bankLabelRect;
    letter.color = props.lightColors.faded;
    letter.bold = true;
    letter.pixelSize = 20;
    letter.alignment = Qt::AlignCenter;
    letter.draw(painter, true);
}
