// The voice-effect controls: a gallery of every control in its states, a preset list open over
// a stand-in of the reverb page (its rows, a hovered row with its dots, the item panel), a long
// list scrolled to its end, and the name editor over a menu button.

#include "ScreenshotRegistry.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/voicefx/AppTFXButtons.h"
#include "uielements/voicefx/AppTFXKnob.h"
#include "uielements/voicefx/AppTFXTopMenu.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// This is the name of a dynamic property that marks a control for a hover event. The mark is set
// at build time and read by hoverMarked once the page is shown.
const char *const HoverInShot = "hoverInShot";

// Marks a control to be shown under the pointer.
template <typename Control> Control *hovered(Control *control)
{
    // Returns the same control, so the call can wrap a control in place; the property does nothing
    // until hoverMarked reads it.
    control->setProperty(HoverInShot, true);
    return control;
}

void hoverMarked(QWidget &page)
{
    // Searches all descendants, not only direct children. Each marked one gets an enter event at
    // local (1, 1), and unmarked ones get nothing.
    for (QWidget *child : page.findChildren<QWidget *>()) {
        if (!child->property(HoverInShot).toBool())
            continue;
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(child, &enter);
    }
}

// A grey page with a caption over each control.
class GalleryPage : public QWidget
{
public:
    // Creates a Control as a child of the page at rect and records a caption band above it: 20 px
    // wider on each side, 13 px tall and ending 3 px above the control. For rect (20, 30, 44, 44)
    // the band is (0, 14, 84, 13).
    template <typename Control> Control *place(const QRect &rect, const QString &caption, bool active = true)
    {
        auto *control = new Control(this);
        control->setGeometry(rect);
        // if constexpr keeps setActive out of the instantiation for Control types not derived from
        // TfxControl, which need not have it.
        if constexpr (std::is_base_of_v<TfxControl, Control>)
            control->setActive(active);
        m_captions.append({QRect(rect.left() - 20, rect.top() - 16, rect.width() + 40, 13), caption});
        return control;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills the whole page first, then draws each caption centred on the bottom of its band,
        // so the text sits just above its control.
        painter.fillRect(rect(), TfxColours::dimGrey());
        for (const auto &[rect, text] : m_captions) {
            PaintText line(text);
            line.rect = rect;
            line.color = TfxColours::black();
            line.pixelSize = 11;
            line.alignment = Qt::AlignHCenter | Qt::AlignBottom;
            line.draw(painter, true);
        }
    }

private:
    // Caption bands and texts in placement order, filled by place and read by paintEvent.
    QList<std::pair<QRect, QString>> m_captions;
};

std::unique_ptr<QWidget> controlsGallery()
{
    auto page = std::make_unique<GalleryPage>();
    // A reference alias keeps the place calls short. page keeps ownership and is returned at the
    // end.
    GalleryPage &g = *page;

    // Switches and tabs.
    int x = 20;
    // Each tuple gives caption, on, active and hover. Four switches are placed 70 px apart from x
    // = 20, at 20, 90, 160 and 230.
    for (const auto &[caption, on, active, hover] : {std::tuple{"on", true, true, false},
                                                     {"off", false, true, false},
                                                     {"on, hovered", true, true, true},
                                                     {"off, inactive", false, false, false}}) {
        auto *button = g.place<AppTFXOnOffButton>(QRect(x, 30, 44, 44), QString::fromUtf8(caption), active);
        button->setOn(on);
        if (hover)
            hovered(button);
        x += 70;
    }
    // Each tab's caption is its look, and the look also decides its state. Only "inactive" is not
    // active, only "selected" is selected, and only "hovered" is marked.
    const std::tuple<const char *, QColor, const char *> tabs[] = {
        {"Reverb", TfxColours::reverb(), "selected"},
        {"Delay", TfxColours::delay(), "hovered"},
        {"Telephone", TfxColours::telephone(), "regular"},
        {"Voice FX", TfxColours::voiceFx(), "inactive"},
    };
    // Tabs start at x = 300 and step 141 px, 6 px more than their width, so the last ends at 300 +
    // 3 * 141 + 135 = 858.
    x = 300;
    for (const auto &[text, colour, look] : tabs) {
        const QString state = QString::fromUtf8(look);
        auto *tab
            = g.place<AppTFXTabButton>(QRect(x, 30, 135, 50), state, state != QStringLiteral("inactive"));
        tab->setText(QString::fromUtf8(text));
        tab->setColor(colour);
        tab->setSelected(state == QStringLiteral("selected"));
        if (state == QStringLiteral("hovered"))
            hovered(tab);
        x += 141;
    }

    // Voice-changer modes and robot sizes.
    const std::tuple<TfxPixmaps::Index, const char *, bool, bool, bool> modes[] = {
        {TfxPixmaps::VoicePitch, "pitch, checked", true, true, false},
        {TfxPixmaps::VoiceDisguise, "disguise, checked", true, true, false},
        {TfxPixmaps::VoiceRobot, "robot, checked", true, true, false},
        {TfxPixmaps::VoicePitch, "pitch", false, true, false},
        {TfxPixmaps::VoiceRobot, "robot, hovered", false, true, true},
        {TfxPixmaps::VoiceRobot, "robot, inactive", true, false, false},
    };
    // Six mode buttons step 100 px from x = 20 on the row at y = 120. The last, at x = 520, ends
    // at 580, left of the robot sizes at x = 610.
    x = 20;
    for (const auto &[picture, caption, checked, active, hover] : modes) {
        auto *mode = g.place<AppTFXVoiceFxButton>(QRect(x, 120, 60, 60), QString::fromUtf8(caption), active);
        // Each button takes its picture from TfxPixmaps by index. The same index appears in
        // several entries to show one picture in different states.
        mode->setPixmap(TfxPixmaps::get(picture));
        mode->setChecked(checked);
        if (hover)
            hovered(mode);
        x += 100;
    }
    // Tuples give text, caption, selected, active and hover. "Large" appears twice to show it both
    // hovered and inactive.
    const std::tuple<const char *, const char *, bool, bool, bool> sizes[] = {
        {"Small", "selected", true, true, false},
        {"Medium", "regular", false, true, false},
        {"Large", "hovered", false, true, true},
        {"Large", "inactive", false, false, false},
    };
    // Four buttons are placed 110 px apart from x = 610. The last starts at 940 and ends at 1030,
    // inside the 1100 px page.
    x = 610;
    for (const auto &[text, caption, selected, active, hover] : sizes) {
        auto *size
            = g.place<AppTFXVoiceFxRobotButton>(QRect(x, 125, 90, 50), QString::fromUtf8(caption), active);
        size->setText(QString::fromUtf8(text));
        size->setSelected(selected);
        if (hover)
            hovered(size);
        x += 110;
    }

    // Knobs at the ends and the middle.
    const std::tuple<const char *, float, bool, bool> knobs[] = {
        {"minimum", 0.0f, true, false},      {"middle", 1000.0f, true, false},
        {"maximum", 2000.0f, true, false},   {"hovered", 1000.0f, true, true},
        {"inactive", 2000.0f, false, false},
    };
    // Five knobs are placed 160 px apart from x = 20 on a range to 2000, so 0, 1000 and 2000 are
    // the ends and the middle. The last knob spans 660 to 799.
    x = 20;
    for (const auto &[caption, value, active, hover] : knobs) {
        auto *knob = g.place<AppTFXKnob>(QRect(x, 220, 139, 145), QString::fromUtf8(caption), active);
        // The maximum is set first, then the value, so each value is given against the 2000 range.
        knob->setMaximum(2000);
        knob->setValue(value);
        if (hover)
            hovered(knob);
        x += 160;
    }

    // Sliders at both ends and the centre.
    const std::tuple<const char *, float, bool, bool> sliders[] = {
        {"slider minimum", 0.0f, true, false},
        {"slider maximum", 1.0f, true, false},
        {"slider hovered", 0.5f, true, true},
        {"slider inactive", 0.5f, false, false},
    };
    // Plain sliders stack down from y = 410 in 56 px steps (410, 466, 522, 578) on a 0 to 1 range.
    int y = 410;
    for (const auto &[caption, value, active, hover] : sliders) {
        auto *slider = g.place<AppTFXSlider>(QRect(30, y, 300, 32), QString::fromUtf8(caption), active);
        slider->setMaximum(1);
        slider->setValue(value);
        if (hover)
            hovered(slider);
        y += 56;
    }
    const std::tuple<const char *, float, bool, bool> pitches[] = {
        {"pitch -12", -12.0f, true, false},      {"pitch 0", 0.0f, true, false},
        {"pitch +12", 12.0f, true, false},       {"pitch hovered", 4.8f, true, true},
        {"pitch inactive", -6.0f, false, false},
    };
    // Centred sliders form a second column at x = 370, on the same rows as the plain sliders.
    // Their values run from -12 to 12 against setRange(12), covering both ends, the centre and a
    // value in between.
    y = 410;
    for (const auto &[caption, value, active, hover] : pitches) {
        auto *pitch
            = g.place<AppTFXCenteredSlider>(QRect(370, y, 300, 32), QString::fromUtf8(caption), active);
        pitch->setRange(12);
        pitch->setValue(value);
        if (hover)
            hovered(pitch);
        y += 56;
    }

    // Captions in their three styles, the logos and the menu button.
    auto *knobCaption = g.place<AppTFXLabel>(QRect(720, 410, 100, 18), QStringLiteral("style 1"));
    // The three caption styles are bold in the default colour, bold in the voice-effect colour,
    // and white left-aligned without bold.
    knobCaption->setText(QStringLiteral("PREDELAY"));
    knobCaption->setBold();
    auto *modeCaption = g.place<AppTFXLabel>(QRect(720, 460, 200, 25), QStringLiteral("style 2"));
    modeCaption->setText(QStringLiteral("PITCH SHIFT"));
    modeCaption->setColor(TfxColours::voiceFx());
    modeCaption->setBold();
    auto *sliderCaption = g.place<AppTFXLabel>(QRect(720, 510, 200, 15), QStringLiteral("style 3"));
    sliderCaption->setText(QStringLiteral("Disguise Intensity"));
    sliderCaption->setColor(TfxColours::white());
    sliderCaption->setAlignLeft();

    // Logo sizes differ. Each is centred in a 231 px column at x = 840, 231 being the widest
    // logo's width.
    const std::tuple<TfxPixmaps::Index, QSize> logos[] = {
        {TfxPixmaps::LogoReverb, QSize(231, 30)},
        {TfxPixmaps::LogoDelay, QSize(218, 24)},
        {TfxPixmaps::LogoTelephone, QSize(168, 48)},
        {TfxPixmaps::LogoVoiceFx, QSize(146, 48)},
    };
    y = 230;
    for (const auto &[picture, size] : logos) {
        // For the delay logo, 218 wide, the left is 840 + 13 / 2 = 846 with integer division.
        const QPoint corner(840 + (231 - size.width()) / 2, y);
        auto *logo = g.place<AppTFXIcon>(QRect(corner, size), QStringLiteral("logo"));
        logo->setPixmap(TfxPixmaps::get(picture));
        // Each logo starts 24 px below the previous one's bottom, at y = 230, 284, 332 and 404.
        y += size.height() + 24;
    }

    const std::tuple<const char *, bool, bool> buttons[] = {{"menu button", true, false},
                                                            {"menu button hovered", true, true},
                                                            {"menu button inactive", false, false}};
    // Menu buttons sit at y = 580, 625 and 670 in the caption column at x = 720.
    y = 580;
    for (const auto &[caption, active, hover] : buttons) {
        auto *menu = g.place<AppTFXTopMenuButton>(QRect(720, y, 200, 25), QString::fromUtf8(caption), active);
        // All three buttons carry the same text, so only their state differs.
        menu->setText(QStringLiteral("Default Preset"));
        if (hover)
            hovered(menu);
        y += 45;
    }
    return page;
}

// A stand-in of the voice-effect widget at its smallest size (609 x 533) on the reverb page:
// the page background in its rectangle B (600 x 500 at (4, 28)), the tabs, the reverb page's
// controls and the main and reverb preset menus. Places follow the window's layout rules.
class ReverbPageStandIn : public QWidget
{
public:
    // Rectangle B inside the 609 x 533 widget. paintEvent draws the reverb background here, over
    // black.
    static constexpr QRect Background = QRect(4, 28, 600, 500);

    ReverbPageStandIn()
    {
        const std::tuple<const char *, QColor> tabs[] = {{"Reverb", TfxColours::reverb()},
                                                         {"Delay", TfxColours::delay()},
                                                         {"Telephone", TfxColours::telephone()},
                                                         {"Voice FX", TfxColours::voiceFx()}};
        // Tabs start at x = 28 and step 140. The first tab, reverb, is both the selected tab and
        // the only one switched on; left == 28 decides both.
        int left = 28;
        for (const auto &[text, colour] : tabs) {
            auto *tab = new AppTFXTabButton(this);
            tab->setGeometry(left, 52, 135, 50);
            tab->setText(QString::fromUtf8(text));
            tab->setColor(colour);
            tab->setSelected(left == 28);
            tab->setActive();
            auto *power = new AppTFXOnOffButton(this);
            // Each power button sits right-aligned in its tab with a 5 px margin. For the first
            // tab, 28 + 135 - 5 - 40 = 118, and 57 centres a 40 px button in the 50 px tab at y =
            // 52.
            power->setGeometry(left + 135 - 5 - 40, 57, 40, 40);
            power->setOn(left == 28);
            power->setActive();
            left += 140;
        }
        auto *logo = new AppTFXIcon(this);
        logo->setGeometry(150, 138, 307, 40);
        logo->setPixmap(TfxPixmaps::get(TfxPixmaps::LogoReverb));
        auto *caption = new AppTFXLabel(this);
        caption->setGeometry(253, 203, 100, 18);
        caption->setText(QStringLiteral("REVERB PRESET"));
        caption->setBold();
        // Both menu buttons are kept in members so that openList and the name-editor state can
        // place things under them.
        reverbButton = new AppTFXTopMenuButton(this);
        reverbButton->setGeometry(203, 228, 200, 25);
        reverbButton->setText(QStringLiteral("Hall"));
        reverbButton->setActive();
        mainButton = new AppTFXTopMenuButton(this);
        mainButton->setGeometry(154, 0, 300, 23);
        mainButton->setText(QStringLiteral("Default Preset"));
        mainButton->setActive();

        // Each knob gets a bold label 100 px wide, 20 px in from the knob's left, which centres it
        // over the 139 px knob, 20 px above it (308 against 328). Knobs run on a 0 to 1 range.
        const char *const names[] = {"PREDELAY", "DECAY", "LOW-PASS", "LEVEL"};
        const int knobLefts[] = {23, 164, 304, 443};
        const float values[] = {0.3f, 0.55f, 0.8f, 0.4f};
        for (int i = 0; i < 4; ++i) {
            auto *knob = new AppTFXKnob(this);
            knob->setGeometry(knobLefts[i], 328, 139, 145);
            knob->setMaximum(1);
            knob->setValue(values[i]);
            knob->setActive();
            auto *label = new AppTFXLabel(this);
            label->setGeometry(knobLefts[i] + 20, 308, 100, 18);
            label->setText(QString::fromUtf8(names[i]));
            label->setBold();
        }
    }

    // A list over the whole widget with its rows under the given button, as the owner lays it.
    AppTFXTopMenuList *openList(AppTFXTopMenuButton *under, int rows, int rowsHeight,
                                const QStringList &factory, const QStringList &users)
    {
        auto *list = new AppTFXTopMenuList;
        list->setParent(this);
        // The list covers the whole widget and so lies over every control; rowArea gives where its
        // rows lie.
        list->setGeometry(QRect(QPoint(0, 0), QSize(609, 533)));
        list->visibleRows = rows;
        // Rows start just below the button, with a 4 px gap for the 12-row main list and 2 px
        // otherwise. For the reverb button at (203, 228, 200 x 25) the bottom is 252, so rows
        // start at y = 255 and are 210 px tall.
        list->rowArea = QRect(under->x(), under->geometry().bottom() + 1 + (rows == 12 ? 4 : 2),
                              under->width(), rowsHeight);
        list->setFactoryPresets(factory);
        list->userPresets = users;
        list->show();
        // Lifts the list above its earlier siblings, including the menu buttons.
        list->raise();
        return list;
    }

    AppTFXTopMenuButton *reverbButton = nullptr;
    AppTFXTopMenuButton *mainButton = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The black left visible around B is 4 px on the left, 28 px above, and 5 px on the right
        // and below.
        painter.fillRect(rect(), TfxColours::black());
        PaintPixmap page(TfxPixmaps::get(TfxPixmaps::BackgroundReverb));
        page.rect = Background;
        page.draw(painter, 1.0f, true);
    }
};

const QStringList ReverbFactory = {QStringLiteral("Cathedral"), QStringLiteral("Hall"),
                                   QStringLiteral("Medium Room"), QStringLiteral("Small Room")};
const QStringList ThreeUsers
    = {QStringLiteral("Booth"), QStringLiteral("Garage"), QStringLiteral("Stairwell")};

// Finds the page's menu list and sends it a mouse move with no buttons held, so hover follows
// without a real pointer. The list covers the page from (0, 0), so page points and list points
// coincide.
void moveOver(QWidget &page, QPoint at)
{
    auto *list = page.findChild<AppTFXTopMenuList *>();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), list->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
}

// Sends a left-button release with no press before it, at a point in the list's own coordinates.
void releaseOn(AppTFXTopMenuList *list, QPoint at)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), list->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &release);
}

// The reverb list: 9 rows in 0.42 of B's height, under the reverb preset button.
AppTFXTopMenuList *openReverbList(ReverbPageStandIn &page)
{
    // 9 rows in 210 px gives about 23 px per row, and 210 is 0.42 of B's 500 px height.
    return page.openList(page.reverbButton, 9, 210, ReverbFactory, ThreeUsers);
}

// The first user row of the reverb list (row 7), a point on its name and its three-dot icon.
QPoint userRowPoint(const AppTFXTopMenuList &list)
{
    return list.visibleRowRect(7).center() - QPoint(40, 0);
}

const QSize PageSize(609, 533);

const screenshots::Registrar voiceFxStates([] {
    // The gallery page is 1100 x 720. The hover marks set while building become enter events once
    // it is shown.
    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("controls-gallery"), QSize(1100, 720),
                      controlsGallery, [](QWidget &page) { hoverMarked(page); }});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("reverb-list-hovered-row"), PageSize,
                      [] {
                          auto page = std::make_unique<ReverbPageStandIn>();
                          openReverbList(*page);
                          return page;
                      },
                      [](QWidget &page) {
                          auto *list = page.findChild<AppTFXTopMenuList *>();
                          // Moves one rowHeight below the point on row 7, so the hover falls on
                          // the next row.
                          moveOver(page, userRowPoint(*list) + QPoint(0, list->rowHeight()));
                      }});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("reverb-list-item-panel"), PageSize,
                      [] {
                          auto page = std::make_unique<ReverbPageStandIn>();
                          openReverbList(*page);
                          return page;
                      },
                      [](QWidget &page) {
                          auto *list = page.findChild<AppTFXTopMenuList *>();
                          // Releases on row 7's dots before reading panelRect, then moves over the
                          // panel.
                          releaseOn(list, list->dotsRect(7).center());
                          const QRect panel = list->panelRect();
                          // Targets a point 20 px inside the panel's right edge, at its vertical
                          // middle.
                          moveOver(page, QPoint(panel.right() - 20, panel.top() + panel.height() / 2));
                      }});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("main-list-scrolled-to-end"), PageSize,
                      [] {
                          auto page = std::make_unique<ReverbPageStandIn>();
                          QStringList many;
                          // Twenty user presets, more than the 12 visible rows, so the list has
                          // rows to scroll.
                          for (int i = 1; i <= 20; ++i)
                              many << QStringLiteral("VFX Preset %1").arg(i);
                          // The main list: 12 rows as high as its button, under it.
                          page->openList(page->mainButton, 12, 12 * 23, {}, many);
                          return page;
                      },
                      [](QWidget &page) {
                          auto *list = page.findChild<AppTFXTopMenuList *>();
                          // Sends thirty downward wheel notches of 120 each, more than there are
                          // presets, to bring the list to its end.
                          for (int notch = 0; notch < 30; ++notch) {
                              QWheelEvent wheel(QPointF(200, 100), list->mapToGlobal(QPointF(200, 100)),
                                                QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                                Qt::NoScrollPhase, false);
                              QCoreApplication::sendEvent(list, &wheel);
                          }
                          // Hovers the last visible row, index 11 of 12, after the scroll.
                          moveOver(page, list->visibleRowRect(11).center());
                      }});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("name-editor"), PageSize,
                      [] {
                          auto page = std::make_unique<ReverbPageStandIn>();
                          // The editor is built over the reverb preset button with its text
                          // selected. The selection is made again once the page is shown and
                          // focused.
                          QLineEdit *editor = makeNameEditor(page->reverbButton, QStringLiteral("Reverb 1"));
                          editor->selectAll();
                          return page;
                      },
                      [](QWidget &page) {
                          // If no editor is found, the step does nothing.
                          if (auto *editor = page.findChild<QLineEdit *>()) {
                              // Activates the window before setFocus, since focus and an active
                              // selection show only in the active window.
                              page.activateWindow();
                              editor->setFocus();
                              editor->selectAll();
                          }
                      }});
});

} // namespace
