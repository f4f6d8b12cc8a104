#pragma once

// Answers every box the program shows while it lives, in a window (a running kit dialog) or as a
// standard box (the program's boxes fall back to one while no frameless window is shown), with
// its first button, and keeps their titles and texts.

#include "uielements/kit/ColorDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                for (ColorDialog *dialog : widget->findChildren<ColorDialog *>()) {
                    if (dialog->isRunning()) {
                        titles.append(dialog->header());
                        texts.append(dialog->text());
                        dialog->finish(1);
                    }
                }
            }
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                titles.append(box->windowTitle());
                texts.append(box->text());
                box->accept();
            }
        });
        m_timer.start();
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
};
