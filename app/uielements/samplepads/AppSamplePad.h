#pragma once

// The sample-pad panel of the mixer screen: 32 pads in four banks A to D of eight, one bank
// shown at a time, the arrows that switch the bank and the bank's letter between them. It is
// the one receiver of the engine's sample signals and hands each to the pad it names. GUI
// thread only.

#include "common/AudioTypes.h"
#include "uielements/kit/ColorStyle.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class AppSample;
class ColorLightPushButton;

struct AppSamplePadProperties : ColorStyle
{
    int borders = 10;
    int buttonsHeight = 40;
};

class AppSamplePad : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, borders, Borders)
    QUILLON_KIT_PROPERTY(int, buttonsHeight, ButtonsHeight)

public:
    static constexpr int BankCount = 4;
    static constexpr int PadsPerBank = 8;

    explicit AppSamplePad(QWidget *parent);
    ~AppSamplePad() override;

    AppSamplePadProperties props;

    // The display text of the submix the mixer screen shows next; every pad swaps its state.
    void setCurrentMix(const QString &submixText);
    QString currentMix() const { return m_currentMix; }

    // Reloads every pad of the banks A to D from the store (after a restore).
    void reloadAll();

    // The pad whose id is sampleId, searched bank by bank; null when none has it.
    AppSample *findSample(const QString &sampleId) const;
    const QList<AppSample *> &bank(int index) const { return m_banks[size_t(index)]; }
    int currentBank() const { return m_currentBank; }
    ColorLightPushButton *leftArrow() const { return m_leftArrow; }
    ColorLightPushButton *rightArrow() const { return m_rightArrow; }
    QRect padArea() const { return m_padArea; }
    QRect bankLabelRect() const { return m_bankLabelRect; }

    void previousBank();
    void nextBank();

public Q_SLOTS:
    void progress(QString sampleId, SubmixID submix, AudioSampleStatus status);
    void stopped(QString sampleId, AudioSampleStatus status, SubmixID submix);
    void sampleLoaded(QString sampleId, bool status);
    void sampleRecorded(QString sampleId, AudioSampleStatus status, bool isSucceded);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    std::array<QList<AppSample *>, BankCount> m_banks;
    int m_currentBank = 0;
    ColorLightPushButton *m_leftArrow;
    ColorLightPushButton *m_rightArrow;
    QRect m_leftArrowRect, m_rightArrowRect, m_bankLabelRect, m_padArea;
    QString m_currentMix;
};
