#pragma once

// The kit's in-window dialog: a child that covers its parent, darkens it, and shows a centred
// box with an optional small picture, a header, an optional large picture, a body text and a
// row of buttons. exec() runs a local event loop until a button is released and returns the
// button's 1-based number; owners may also just show and hide it as a notice.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class ColorDialog;
class QEventLoop;

class ColorDialogButton : public kit::HoverWidget
{
    Q_OBJECT
public:
    // Created without a parent; the dialog adopts it at its next relayout.
    ColorDialogButton(ColorDialog *dialog, const QString &label, int index, const ColorSet &colors);
    ~ColorDialogButton() override;

    ColorSet colors; // the label's colours
    ColorDialog *dialog;
    QString label;
    int index; // 1-based position in the row

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

struct ColorDialogProperties : ColorStyle
{
    ColorDialogProperties() { lightColors = ColorStyle::green(); }

    int headerFontSize = 12; // also the header line's height
    int textFontSize = 12; // also the height of each text line
    int shadowIntensivity = 192; // alpha of the shade over the parent; 0 leaves it undimmed
    int spacingBeforeHeader = 10;
    int spacingBeforeText = 10;
    int spacingBeforeButtons = 10;
    int spacingAfterButtons = 10;
    int buttonsBorder = 10;
    int buttonsHorizontalSpacing = 5;
    int buttonsFontSize = 15;
    int horizontalSpacing = 20;
    int radius = 5;
};

class ColorDialog : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, headerFontSize, HeaderFontSize)
    QUILLON_KIT_PROPERTY(int, textFontSize, TextFontSize)
    QUILLON_KIT_PROPERTY(int, shadowIntensivity, ShadowIntensivity)
    QUILLON_KIT_PROPERTY(int, spacingBeforeHeader, SpacingBeforeHeader)
    QUILLON_KIT_PROPERTY(int, spacingBeforeText, SpacingBeforeText)
    QUILLON_KIT_PROPERTY(int, spacingBeforeButtons, SpacingBeforeButtons)
    QUILLON_KIT_PROPERTY(int, spacingAfterButtons, SpacingAfterButtons)
    QUILLON_KIT_PROPERTY(int, buttonsBorder, ButtonsBorder)
    QUILLON_KIT_PROPERTY(int, buttonsHorizontalSpacing, ButtonsHorizontalSpacing)
    QUILLON_KIT_PROPERTY(int, buttonsFontSize, ButtonsFontSize)
    QUILLON_KIT_PROPERTY(int, horizontalSpacing, HorizontalSpacing)
    QUILLON_KIT_PROPERTY(int, radius, Radius)

public:
    explicit ColorDialog(QWidget *parent = nullptr);
    ~ColorDialog() override;

    ColorDialogProperties props;

    // Deletes every button, empties header and text, drops both pictures and their heights.
    ColorDialog &clear();
    ColorDialog &setHeader(const QString &header);
    ColorDialog &setText(const QString &text);
    ColorDialog &setPixmap(const QPixmap &pixmap);
    ColorDialog &setPixmapHeight(int height);
    ColorDialog &setPicture(const QPixmap &picture);
    ColorDialog &addButton(const QString &label, const ColorSet &colors);
    // Computes the layout and places the buttons.
    void relayout();

    QString header() const { return m_header; }
    QString text() const { return m_text; }
    int pixmapHeight() const { return m_pixmapHeight; }
    int pictureHeight() const { return m_pictureHeight; }
    const QPixmap &picture() const { return m_picture; }
    const QList<ColorDialogButton *> &buttons() const { return m_buttons; }
    QRect boxRect() const { return m_boxRect; }
    QRect pixmapRect() const { return m_pixmapRect; }
    QRect headerRect() const { return m_headerRect; }
    QRect textRect() const { return m_textRect; }
    QRect pictureRect() const { return m_pictureRect; }
    // True while exec() runs its loop.
    bool isRunning() const { return m_loop != nullptr; }
    // Ends a running exec() with this result (a button's number; 0 for none).
    void finish(int result);
    // A message: the text and one "Ok" button, shown and waited for with exec(). While the
    // dialog already runs, it shows nothing and returns false at once (what runs stays).
    bool tell(const QString &text);

public Q_SLOTS:
    // Raises, shows and runs the local loop until a button is released or the application
    // quits; hides again and returns the button's number, or 0. The dialog may be deleted
    // while the loop runs (its parent window closed): then 0 comes back and nothing of it is
    // touched.
    int exec();
    // Covers the parent's whole rectangle.
    void updateGeometry();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect m_pixmapRect;
    QRect m_boxRect;
    QRect m_headerRect;
    QRect m_textRect;
    QRect m_pictureRect;
    QEventLoop *m_loop = nullptr; // the running exec()'s loop, on its stack
    QString m_header;
    QString m_text;
    QPixmap m_pixmap;
    int m_pixmapHeight = 0;
    QPixmap m_picture;
    int m_pictureHeight = 0;
    QList<ColorDialogButton *> m_buttons;
};
