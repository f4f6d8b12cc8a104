#pragma once

// The settings dialog that the mixer screen's side menu opens: latency, close question, hover
// hints and the application folder, saved with Save; a backup of the whole store to a file and
// a restore from one. Save and restore restart a running mixer through the mixer screen.
//
// The dialog edits a copy of the application settings; nothing reaches the store before Save
// (the hints switch alone takes effect at once, for this run). While the hardware is absent the
// dialog hides and waits, its edits kept, until the device is back.
//
// GUI thread only. The engine's device signal arrives queued.

#include "settings/AppSettings.h"

#include <QDialog>
#include <QRect>
#include <QStyledItemDelegate>

#include <optional>

class AppMixerScreen;
class ColorButton;
class ColorSwitch;
class QComboBox;
class QEventLoop;
class QLineEdit;

// Paints the latency list: green rounded selection, right-aligned texts, a check mark on the
// box's current item.
class AppSettingsLatencyItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    AppSettingsLatencyItemDelegate(QComboBox *box, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QComboBox *m_box;
};

class AppSettingsScreen : public QDialog
{
    Q_OBJECT

public:
    static const QString Title; // "SETTINGS"
    static const QString BackupFilter; // "Tovalo settings backup files (*.tovalo)"
    static const QString BackupErrorTitle; // "System Backup..."
    static const QString BackupErrorText; // "Error during backup!"
    static const QString RestoreErrorTitle; // "System Restore..."
    static const QString RestoreErrorText; // "Error during restore!"
    static const QStringList LatencyItems; // "Ultra-Low", "Low", "Medium", "High"

    explicit AppSettingsScreen(QWidget *parent = nullptr);
    ~AppSettingsScreen() override;

    // Shows the dialog modally and waits until it has finished (closed, or saved); hiding it
    // meanwhile does not end the wait. Returns the dialog's result, or nothing when the dialog
    // was destroyed while it ran.
    std::optional<int> run();

    void save();
    void browseFolder();
    void backup();
    void restore();
    // The mixer screen among the descendants of this dialog's top-level parent, or null.
    QWidget *findMixerScreen() const;

    const AppSettings &editedSettings() const { return m_settings; }
    QString displayedFolder() const { return m_displayedFolder; }
    bool isOpen() const { return m_open; }

    // The controls, in construction order.
    ColorSwitch *const askCloseSwitch;
    ColorSwitch *const hintsSwitch;
    ColorButton *const backupButton;
    ColorButton *const restoreButton;
    ColorButton *const saveButton;
    ColorButton *const closeButton;
    ColorButton *const browseButton;
    QLineEdit *const folderField;
    QComboBox *const latencyBox;

    struct Layout
    {
        QRect titleBand, folderBlock, backupRow, latencyRow, askCloseRow, hintsRow, saveRow;
        QRect folderLabel;
    };
    const Layout &layout() const { return m_rects; }

public Q_SLOTS:
    void onStravonDeviceStatusChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Reads the stored settings into the copy and the controls.
    void loadControls();
    void showFolder();
    // The screen that restarts the mixer after a save or a restore stopped it.
    AppMixerScreen *restartingScreen() const;
    // The restore's steps after the store was replaced: the screens follow the new store.
    void reloadScreensAfterRestore();

    AppSettings m_settings;
    QString m_displayedFolder;
    bool m_open = false;
    Layout m_rects;
    QEventLoop *m_loop = nullptr;
};
