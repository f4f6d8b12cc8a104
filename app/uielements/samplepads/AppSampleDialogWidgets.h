#pragma once

// The small widgets the pad editor is built from: the radio-style text button, the pad colour
// palette, the file field with its "Load File" and "Record New" buttons, the flat text button,
// the record/preview button, the recording timer and the file-name field of a finished
// recording; and GridCells, the equal cells of the editor's layout. GUI thread only.

#include "uielements/kit/HoverWidget.h"
#include "uielements/samplepads/PadEditorStyle.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QLineEdit;

// Equal cells over an area; the pixels the divisions leave over stay at the right and bottom.
struct GridCells
{
    QRect area;
    int columns = 1;
    int rows = 1;

    QRect cell(int column, int row) const;
};

struct AppSampleDialogButtonProperties : ColorStyle
{
    AppSampleDialogButtonProperties()
    {
        baseColors = PadEditorColours::buttonSet();
        textColors = PadEditorColours::whiteSet();
        lightColors = PadEditorColours::whiteSet();
        lightContrastColors = PadEditorColours::selectedTextSet();
    }
    QString label;
    int border = 2;
    int labelSize = 15;
    bool selected = false;
};

// A text button of a group of which one is selected.
class AppSampleDialogButton : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QString, label, Label)
    QUILLON_KIT_PROPERTY(int, border, Border)
    QUILLON_KIT_PROPERTY(int, labelSize, LabelSize)
    QUILLON_KIT_PROPERTY(bool, selected, Selected)

public:
    explicit AppSampleDialogButton(const QString &label, QWidget *parent = nullptr);

    AppSampleDialogButtonProperties props;

    // Deselects every button of the group, then selects this one.
    void select();
    void addToGroup(AppSampleDialogButton *button);
    // Makes every button a member of the others' groups.
    static void joinGroup(const QList<AppSampleDialogButton *> &buttons);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<AppSampleDialogButton *> m_group; // not owned
};

struct AppSampleDialogColorSelectorProperties : ColorStyle
{
    QPixmap choseIcon;
    float choseIconScaleFactor = 0.7f;
    float gridSize = 3.0f;
    QColor selectedColor; // invalid until picked or set
};

// The 4 x 4 pad colour palette; the pad reads selectedColor when the editor closes.
class AppSampleDialogColorSelector : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QColor, selectedColor, SelectedColor)

public:
    explicit AppSampleDialogColorSelector(QWidget *parent = nullptr);

    AppSampleDialogColorSelectorProperties props;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

struct AppSampleDialogFileSelectorButtonProperties : ColorStyle
{
    AppSampleDialogFileSelectorButtonProperties() { baseColors = PadEditorColours::fieldSet(); }
    QString label;
    bool blocked = false;
};

// A flat text button; a blocked one ignores clicks and shows its inactive colours.
class AppSampleDialogFileSelectorButton : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QString, label, Label)
    QUILLON_KIT_PROPERTY(bool, blocked, Blocked)

public:
    static constexpr int Border = 2;
    static constexpr int LabelHeight = 15;

    explicit AppSampleDialogFileSelectorButton(const QString &label, QWidget *parent = nullptr);

    AppSampleDialogFileSelectorButtonProperties props;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

struct AppSampleDialogFileSelectorProperties : ColorStyle
{
    AppSampleDialogFileSelectorProperties() { baseColors = PadEditorColours::fieldSet(); }
    QString filePath;
    QPixmap editIcon;
    int fontSize = 15;
};

// The file of a pad: while it has none, the "Load File" and "Record New" buttons; otherwise the
// file's name, which a click clears. "Load File" checks the chosen file before the pad's sound
// is touched: a file the engine could not play is refused with the reason, and the pad keeps
// its file (also one the click cleared) and its sound. The pad is the one whose id the
// parent's "position" property holds.
class AppSampleDialogFileSelector : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath)
    QUILLON_KIT_PROPERTY(QPixmap, editIcon, EditIcon)
    QUILLON_KIT_PROPERTY(int, fontSize, FontSize)

public:
    static const QString NameFilter; // "Audio files (*.wav *.mp3 *.ogg)"

    explicit AppSampleDialogFileSelector(QWidget *parent = nullptr);

    AppSampleDialogFileSelectorProperties props;

    QString filePath() const { return props.filePath; }
    // Stores the path; an empty one shows the buttons again.
    void setFilePath(const QString &path);
    // The editor closed: a file the click cleared is no longer the pad's.
    void forgetClearedPath();
    void hideButtons();
    void showButtons();
    bool buttonsShown() const { return m_buttonsShown; }
    AppSampleDialogFileSelectorButton *loadButton() const { return m_load; }
    AppSampleDialogFileSelectorButton *recordButton() const { return m_record; }
    // The pad id the chosen file is loaded for.
    QString sampleId() const;
    // Loads of chosen files asked of the engine whose answers have not come yet.
    int pendingLoads() const { return m_pendingLoads; }

    // "Load File": the file dialog, then the check and the load.
    void loadFile();

Q_SIGNALS:
    void recordClicked();
    // A file was refused or failed to load: the message shown to the user.
    void fileRefused(const QString &message);

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverChanged(bool hovered) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refuse(const QString &path, const QString &reason);
    void onSampleLoaded(const QString &sampleId, bool ok);
    void placeButtons();

    AppSampleDialogFileSelectorButton *m_load;
    AppSampleDialogFileSelectorButton *m_record;
    bool m_buttonsShown = true;
    // While a chosen file loads: the file it replaces, loaded again when the new one fails.
    QString m_loadingPath;
    QString m_previousPath;
    QString m_clearedPath; // what a click on the field cleared, until the editor closes
    bool m_loading = false;
    int m_pendingLoads = 0; // loads asked of the engine and not answered yet
};

// The record / stop / preview / stop-preview button.
class AppSampleDialogPlayButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int state READ state WRITE setState)

public:
    enum State { RecordStart = 0, RecordStop = 1, PlayStart = 2, PlayStop = 3 };

    explicit AppSampleDialogPlayButton(QWidget *parent = nullptr);

    int state() const { return m_state; }
    void setState(int state);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_state = RecordStart;
    QPixmap m_pictures[4];
};

struct AppSampleDialogTimerProperties : ColorStyle
{
    int fontSize = 22;
    int seconds = 0;
};

// Minutes and seconds of a running recording, "00:00" to "99:59", then the minutes wrap.
class AppSampleDialogTimer : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, fontSize, FontSize)
    QUILLON_KIT_PROPERTY(int, seconds, Seconds)

public:
    explicit AppSampleDialogTimer(QWidget *parent = nullptr);

    AppSampleDialogTimerProperties props;
    QTimer timer; // 1000 ms; each timeout adds a second

    static QString textOf(int seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
};

struct AppSampleDialogRecordFileChoserProperties : ColorStyle
{
    AppSampleDialogRecordFileChoserProperties()
    {
        baseColors = PadEditorColours::fieldSet();
        lightColors = ColorStyle::green();
    }
    QString path;
    QString name;
};

// The file name of a finished recording: a click on the name edits it, a click on the clear
// icon proposes a new name and dismisses the take.
class AppSampleDialogRecordFileChoser : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QString, path, Path)
    QUILLON_KIT_PROPERTY(QString, name, Name)

public:
    static constexpr int IconSize = 15;
    static constexpr int Margin = 5;
    static constexpr int MaxNameLength = 251; // with ".wav" within 255

    explicit AppSampleDialogRecordFileChoser(QWidget *parent = nullptr);
    ~AppSampleDialogRecordFileChoser() override;

    AppSampleDialogRecordFileChoserProperties props;

    void startEditing();
    QLineEdit *lineEdit() const { return m_edit; }
    QRect nameRect() const { return m_nameRect; }
    QRect iconRect() const { return m_iconRect; }

    // "record_%04d" of one more than the highest record_N.wav in the folder; a number too large
    // for an int is passed over.
    static QString nextRecordFileName(const QString &folder);
    // The folder recordings go to: the stored application folder, or the first-run folder when
    // none is stored (an empty one would mean the working folder).
    static QString applicationFolder();

public Q_SLOTS:
    void finishEditing();

Q_SIGNALS:
    void changed(QString string);
    void recordedSampleDismissed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_clear;
    QLineEdit *m_edit;
    QRect m_nameRect;
    QRect m_iconRect;
};
