#pragma once

// The sample-pad panel of the mixer screen: four banks of eight pads. This is the panel's
// frame: its colour record, the submix it plays into and the reload from the store; it draws
// the empty pad area.

#include "uielements/kit/ColorStyle.h"

#include <QString>
#include <QWidget>

class AppSamplePad : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    explicit AppSamplePad(QWidget *parent);
    ~AppSamplePad() override;

    ColorStyle props;

    // The display text of the submix the mixer screen shows; the pads play into it.
    void setCurrentMix(const QString &submixText);
    QString currentMix() const { return m_currentMix; }

    // Reloads every pad of the banks A to D from the store.
    void reloadAll();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_currentMix;
};
