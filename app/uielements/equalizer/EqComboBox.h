#pragma once

// The preset selector in the T-EQ window's header. It lists command entries, stored preset names
// and separators; its own line edit shows the chosen entry and turns into a text field while a
// preset name is typed. Clicks on the read-only text toggle the popup like clicks on the combo.
// The delegate draws thin separators, a dark highlight and, on a hovered preset, three dots that
// mark where a click opens the preset's entry menu.

#include <QComboBox>
#include <QMetaType>
#include <QString>
#include <QStyledItemDelegate>

class QLineEdit;

// The item data of every preset combo entry (under the user role): what choosing it does, and
// for a stored preset its name.
struct PresetNameCommand
{
    enum Command {
        LoadPreset = 0,
        ImportPreset = 1,
        ExportAllPresets = 2,
        SaveChanges = 3,
        SaveAsNewPreset = 4,
        ResetToDefault = 5,
    };

    int command = LoadPreset;
    QString name; // the preset's name for LoadPreset, empty otherwise
};
Q_DECLARE_METATYPE(PresetNameCommand)

// Registers PresetNameCommand under its own name (idempotent).
void registerPresetNameCommand();

class EqComboBox : public QComboBox
{
    Q_OBJECT

public:
    static const QString Placeholder; // "Default Preset"
    static const QString HintPath; // "teqWindow/presetsComboBox"
    static constexpr int SeparatorHeight = 3;
    static constexpr int DotSize = 4;
    static constexpr int DotSpacing = 5;

    class CustComboBoxItemDelegate : public QStyledItemDelegate
    {
    public:
        explicit CustComboBoxItemDelegate(QObject *parent);
        void paint(QPainter *painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const override;
        QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

        // An entry without a command is drawn as a separator.
        static bool isSeparator(const QModelIndex &index);
        // The three dots of a hovered preset entry in an entry of that rectangle, right to left.
        static QList<QRect> dotRects(const QRect &entryRect);
    };

    explicit EqComboBox(QWidget *parent = nullptr);
    ~EqComboBox() override;

    QLineEdit *ownLineEdit() const { return m_lineEdit; }
    bool isPopupClosed() const { return m_popupClosed; }

    // The resting state: the text only shows the entry, and clicks on it toggle the popup.
    void setReadOnlyState();
    // The naming state: the text takes the keyboard.
    void setEditableState();

    void showPopup() override;

Q_SIGNALS:
    void editingFinished();
    void activated(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_lineEdit;
    bool m_popupClosed = true;
};
