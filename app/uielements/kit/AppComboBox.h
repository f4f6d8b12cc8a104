#pragma once

// The kit's selection box: a list of items (a text with an optional picture) shown through an
// embedded menu button. The button shows the current item; an entry of its popup makes its
// item current and emits valueChanged. The popup is rebuilt from the item list on every
// change; nothing is updated in place.

#include "uielements/kit/ColorStyle.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class ColorMenu;

struct AppComboBoxProperties : ColorStyle
{
    AppComboBoxProperties() { lightColors = ColorStyle::green(); }

    bool showCheck = false; // mark the current item with the check picture, the others empty
    QString hint;
};

class AppComboBox : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    Q_PROPERTY(bool showCheck READ showCheck WRITE setShowCheck)
    Q_PROPERTY(QString hint READ hint WRITE setHint)

public:
    class Item
    {
    public:
        explicit Item(AppComboBox *box)
            : owner(box)
        { }
        // Each setter rebuilds the owner's popup.
        void setText(const QString &value);
        void setPixmap(const QPixmap &value);
        void setOffline(bool value);

        AppComboBox *owner;
        QString text;
        QPixmap pixmap;
        // A device that is away: its entry and the button show the offline picture.
        bool offline = false;
    };

    explicit AppComboBox(QWidget *parent = nullptr);
    ~AppComboBox() override;

    AppComboBoxProperties props;

    bool showCheck() const { return props.showCheck; }
    void setShowCheck(bool show);
    QString hint() const { return props.hint; }
    void setHint(const QString &path);

    // A new empty item at the end; does not rebuild.
    Item *addItem();
    // Removes the first item of exactly that text; rebuilds in any case.
    void removeItem(const QString &text);
    void clear();
    // Makes the item of exactly that text current (emits nothing); an unknown text keeps the
    // current one.
    void setCurrentText(const QString &text);
    QString currentText() const { return m_currentText; }
    void rebuildMenu();

    ColorMenu *button() const { return m_button; }
    const QList<Item *> &items() const { return m_items; }

Q_SIGNALS:
    void valueChanged(const QString &newValue);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(const QString &text);
    void markCurrent();

    ColorMenu *m_button;
    QList<Item *> m_items;
    QString m_currentText;
};
