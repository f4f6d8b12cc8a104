/*
 * A plain window stacks a bold title, a hardware line and an optional notice from top to bottom.
 * Its two setters update the labels, which the window owns.
 */
#include "startup/StatusWindow.h"

#include <QLabel>
#include <QVBoxLayout>

StatusWindow::StatusWindow(QWidget *parent)
    : QWidget(parent)
    , m_hardwareLabel(new QLabel(this))
    , m_noticeLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Tovalo Quillon"));
    auto *title = new QLabel(QStringLiteral("Tovalo Quillon"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_noticeLabel->setWordWrap(true);
    // The notice stays hidden until setNotice gives it non-empty text.
    m_noticeLabel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_hardwareLabel);
    layout->addWidget(m_noticeLabel);
    // The stretch takes the spare height, so the labels stay at the top of the 480 by 240 window.
    layout->addStretch();
    resize(480, 240);
}

void StatusWindow::setHardwarePresent(bool present)
{
    m_hardwareLabel->setText(present ? QStringLiteral("Tovalo Stravon connected.")
                                     : QStringLiteral("No Tovalo Stravon found. Connect the mixer by USB."));
}

void StatusWindow::setNotice(const QString &notice)
{
    m_noticeLabel->setText(notice);
    // An empty notice hides the label, so no blank line is left below the hardware text.
    m_noticeLabel->setVisible(!notice.isEmpty());
}
