#pragma once

#include <QWidget>

class QLabel;

// The program's window until its screens exist: says whether the Tovalo Stravon is connected
// and why not, following the engine's hardware status.
class StatusWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StatusWindow(QWidget *parent = nullptr);

    void setHardwarePresent(bool present);
    void setNotice(const QString &notice);

private:
    QLabel *m_hardwareLabel = nullptr;
    QLabel *m_noticeLabel = nullptr;
};
