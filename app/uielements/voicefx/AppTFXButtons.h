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

class AppTFXOnOffButton : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXOnOffButton(QWidget *parent = nullptr);

    // Stores the flag; emits changed when it differs and the switch is not silent.
    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

Q_SIGNALS:
    void changed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_silent = false;
    bool m_on = false;
};

class AppTFXTabButton : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXTabButton(QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &colour);

Q_SIGNALS:
    void changed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    QString m_text;
    QColor m_colour;
};

class AppTFXVoiceFxButton : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXVoiceFxButton(QWidget *parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setPixmap(const QPixmap &pixmap);

Q_SIGNALS:
    void changed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
    QPixmap m_pixmap;
};

class AppTFXVoiceFxRobotButton : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXVoiceFxRobotButton(QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setText(const QString &text);
    QString text() const { return m_text; }

Q_SIGNALS:
    void changed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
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
