// Galleries of the widget kit: one page per widget family, in each state that family has.

#include "ScreenshotRegistry.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/IconSelector.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QPainter>

namespace {

// Each look becomes a state name suffix through nameOf; Hovered is applied in addGallery, Disabled
// in prepare, and Checked and Inactive by the page builders.
enum class Look { Regular, Hovered, Checked, Disabled, Inactive };

const char *nameOf(Look look)
{
    switch (look) {
    case Look::Regular:
        return "regular";
    case Look::Hovered:
        return "hovered";
    case Look::Checked:
        return "checked";
    case Look::Disabled:
        return "disabled";
    case Look::Inactive:
        return "inactive";
    }
    // Reached only for a value outside the enum's five cases.
    return "";
}

// A dark page with small captions over its widgets.
class GalleryPage : public QWidget
{
public:
    // StrongFocus lets the page itself take the keyboard focus that focusPage gives it.
    GalleryPage() { setFocusPolicy(Qt::StrongFocus); }

    // Captions are painted in paintEvent in the order they were added.
    void caption(const QRect &rect, const QString &text) { m_captions.append({rect, text}); }

    // Places a child with a caption line above it.
    template <typename Widget> Widget *place(const QRect &rect, const QString &text)
    {
        auto *widget = new Widget(this);
        widget->setGeometry(rect);
        // The caption is 20 px wider on each side, 14 px tall and ends 4 px above the widget; a
        // widget at y 34 gets its caption from y 16 to 30.
        caption(QRect(rect.left() - 20, rect.top() - 18, rect.width() + 40, 14), text);
        return widget;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(12, 12, 12));
        for (const auto &[rect, text] : m_captions) {
            PaintText line(text);
            line.rect = rect;
            line.color = QColor(140, 140, 140);
            line.pixelSize = 11;
            line.alignment = Qt::AlignHCenter | Qt::AlignBottom;
            // Each caption is grey, 11 px, centred horizontally and set on the bottom of its rect,
            // just above its widget.
            line.draw(painter, true);
        }
    }

private:
    QList<std::pair<QRect, QString>> m_captions;
};

// Pictures the kit loads from the program's resources.
QPixmap resource(const QString &name)
{
    // Reads from the Qt resource system; a name that is not there gives a null pixmap.
    return QPixmap(QStringLiteral(":/resources/") + name);
}

// Takes the keyboard focus off the children (a dial's text field would show its cursor).
void focusPage(QWidget &page)
{
    page.setFocus();
}

// Each direct child gets an enter event at its local point (1, 1) and draws as hovered; captions
// are painted by the page rather than being widgets, so they are not touched, and grandchildren
// such as a dial's text field get no event.
void hoverChildren(QWidget &page)
{
    focusPage(page);
    for (QWidget *child : page.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(child, &enter);
    }
}

// Applies the look's settings that exist before the page is shown.
void prepare(GalleryPage &page, Look look)
{
    // Only Disabled is applied here; it runs last in each builder, after all children are placed,
    // so every one is disabled.
    if (look == Look::Disabled)
        for (QWidget *child : page.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setEnabled(false);
}

// Four buttons, 120 px wide on a 132 px step, sit at x 16, 148, 280 and 412; the last ends at 532
// inside the 544-px page.
std::unique_ptr<QWidget> buttonsPage(Look look)
{
    auto page = std::make_unique<GalleryPage>();
    const struct
    {
        const char *caption;
        const char *label;
        int iconAlign;
        bool icon;
    } buttons[] = {
        {"icon left", "Back", Qt::AlignLeft, true},
        {"icon right", "Start Mixing", Qt::AlignRight, true},
        {"no icon", "Refresh", Qt::AlignRight, false},
        {"elided label", "Reset Channel Names/Icons", Qt::AlignRight, true},
    };
    int x = 16;
    for (const auto &spec : buttons) {
        auto *button = page->place<ColorButton>(QRect(x, 34, 120, 32), spec.caption);
        button->props.label = spec.label;
        button->props.iconAlign = spec.iconAlign;
        // Clears the icon only for the "no icon" spec; the other buttons keep theirs.
        if (!spec.icon)
            button->props.icon = QPixmap();
        // Only the Inactive look draws the buttons inactive.
        button->props.active = look != Look::Inactive;
        x += 132;
    }

    // Three light buttons at x 36, 116 and 196; after the loop x is 276, so the push button sits
    // at 316.
    const char *lights[] = {"phones.png", "monitor.png", "ch_mic.png"};
    x = 36;
    for (const char *picture : lights) {
        auto *light = page->place<ColorLightButton>(QRect(x, 112, 40, 40),
                                                    look == Look::Checked ? "checked" : "unchecked");
        // The same picture for on and off, so only the light shows the checked state.
        light->props.onPixmap = light->props.offPixmap = resource(picture);
        light->props.checked = look == Look::Checked;
        light->props.lightColors = ColorSet(QColor(156, 204, 86), QColor(78, 185, 108), QColor(51, 51, 51));
        x += 80;
    }
    auto *push = page->place<ColorLightPushButton>(QRect(x + 40, 112, 40, 40), "push button");
    push->props.icon = resource("reset.png");
    push->props.scaleFactor = 0.7f;
    prepare(*page, look);
    return page;
}

std::unique_ptr<QWidget> switchesPage(Look look)
{
    auto page = std::make_unique<GalleryPage>();
    for (const bool on : {false, true}) {
        // The off switch sits at x 30, the on switch at 130, in every look.
        auto *toggle = page->place<ColorSwitch>(QRect(on ? 130 : 30, 34, 60, 30), on ? "on" : "off");
        toggle->props.lightColors = ColorSet(QColor(156, 204, 86), QColor(78, 185, 108), QColor(51, 51, 51));
        toggle->setChecked(on);
        toggle->active = look != Look::Inactive;
    }
    prepare(*page, look);
    return page;
}

std::unique_ptr<QWidget> slidersPage(Look look)
{
    auto page = std::make_unique<GalleryPage>();
    int y = 30;
    // Three sliders at 0, 70 and 100, stacked at y 30, 92 and 154.
    for (const float value : {0.0f, 70.0f, 100.0f}) {
        auto *slider = page->place<ColorSliderFloat>(QRect(25, y, 210, 40), QString::number(double(value)));
        slider->setValue(value);
        y += 62;
    }
    prepare(*page, look);
    return page;
}

// Has no Look parameter, so it is registered once as "meters-regular" rather than through
// addGallery.
std::unique_ptr<QWidget> metersPage()
{
    auto page = std::make_unique<GalleryPage>();
    const struct
    {
        const char *caption;
        float peakDb;
        float levelDb;
    } meters[] = {
        {"-40 dB", -40.0f, -40.0f},
        {"-6 dB", -6.0f, -6.0f},
        {"0 dB", 0.0f, 0.0f},
        {"peak held", -3.0f, -24.0f},
    };
    int x = 28;
    for (const auto &spec : meters) {
        // Made directly rather than through place, because its caption goes below: the meter spans
        // y 16 to 216 and the caption sits at 222.
        auto *meter = new ColorVUMeter(page.get());
        meter->props.orientation = Qt::Vertical;
        meter->setGeometry(x, 16, 4, 200);
        page->caption(QRect(x - 28, 222, 60, 14), spec.caption);
        // Peak, tick, then level, tick: the "peak held" meter shows a −3 dB peak over a −24 dB
        // bar, while the other three get the same value twice.
        meter->setValueDB(spec.peakDb);
        meter->tick();
        meter->setValueDB(spec.levelDb);
        meter->tick();
        x += 60;
    }
    return page;
}

std::unique_ptr<QWidget> dialsPage(Look look)
{
    auto page = std::make_unique<GalleryPage>();
    const struct
    {
        const char *caption;
        float value;
    } dials[] = {{"minimum", -12.0f}, {"zero", 0.0f}, {"maximum", 12.0f}};
    int x = 20;
    for (const auto &spec : dials) {
        // Three dials at x 20, 120 and 220, each on a −12 to +12 dB scale with one decimal,
        // showing its minimum, zero and maximum.
        auto *dial = page->place<ColorCircleSlider>(QRect(x, 30, 80, 100), spec.caption);
        dial->props.scaleMin = -12.0f;
        dial->props.scaleMax = 12.0f;
        dial->props.caption = QStringLiteral("Gain");
        dial->props.units = QStringLiteral("dB");
        dial->setDecimals(1);
        dial->setValue(spec.value);
        x += 100;
    }
    prepare(*page, look);
    return page;
}

std::unique_ptr<QWidget> iconSelectorsPage(Look look)
{
    auto page = std::make_unique<GalleryPage>();
    // Two selectors with the same two icons; current picks the entry each one shows, 0 on the left
    // at x 30 and 1 on the right at x 130.
    for (const uint current : {0u, 1u}) {
        auto *selector = page->place<IconSelector>(QRect(current == 0 ? 30 : 130, 30, 60, 80),
                                                   current == 0 ? "first entry" : "second entry");
        selector->props.caption = QStringLiteral("Mode");
        selector->setIcon(0, 0, new QPixmap(resource("monitor.png")));
        selector->setIcon(1, 1, new QPixmap(resource("phones.png")));
        selector->setValue(current);
    }
    prepare(*page, look);
    return page;
}

// Every picture of the program's resources, tinted as the kit draws them, with its name.
class PicturesPage : public QWidget
{
public:
    // Ten cells of 72 × 84 px per row; registration and paintEvent both take the grid from these.
    static constexpr int Columns = 10;
    static constexpr QSize Cell = QSize(72, 84);

    // File names of every png under :/resources, with the directory part dropped and sorted so the
    // order is the same on each call; it runs both at registration, to size the page, and on every
    // paint.
    static QStringList names()
    {
        QStringList found;
        QDirIterator pictures(QStringLiteral(":/resources"), {QStringLiteral("*.png")}, QDir::Files);
        while (pictures.hasNext())
            found << pictures.next().section(QLatin1Char('/'), -1);
        found.sort();
        return found;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(12, 12, 12));
        const QStringList all = names();
        for (int i = 0; i < all.size(); ++i) {
            // Cell i sits at column i % 10 and row i / 10; i = 13 gives the corner (216, 84).
            const QPoint corner((i % Columns) * Cell.width(), (i / Columns) * Cell.height());
            PaintRoundedRect tile;
            // A 56-px tile 8 px in from each side of the 72-px cell and 6 px down, with the name
            // line starting at 64.
            tile.rect = QRect(corner + QPoint(8, 6), QSize(56, 56));
            tile.radius = 5;
            tile.brush = QBrush(QColor(34, 34, 34));
            tile.draw(painter);
            PaintPixmap picture(resource(all[i]));
            picture.rect = tile.rect;
            picture.scale = 0.75f;
            picture.tint = true;
            picture.color = QColor(160, 160, 160);
            picture.draw(painter, 1.0f, true);
            // chopped(4) drops the ".png" extension for the caption.
            PaintText name(all[i].chopped(4));
            name.rect = QRect(corner + QPoint(0, 64), QSize(Cell.width(), 14));
            name.color = QColor(140, 140, 140);
            name.pixelSize = 10;
            name.elide = true;
            name.draw(painter, true);
        }
    }
};

// One state per look, named family-look, such as "buttons-hovered"; the factory captures build and
// look by value. Hovered gets hoverChildren before the grab, and every other look gets focusPage.
void addGallery(const char *family, QSize size, std::initializer_list<Look> looks,
                std::unique_ptr<QWidget> (*build)(Look))
{
    for (const Look look : looks) {
        screenshots::State state{QStringLiteral("kit"), QStringLiteral("%1-%2").arg(family, nameOf(look)),
                                 size, [build, look] { return build(look); }};
        state.beforeGrab = look == Look::Hovered ? hoverChildren : focusPage;
        screenshots::add(std::move(state));
    }
}

const screenshots::Registrar kitGalleries([] {
    using L = Look;
    addGallery("buttons", QSize(544, 170), {L::Regular, L::Hovered, L::Checked, L::Disabled, L::Inactive},
               buttonsPage);
    addGallery("switch", QSize(220, 80), {L::Regular, L::Hovered, L::Disabled, L::Inactive}, switchesPage);
    addGallery("slider", QSize(260, 210), {L::Regular, L::Hovered, L::Disabled}, slidersPage);
    screenshots::add({QStringLiteral("kit"), QStringLiteral("meters-regular"), QSize(240, 244), metersPage});
    addGallery("dial", QSize(320, 140), {L::Regular, L::Hovered, L::Disabled}, dialsPage);
    addGallery("icon-selector", QSize(220, 124), {L::Regular, L::Hovered, L::Disabled}, iconSelectorsPage);
    // Rows round up: 23 names give (23 + 9) / 10 = 3 rows, a page 720 × 252 px.
    const int rows = (int(PicturesPage::names().size()) + PicturesPage::Columns - 1) / PicturesPage::Columns;
    screenshots::add(
        {QStringLiteral("resources"), QStringLiteral("pictures"),
         QSize(PicturesPage::Columns * PicturesPage::Cell.width(), rows * PicturesPage::Cell.height()),
         [] { return std::make_unique<PicturesPage>(); }});
});

} // namespace
