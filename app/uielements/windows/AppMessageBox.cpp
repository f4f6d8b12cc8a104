/*
 * Gathers a question through chained setters, then exec() fills in defaults, shows a ColorDialog
 * inside the owning frameless window while that window is blocked, and turns the dialog's 1-based
 * result into the clicked label. Without a dialog, or when the dialog's result names no button,
 * the same labels, title and text go to an application-modal QMessageBox.
 */
#include "uielements/windows/AppMessageBox.h"

#include "uielements/kit/ColorDialog.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QMessageBox>
#include <QPushButton>

AppMessageBox::AppMessageBox(QWidget *parent)
{
    // The dialog is made only if the window is visible at construction; a box built for a hidden
    // window always takes the standard box.
    m_window = AppCustomWindow::owningWindow(parent);
    if (m_window && m_window->isVisible()) {
        m_dialog = new ColorDialog(m_window);
        // The dialog covers the whole window, in the window's own coordinates.
        m_dialog->setGeometry(m_window->rect());
    }
}

AppMessageBox::~AppMessageBox()
{
    // If the window was deleted and took the dialog with it, the QPointer is null here and the
    // delete does nothing.
    delete m_dialog.data();
}

ColorSet AppMessageBox::defaultButtonColors()
{
    return ColorStyle::light();
}

AppMessageBox &AppMessageBox::setTitle(const QString &title)
{
    m_title = title;
    return *this;
}

AppMessageBox &AppMessageBox::setText(const QString &text)
{
    m_text = text;
    return *this;
}

AppMessageBox &AppMessageBox::addButton(const QString &label, const ColorSet &colors)
{
    m_labels.append(label);
    m_colourSets.append(colors);
    m_hasButtons = true;
    return *this;
}

AppMessageBox &AppMessageBox::setPixmap(const QPixmap &picture)
{
    m_picture = picture;
    return *this;
}

AppMessageBox &AppMessageBox::hideIcon()
{
    m_hideIcon = true;
    return *this;
}

void AppMessageBox::completeButtons()
{
    // exec() calls this on both paths, so the standard box also gets the "Ok" button when none was
    // added.
    if (!m_hasButtons)
        addButton(QStringLiteral("Ok"), defaultButtonColors());
    if (m_dialog && m_window && m_icon.isNull())
        m_icon = QPixmap(QStringLiteral(":/resources/warning.png"));
    // Applied last, so hideIcon() also clears the default warning icon.
    if (m_hideIcon)
        m_icon = QPixmap();
}

bool AppMessageBox::showInWindow()
{
    completeButtons();
    if (!m_dialog || !m_window)
        return false;
    ColorDialog &dialog = *m_dialog;
    dialog.setShadowIntensivity(0);
    dialog.setHeader(m_title).setText(m_text).setPixmap(m_icon).setPixmapHeight(40).setPicture(m_picture);
    // addButton() appends to both lists together, so they stay the same length.
    for (int i = 0; i < m_labels.size() && i < m_colourSets.size(); ++i)
        dialog.addButton(m_labels[i], m_colourSets[i]);
    // Only exec() clears the block again; a caller of showInWindow() alone leaves the window
    // blocked.
    m_window->setBlocked(true);
    dialog.raise();
    dialog.relayout();
    dialog.raise();
    dialog.show();
    return true;
}

QString AppMessageBox::exec()
{
    if (showInWindow()) {
        // The result is a 1-based button index: with labels {"Save", "Discard"}, 2 returns
        // "Discard", while 0 or any value past the last label falls through to the standard box.
        const int result = m_dialog->exec();
        // The window (and the dialog with it) may have been deleted while the loop ran: then the
        // question has no window left to decide for.
        if (!m_window || !m_dialog)
            return QString();
        m_dialog->hide();
        m_window->setBlocked(false);
        if (result >= 1 && result <= m_labels.size())
            return m_labels[result - 1];
    }
    return execStandardBox();
}

QString AppMessageBox::execStandardBox() const
{
    QMessageBox box;
    QList<QAbstractButton *> buttons;
    for (const QString &label : m_labels)
        buttons.append(box.addButton(label, QMessageBox::ActionRole));
    box.setWindowTitle(m_title);
    box.setText(m_text);
    box.setIcon(QMessageBox::Warning);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // If the box closes without a click, clickedButton() is null, indexOf gives -1 and the empty
    // string is returned.
    const int index = int(buttons.indexOf(box.clickedButton()));
    return index >= 0 && index < m_labels.size() ? m_labels[index] : QString();
}
