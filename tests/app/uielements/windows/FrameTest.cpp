// The frame: its rectangles, the content it adopts, its painting, showing and hiding with the
// companion and blockable windows, and the registry of live windows.
#include "WindowTestSupport.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <memory>

using namespace windowgeometry;
using namespace windowtest;

namespace {

// Renders the window and its children into a transparent image, so pixels the frame leaves
// unpainted keep zero alpha and differ from painted ones.
QImage rendered(QWidget &window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How many pixels of a rectangle differ from the colour at its top-left corner.
int pixelsUnlike(const QImage &image, const QRect &rect)
{
    // Every pixel of the rectangle, both edges included, is compared with its top-left one; 0
    // means one flat colour, which is how a plain area is told from one carrying a picture.
    const QRgb first = image.pixel(rect.topLeft());
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) != first ? 1 : 0;
    return n;
}

TEST(FrameTest, MainWindowContentGivesAFixedHeightFrameAndItsRectangles)
{
    AppCustomWindow window(nullptr, mainContent(), true);
    // Here the content is 1040 x 640, and the frame adds a 7-pixel margin on each side and a
    // 30-pixel title bar: 1040 + 14 = 1054 wide and 640 + 30 + 14 = 684 high. Only the width may
    // grow.
    EXPECT_EQ(window.minimumSize(), QSize(1054, 684));
    EXPECT_EQ(window.maximumHeight(), 684);
    EXPECT_EQ(window.maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(window.windowTitle(), AppCustomWindow::MainWindowTitle);

    window.resize(1054, 684);
    // relayoutAreas follows the resize so the area rectangles and active areas match the new size
    // before they are read.
    window.relayoutAreas();
    // The title area starts 30 pixels in from the margin, at 37, and ends at 957, where the
    // minimize button starts; the close button sits against the right margin at 1054 - 7 - 30 =
    // 1017.
    EXPECT_EQ(window.frameRect(TitleArea), QRect(37, 7, 920, 30));
    EXPECT_EQ(window.frameRect(CloseButton), QRect(1017, 7, 30, 30));
    EXPECT_EQ(window.frameRect(MinimizeButton).left(), 957);
    EXPECT_EQ(window.frameRect(ContentArea), QRect(7, 37, 1040, 640));
    EXPECT_EQ(window.content()->geometry(), QRect(7, 37, 1040, 640));
    // Edges run between the corners: the right edge is 684 - 14 = 670 high and starts below the
    // 7-pixel top corner.
    EXPECT_EQ(window.frameRect(RightEdge), QRect(1047, 7, 7, 670));
    EXPECT_EQ(window.frameRect(BottomLeftCorner), QRect(0, 677, 7, 7));
    EXPECT_EQ(window.frameRect(TitleBarAndContent), QRect(7, 7, 1040, 670));
    // Each active area widget must cover exactly the frame rectangle of the same index.
    for (int i = 0; i < ActiveAreaCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.activeArea(i)->geometry(), window.frameRect(i));
    }
    // The overlay covers the title bar and content but not the margin, starts hidden, and is set
    // to 192 for this window, against its own default of 1.
    EXPECT_EQ(window.overlay()->geometry(), window.frameRect(TitleBarAndContent));
    EXPECT_EQ(window.overlay()->intensity, 192);
    EXPECT_FALSE(window.overlay()->isVisibleTo(&window));
}

TEST(FrameTest, EmptyWindowAdoptsALaterContentAndFollowsItsTitleAndIcon)
{
    AppCustomWindow window;
    EXPECT_EQ(window.content(), nullptr);
    EXPECT_TRUE(window.windowTitle().isEmpty());
    window.resize(400, 300);
    window.relayoutAreas();
    // The frame alone: the content rectangle in faded, an empty title area, the buttons.
    const QImage empty = rendered(window);
    // With no content, the middle of the content rectangle shows the faded colour 34,34,34.
    EXPECT_EQ(QColor(empty.pixel(200, 150)), QColor(34, 34, 34));
    // The last two rows, the title line, are cut off so that a flat title area gives 0, while the
    // close button's picture makes its rectangle uneven.
    EXPECT_EQ(pixelsUnlike(empty, window.frameRect(TitleArea).adjusted(0, 0, 0, -2)), 0);
    EXPECT_GT(pixelsUnlike(empty, window.frameRect(CloseButton).adjusted(0, 0, 0, -2)), 0);

    QWidget *inner = content(QSize(200, 100), QSize(600, 100), QStringLiteral("First"));
    window.setContent(inner);
    EXPECT_EQ(inner->parentWidget(), &window);
    // The frame is sized from the adopted content: the 200 x 100 minimum becomes 200 + 14 by 100 +
    // 44, and the 600-wide maximum becomes 614 at the same fixed height.
    EXPECT_EQ(window.minimumSize(), QSize(214, 144));
    EXPECT_EQ(window.maximumSize(), QSize(614, 144));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("First"));

    // Title and icon keep following the content after adoption, not only at setContent.
    inner->setWindowTitle(QStringLiteral("Second"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Second"));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    inner->setWindowIcon(QIcon(red));
    EXPECT_FALSE(window.windowIcon().isNull());
}

TEST(FrameTest, DisabledButtonsArePaintedLikeTheTitleAreaWithoutAPicture)
{
    AppCustomWindow window(nullptr, content(QSize(300, 200)));
    window.resize(314, 244);
    window.relayoutAreas();
    // The buttons above the title line.
    const QRect minimize = window.frameRect(MinimizeButton).adjusted(0, 0, 0, -2);
    const QRect close = window.frameRect(CloseButton).adjusted(0, 0, 0, -2);
    // The picture must load from the resources, or the uneven-button check below would fail for an
    // unrelated reason.
    ASSERT_FALSE(QPixmap(QStringLiteral(":/resources/minimize.png")).isNull());

    QImage image = rendered(window);
    EXPECT_GT(pixelsUnlike(image, minimize), 0) << "the enabled button draws its picture";
    // The button's corner shows the background 34,34,34 that the picture is drawn on.
    EXPECT_EQ(QColor(image.pixel(minimize.topLeft())), QColor(34, 34, 34));

    window.setMmzEnable(false);
    window.setClsEnable(false);
    image = rendered(window);
    // Disabled, both buttons turn flat and take the title area's corner colour.
    EXPECT_EQ(pixelsUnlike(image, minimize), 0);
    EXPECT_EQ(pixelsUnlike(image, close), 0);
    EXPECT_EQ(QColor(image.pixel(close.topLeft())),
              QColor(image.pixel(window.frameRect(TitleArea).topLeft())));

    // The title line, the last two rows of the title bar, in the regular colour.
    EXPECT_EQ(QColor(image.pixel(200, 36)), QColor(51, 51, 51));
    // Rows 35 and 36 form the two-row title line at 51,51,51; row 34 above it is still the title
    // bar's 34,34,34.
    EXPECT_EQ(QColor(image.pixel(200, 35)), QColor(51, 51, 51));
    EXPECT_EQ(QColor(image.pixel(200, 34)), QColor(34, 34, 34));
    // The margin is the active areas' nearly invisible black.
    EXPECT_LE(qAlpha(image.pixel(3, 100)), 1);

    // The title bar hovered: the disabled buttons follow the title area's regular colour.
    window.titleHovered = true;
    // titleHovered is set directly and the window re-rendered; no hover events are sent.
    image = rendered(window);
    EXPECT_EQ(QColor(image.pixel(close.topLeft())), QColor(51, 51, 51));
}

TEST(FrameTest, HoveredCloseButtonTurnsRed)
{
    AppCustomWindow window(nullptr, content(QSize(300, 200)));
    window.resize(314, 244);
    window.relayoutAreas();
    window.closeHovered = true;
    // With closeHovered set directly, the close button's corner must be strongly red: red above
    // 150, green below 80.
    const QColor corner(rendered(window).pixel(window.frameRect(CloseButton).topLeft()));
    EXPECT_GT(corner.red(), 150);
    EXPECT_LT(corner.green(), 80);
}

TEST(FrameTest, HidingHidesTheCompanionAndShowingShowsItAgain)
{
    AppCustomWindow main(nullptr, content(QSize(300, 200)), true);
    // The companion gets the main window's content as its parent argument and is attached through
    // the plain companionWindow field.
    auto companion = std::make_unique<AppCustomWindow>(main.content());
    main.companionWindow = companion.get();
    main.show();
    EXPECT_TRUE(companion->isVisible());
    main.hide();
    EXPECT_FALSE(companion->isVisible());
    main.show();
    EXPECT_TRUE(companion->isVisible());
    // A companion deleted without clearing the pointer is not touched.
    companion.reset();
    // This hide and show only have to run without touching the deleted companion.
    main.hide();
    main.show();
}

TEST(FrameTest, WindowsJoinAndLeaveTheRegistryAndDeleteTheirContent)
{
    // The registry may already hold windows from elsewhere, so sizes and indexes are taken
    // relative to its size before.
    const qsizetype before = customWindowRegistry().size();
    QPointer<QWidget> inner = content(QSize(100, 100));
    // A grandchild of the frame, to check that owningWindow climbs from a nested widget up to its
    // frame.
    auto *child = new QWidget(inner);
    auto first = std::make_unique<AppCustomWindow>(nullptr, inner.data());
    auto second = std::make_unique<AppCustomWindow>();
    ASSERT_EQ(customWindowRegistry().size(), before + 2);
    // New windows are appended in construction order.
    EXPECT_EQ(customWindowRegistry()[before], first.get());
    EXPECT_EQ(AppCustomWindow::owningWindow(child), first.get());
    // A frame is its own owning window; a widget with no frame above it, and null, both give
    // nullptr.
    EXPECT_EQ(AppCustomWindow::owningWindow(second.get()), second.get());
    QWidget stray;
    EXPECT_EQ(AppCustomWindow::owningWindow(&stray), nullptr);
    EXPECT_EQ(AppCustomWindow::owningWindow(nullptr), nullptr);

    // Deleting the frame deletes its adopted content, which the QPointer shows by turning null,
    // and removes it from the registry so the later entry moves up.
    first.reset();
    EXPECT_TRUE(inner.isNull());
    ASSERT_EQ(customWindowRegistry().size(), before + 1);
    EXPECT_EQ(customWindowRegistry()[before], second.get());
    second.reset();
    EXPECT_EQ(customWindowRegistry().size(), before);
}

TEST(FrameTest, MainWindowIsFoundByItsFlagAndTitle)
{
    AppCustomWindow other(nullptr, content(QSize(100, 100), QSize(-1, -1), AppCustomWindow::MainWindowTitle));
    // A window with the main title but without the main-window flag is not found.
    EXPECT_EQ(AppCustomWindow::findMainWindow(), nullptr);
    AppCustomWindow main(nullptr, mainContent(), true);
    EXPECT_EQ(AppCustomWindow::findMainWindow(), &main);
    // The title is taken from the content, so renaming the content stops the window matching and
    // nothing is found.
    main.content()->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(AppCustomWindow::findMainWindow(), nullptr);
}

} // namespace
