// Galleries of the kit's menus, combo box, drag-and-drop container and channel settings popup.
// Popups are top-level windows of their own: each page shows its popup's picture where the
// popup opens over it.

#include "ScreenshotRegistry.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorChannelSettingsDialog.h"
#include "uielements/kit/ColorContainer.h"
#include "uielements/kit/ColorMenu.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One ground colour for the pages, the popup page and the container.
const QColor PageColor(12, 12, 12);

class Page : public QWidget
{
public:
    explicit Page(QSize size) { resize(size); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), PageColor); }
};

// A release alone at the widget's local point (5, 5), with no press before it; combo buttons and
// menus here are opened this way.
void releaseOn(QWidget *widget)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// An enter event at local (5, 5), so the widget draws as hovered.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

// Shows the open popup's picture on the page where the popup lies on the screen.
void showPopupOn(QWidget &page, QWidget *popup)
{
    // A label on the page carries the popup's grab, placed at the popup's global top-left mapped
    // into page coordinates; the translucent background keeps the popup's see-through corners.
    auto *picture = new QLabel(&page);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setPixmap(popup->grab());
    picture->setGeometry(QRect(page.mapFromGlobal(popup->geometry().topLeft()), popup->size()));
    picture->show();
}

// The page is shown first so the combo has real screen positions for mapToGlobal and for where its
// popup opens.
std::unique_ptr<QWidget> comboPage(bool open)
{
    const QSize size(260, 160);
    auto page = std::make_unique<Page>(size);
    page->show();
    auto *combo = new AppComboBox(page.get());
    combo->props.showCheck = true;
    combo->setGeometry(30, 20, 200, 26);
    for (const char *text : {"Stream", "Monitor", "Virtual Mix 1", "Virtual Mix 2"})
        combo->addItem()->setText(text);
    combo->setCurrentText("Monitor");
    combo->show();
    QApplication::processEvents();
    // Open: the release on the combo's button opens its popup, processEvents lets the popup
    // appear, then entry 2, "Virtual Mix 1", is hovered before the picture is taken.
    if (open) {
        releaseOn(combo->button());
        QApplication::processEvents();
        hover(combo->button()->popup()->entries[2]);
        showPopupOn(*page, combo->button()->popup());
    }
    return page;
}

std::unique_ptr<QWidget> menuPage()
{
    auto page = std::make_unique<Page>(QSize(260, 200));
    page->show();
    auto *menu = new ColorMenu(page.get());
    menu->setGeometry(30, 20, 200, 30);
    menu->text = QStringLiteral("Add Device");
    menu->icon = QPixmap(QStringLiteral(":/resources/plus.png"));
    // popup is the menu's list; its entries are added in the table's order, so entries[1] is
    // "Microphone" and entries[2] is "Line In".
    ColorMenu::Menu *popup = menu->ensureMenu();
    popup->menuWidth = 200;
    const struct
    {
        const char *text;
        int kind;
        bool checked;
    } entries[] = {
        {"DEVICES", ColorMenuItem::Header, false},
        {"Microphone", ColorMenuItem::Action, false},
        {"Line In", ColorMenuItem::Action, false},
        {"", ColorMenuItem::Separator, false},
        {"Show offline", ColorMenuItem::Checkable, true},
        {"Show virtual inputs", ColorMenuItem::Checkable, false},
    };
    for (const auto &spec : entries) {
        ColorMenuItem *entry = popup->addItem();
        entry->text = QString::fromLatin1(spec.text);
        entry->kind = spec.kind;
        entry->checkedState = spec.checked;
    }
    popup->entries[1]->icon = QPixmap(QStringLiteral(":/resources/usbmic.png"));
    menu->show();
    QApplication::processEvents();
    // Hovered before the release so the menu button draws its hovered look; after the popup opens,
    // "Line In" is hovered for the picture.
    hover(menu);
    releaseOn(menu);
    QApplication::processEvents();
    hover(popup->entries[2]);
    showPopupOn(*page, popup);
    return page;
}

// The popup over a channel header: the page is the popup's own size; the header lies under
// the popup's transparent top rows.
class ChannelPopupPage : public QWidget
{
public:
    // Used both for the rect the popup is placed over and for the header painted under it, so the
    // two line up.
    static constexpr int HeaderHeight = 40;

    // composing false: the popup as a desktop without a compositor shows it, cut to its frame.
    explicit ChannelPopupPage(bool composing)
    {
        resize(260, 480);
        move(0, 0);
        show();
        m_popup.props.name = QStringLiteral("Game");
        // The popup's colour is entry 7 of its colour chooser's palette, and paintEvent reuses it
        // for the header.
        m_popup.props.color = m_popup.colorChoser->props.palette[7];
        m_popup.setIcon(QPixmap(QStringLiteral(":/resources/joystick.png")));
        m_popup.placeOver(QRect(mapToGlobal(QPoint(55, 0)), QSize(150, HeaderHeight)));
        m_popup.setTranslucent(composing);
        m_popup.show();
        QApplication::processEvents();
        auto *picture = new QLabel(this);
        picture->setAttribute(Qt::WA_TranslucentBackground);
        picture->setPixmap(m_popup.grab(m_popup.rect()));
        picture->setGeometry(QRect(mapFromGlobal(m_popup.geometry().topLeft()), m_popup.size()));
        if (!composing)
            picture->setMask(m_popup.mask());
        picture->show();
        m_popup.hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), PageColor);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The same rect as placeOver's, at x 55 and HeaderHeight tall, drawn with the popup's own
        // colour, icon and name, so the picture's transparent top rows show this header through
        // them.
        const QRect header(55, 0, 150, HeaderHeight);
        kit::fillRounded(painter, header, 5, m_popup.props.color);
        kit::drawPicture(painter, this, m_popup.props.icon, QRect(header.topLeft(), QSize(40, 40)), 0.6f,
                         QColor(255, 255, 255));
        PaintText name(m_popup.props.name);
        name.rect = header.adjusted(44, 0, -8, 0);
        name.color = QColor(255, 255, 255);
        name.pixelSize = 14;
        name.bold = true;
        name.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        name.draw(painter, true);
    }

private:
    ColorChannelSettingsDialog m_popup;
};

class Tile : public QWidget, public ColorContainerItem
{
public:
    // Base size 90 × 90 px.
    Tile(const QString &caption, const QColor &color)
        : m_caption(caption)
        , m_color(color)
    {
        setBaseSize(90, 90);
    }
    // Installs the container as this tile's event filter.
    void installEventFilters(QObject *container) override { installEventFilter(container); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // A dark body inset by 4 px, with a 22-px colour bar along its top holding the elided
        // caption.
        kit::fillRounded(painter, rect().adjusted(4, 4, -4, -4), 5, QColor(34, 34, 34));
        kit::fillRounded(painter, QRect(4, 4, width() - 8, 22), 5, m_color);
        PaintText caption(m_caption);
        caption.rect = QRect(8, 4, width() - 16, 22);
        caption.color = QColor(255, 255, 255);
        caption.pixelSize = 11;
        caption.bold = true;
        caption.elide = true;
        caption.draw(painter, true);
    }

private:
    QString m_caption;
    QColor m_color;
};

// A container whose drag-and-drop hooks do nothing and refuse every drop, so it only lays out and
// scrolls its tiles; it paints the page ground.
class ShowcaseContainer : public ColorContainer
{
public:
    using ColorContainer::ColorContainer;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), PageColor); }
    void fillMimeData(QWidget *, QMimeData *) override { }
    void dragAccepted(QWidget *) override { }
    void dragCancelled(QWidget *) override { }
    bool dropData(const QMimeData *, int) override { return false; }
    bool canAcceptData(const QMimeData *) override { return false; }
    void beforeLayout() override { }
};

std::unique_ptr<QWidget> containerPage()
{
    auto container = std::make_unique<ShowcaseContainer>();
    container->resize(400, 100);
    container->setScrollEnabled(true);
    // Seven tiles coloured from the standard palette at indices 0, 2, …, 12.
    const char *names[] = {"Game", "Chat", "Music", "Browser", "System", "Microphone", "Line In"};
    int i = 0;
    for (const char *name : names)
        container->insertItem(
            new Tile(QString::fromLatin1(name), ColorChoserProperties::standardPalette()[i++ * 2]));
    // Scrolls by −150 before relayout, so the picture shows the tiles at that scroll offset.
    container->scrollBy(-150);
    container->relayout();
    return container;
}

// Each state builds a fresh page; the two popup states differ only in the composing flag.
const screenshots::Registrar kitMenuGalleries([] {
    screenshots::add({QStringLiteral("kit"), QStringLiteral("combo-closed"), QSize(260, 160),
                      [] { return comboPage(false); }});
    screenshots::add({QStringLiteral("kit"), QStringLiteral("combo-open"), QSize(260, 160),
                      [] { return comboPage(true); }});
    screenshots::add({QStringLiteral("kit"), QStringLiteral("menu-entry-kinds"), QSize(260, 200), menuPage});
    screenshots::add({QStringLiteral("kit"), QStringLiteral("channel-settings-popup"), QSize(260, 480),
                      [] { return std::make_unique<ChannelPopupPage>(true); }});
    screenshots::add({QStringLiteral("kit"), QStringLiteral("channel-settings-popup-no-compositor"),
                      QSize(260, 480), [] { return std::make_unique<ChannelPopupPage>(false); }});
    screenshots::add(
        {QStringLiteral("kit"), QStringLiteral("container-scrolled"), QSize(400, 100), containerPage});
});

} // namespace
