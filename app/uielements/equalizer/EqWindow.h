#pragma once

// The T-EQ window: the frameless window around an EqScreen (EqScreen.h), opened by the mixer
// screen for one submix output and centred on its owner when first shown.

#include "uielements/equalizer/EqScreen.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QPointer>

class EqWindow : public AppCustomWindow
{
    Q_OBJECT

public:
    explicit EqWindow(QWidget *parent = nullptr);
    ~EqWindow() override;

    EqScreen *eqScreen() const { return m_screen; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<EqScreen> m_screen;
    bool m_placed = false;
};
