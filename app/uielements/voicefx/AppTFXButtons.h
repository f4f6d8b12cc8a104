#pragma once

// The small controls of the voice-effect window:
//   AppTFXOnOffButton        an effect's on/off switch (with a silent flag)
//   AppTFXTabButton          a tab header in the tab's own colour
//   AppTFXVoiceFxButton      a voice-changer mode picture
//   AppTFXVoiceFxRobotButton a robot-size button
//   AppTFXIcon               an effect logo
//   AppTFXLabel              a caption in one of three styles
// Each button toggles its own flag on a mouse release while active and reports it with changed;
// the setters never emit (the switch's setOn emits unless silent). Keeping a group exclusive is
// the owner's work.

#include "uielements/voicefx/TfxControl.h"

#include <QPixmap>

class AppTFXOnOffButton : public TfxToggleButton
{
    Q_OBJECT

public:
    explicit AppTFXOnOffButton(QWidget *parent = nullptr);

    // Stores the flag; emits changed when it differs and the switch is not silent.
    void setOn(bool on);
    bool isOn() const { return flag(); }
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

class AppTFXTabButton : public TfxToggleButton
{
    Q_OBJECT

public:
    explicit AppTFXTabButton(QWidget *parent = nullptr);

    void setSelected(bool selected) { setFlag(selected); }
    bool isSelected() const { return flag(); }
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};

class AppTFXVoiceFxButton : public TfxToggleButton
{
    Q_OBJECT

public:
    explicit AppTFXVoiceFxButton(QWidget *parent = nullptr);

    void setChecked(bool checked) { setFlag(checked); }
    bool isChecked() const { return flag(); }
    void setPixmap(const QPixmap &pixmap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};

class AppTFXVoiceFxRobotButton : public TfxToggleButton
{
    Q_OBJECT

public:
    explicit AppTFXVoiceFxRobotButton(QWidget *parent = nullptr);

    void setSelected(bool selected) { setFlag(selected); }
    bool isSelected() const { return flag(); }
    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A logo, drawn over the whole control; no tool tip, ignores the mouse.
class AppTFXIcon : public QWidget
{
    Q_OBJECT

public:
    explicit AppTFXIcon(QWidget *parent = nullptr);

    QRect geometryRecord;
    void setPixmap(const QPixmap &pixmap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};

// A caption: black, not bold and centred until set otherwise; the text fills the height.
class AppTFXLabel : public QWidget
{
    Q_OBJECT

public:
    explicit AppTFXLabel(QWidget *parent = nullptr);

    QRect geometryRecord;
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &colour);
    void setBold();
    void setAlignLeft();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
    bool m_bold = false;
    int m_alignment = Qt::AlignCenter;
};
