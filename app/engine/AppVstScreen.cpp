/*
 * Hosts a plug-in's editor in a JUCE document window whose title bar, buttons and icon are drawn
 * in the program's own colours. AppVstScreenLookAndFeel paints the bar by drawing the title text
 * and icon with Qt's painter into QImages, then converting them to JUCE images. It also creates
 * the title-bar buttons and keeps pointers to them so that scale changes reach them. AppVstScreen
 * owns the look-and-feel and the editor, and rescales both to the display's DPI. It applies move
 * requests, stored under m_moveLock by setMoveRequest, on its timer. On destruction it saves the
 * plug-in's state to the settings store.
 */
#include "engine/AppVstScreen.h"

#include "common/Palette.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"

#include <QFile>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>

#include <cstring>
#include <mutex>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {
// Both types hold 0–255 per channel, so each channel is copied unchanged.
juce::Colour toJuceColour(const QColor &color)
{
    return juce::Colour(static_cast<juce::uint8>(color.red()), static_cast<juce::uint8>(color.green()),
                        static_cast<juce::uint8>(color.blue()), static_cast<juce::uint8>(color.alpha()));
}

const juce::Colour TitleBarColour = toJuceColour(Palette::Grey34);
const juce::Colour TitleBarHoverColour = toJuceColour(Palette::Grey51);
const juce::Colour SeparatorColour = toJuceColour(Palette::Grey51);
// Painted over the bar colour, so the close button's hover is a partly transparent red wash rather
// than solid red.
const juce::Colour CloseHoverColour = toJuceColour(Palette::withAlpha(Palette::Red, 192));
const QColor IconTint = Palette::Green;
const QString IconResource = QStringLiteral(":/resources/running_man.png");
// 96 DPI maps to scale 1; a DpiSource that returns 144 gives 1.5.
constexpr double ReferenceDpi = 96.0;

// The DPI source of every window; engine thread, set by tests before windows open.
std::mutex s_dpiSourceLock;
// Empty unless a test sets it, in which case getDpiScale uses the display's own scale.
AppVstScreen::DpiSource s_dpiSource;

// Qt's premultiplied ARGB and JUCE's ARGB share their pixel layout.
juce::Image toJuceImage(const QImage &source)
{
    // A null or empty source gives an invalid juce::Image.
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return {};
    // The conversion guarantees 4 bytes per pixel in the layout the row copy below relies on.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    juce::Image image(juce::Image::ARGB, argb.width(), argb.height(), true);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(data.getLinePointer(y), argb.constScanLine(y), static_cast<size_t>(argb.width()) * 4);
    return image;
}

// JUCE leaves Xlib's default error handler in place inside a program that is not a JUCE
// application, and that handler ends the process on any error. Without a window manager X
// reports errors for JUCE's ordinary window calls (it asks for WM_STATE, which then does not
// exist), so the program ignores X errors as JUCE's own applications do. Xlib is reached the
// way JUCE reaches it, at run time.
void ignoreXErrors()
{
#if defined(__linux__)
    // call_once installs the handler a single time for the process, however many windows open.
    static std::once_flag once;
    std::call_once(once, [] {
        using Handler = int (*)(void *, void *);
        using SetHandler = Handler (*)(Handler);
        // RTLD_NOLOAD only finds libX11 if it is already loaded and never loads it; if X is not in
        // use, there is nothing to handle. dlclose then drops just the reference this dlopen
        // added.
        void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (xlib == nullptr)
            return;
        if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")))
            setHandler([](void *, void *) { return 0; });
        dlclose(xlib);
    });
#endif
}

void drawSeparator(juce::Graphics &g, int w, int h, float scale)
{
    // A line 2 s thick along the bottom edge.
    const float thickness = 2.0f * scale;
    g.setColour(SeparatorColour);
    // At scale 1.5 the band is 3 px high, starting at y = h − 3.
    g.fillRect(
        juce::Rectangle<float>(0.0f, static_cast<float>(h) - thickness, static_cast<float>(w), thickness));
}
} // namespace

// ---- AppVstScreenTitleButton ---------------------------------------------------------------

AppVstScreenTitleButton::AppVstScreenTitleButton(const juce::String &name, const QString &resource,
                                                 float scale)
    : juce::Button(name)
    , m_scale(scale)
{
    // A resource that fails to open leaves m_image invalid, and paintButton then draws only the
    // background and separator.
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray png = file.readAll();
        m_image = juce::ImageFileFormat::loadFrom(png.constData(), static_cast<size_t>(png.size()));
    }
}

void AppVstScreenTitleButton::setScale(float scale)
{
    m_scale = scale;
    repaint();
}

void AppVstScreenTitleButton::paintButton(juce::Graphics &g, bool highlighted, bool)
{
    g.fillAll(TitleBarColour);
    if (highlighted)
        g.fillAll(CloseHoverColour);
    drawSeparator(g, getWidth(), getHeight(), m_scale);
    if (!m_image.isValid())
        return;
    // The icon is 9 px square at scale 1, centred in the button.
    const float side = 9.0f * m_scale;
    const auto square = getLocalBounds().toFloat().withSizeKeepingCentre(side, side);
    g.setColour(toJuceColour(Palette::White));
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // The final true fills the image's alpha shape with the current colour, white, so the icon is
    // drawn white whatever its own colours are.
    g.drawImage(m_image, square, juce::RectanglePlacement::centred, true);
}

// ---- AppVstScreenLookAndFeel ---------------------------------------------------------------

AppVstScreenLookAndFeel::AppVstScreenLookAndFeel(AppVstScreen *window)
    : m_window(window)
{ }

void AppVstScreenLookAndFeel::setScale(float scale)
{
    m_scale = scale;
    // Each pointer stays null until createDocumentWindowButton has made that button.
    for (AppVstScreenTitleButton *button : {m_closeButton, m_minimiseButton, m_maximiseButton}) {
        if (button != nullptr)
            button->setScale(scale);
    }
}

// Each button is created at the current scale; the pointer kept here serves only to forward later
// scale changes. Any other button type gets nullptr, which means no button.
juce::Button *AppVstScreenLookAndFeel::createDocumentWindowButton(int buttonType)
{
    switch (buttonType) {
    case juce::DocumentWindow::closeButton:
        return m_closeButton
            = new AppVstScreenTitleButton("close", QStringLiteral(":/resources/close.png"), m_scale);
    case juce::DocumentWindow::minimiseButton:
        return m_minimiseButton
            = new AppVstScreenTitleButton("minimize", QStringLiteral(":/resources/minimize.png"), m_scale);
    case juce::DocumentWindow::maximiseButton:
        return m_maximiseButton
            = new AppVstScreenTitleButton("maximize", QStringLiteral(":/resources/maximize.png"), m_scale);
    default:
        return nullptr;
    }
}

juce::Image AppVstScreenLookAndFeel::renderTitleText(const juce::String &title, int windowWidth, float scale)
{
    // The text image leaves 36 s on the left for the icon; a 400 px window at scale 1 gives 364 ×
    // 15. A window narrower than 36 s makes a null QImage, so an invalid image is returned.
    QImage text(static_cast<int>(static_cast<float>(windowWidth) - 36.0f * scale),
                static_cast<int>(15.0f * scale), QImage::Format_ARGB32_Premultiplied);
    if (text.isNull())
        return {};
    text.fill(Qt::transparent);
    QPainter painter(&text);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Converted through UTF-8 so that non-ASCII plug-in names survive.
    PaintText paint(QString::fromUtf8(title.toRawUTF8()));
    paint.rect = text.rect();
    paint.color = Palette::White;
    paint.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    paint.pixelSize = 10;
    paint.fitPixelSize = true;
    paint.elide = true;
    paint.draw(painter, false);
    painter.end();
    return toJuceImage(text);
}

juce::Image AppVstScreenLookAndFeel::renderIcon(float scale, juce::Colour background)
{
    // A 30 s square, 45 px at scale 1.5. It is filled with the bar's current background so the
    // icon follows the hover shade.
    const int side = static_cast<int>(30.0f * scale);
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    if (icon.isNull())
        return {};
    icon.fill(QColor(background.getRed(), background.getGreen(), background.getBlue()));
    QPainter painter(&icon);
    PaintPixmap paint{QPixmap(IconResource)};
    paint.color = IconTint;
    paint.tint = true;
    // QRect built from two points includes both corners, so this is exactly side × side.
    paint.rect = QRect(QPoint(0, 0), QPoint(side - 1, side - 1));
    paint.scale = 0.5f;
    paint.draw(painter, scale, true);
    painter.end();
    return toJuceImage(icon);
}

void AppVstScreenLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow &window, juce::Graphics &g,
                                                         int w, int h, int, int, const juce::Image *, bool)
{
    const float s = m_scale;
    // m_buttonHover is set from the pointer's position over the title bar, so the whole bar
    // lightens while the pointer is over it.
    const juce::Colour background = m_buttonHover ? TitleBarHoverColour : TitleBarColour;
    g.fillAll(background);
    // Title text and icon are drawn fresh on every paint, so a new name or scale needs no cache to
    // be cleared.
    g.drawImageAt(renderTitleText(window.getName(), w, s), static_cast<int>(36.0f * s),
                  static_cast<int>(7.0f * s));
    g.drawImageAt(renderIcon(s, background), 0, 0);
    drawSeparator(g, w, h, s);
}

void AppVstScreenLookAndFeel::positionDocumentWindowButtons(juce::DocumentWindow &, int titleBarX,
                                                            int titleBarY, int titleBarW, int titleBarH,
                                                            juce::Button *minimiseButton,
                                                            juce::Button *maximiseButton,
                                                            juce::Button *closeButton, bool)
{
    // Buttons are laid out right to left: close at the far right, then maximise, then minimise. A
    // missing button is skipped without leaving a gap.
    const int b = static_cast<int>(static_cast<float>(ButtonWidth) * m_scale);
    int x = titleBarX + titleBarW - b;
    for (juce::Button *button : {closeButton, maximiseButton, minimiseButton}) {
        if (button == nullptr)
            continue;
        button->setBounds(x, titleBarY, b, titleBarH);
        x -= b;
    }
}

// ---- AppVstScreen --------------------------------------------------------------------------

AppVstScreen::AppVstScreen(const juce::String &title, VstWindowCallbacks *windowCallbacks,
                           juce::AudioProcessor *instance, int x, int y, const QString &deviceName,
                           SubmixID submix)
    : juce::DocumentWindow(title, toJuceColour(Palette::Black), juce::DocumentWindow::closeButton, false)
    , m_windowCallbacks(windowCallbacks)
    , m_instance(instance)
    , m_deviceName(deviceName)
    , m_submix(submix)
{
    // Created before setLookAndFeel and before the buttons are requested, so
    // createDocumentWindowButton runs against this look-and-feel.
    m_lookAndFeel = std::make_unique<AppVstScreenLookAndFeel>(this);
    // The window takes ownership of the editor the instance already has, through setContentOwned
    // below.
    m_editor = instance != nullptr ? instance->getActiveEditor() : nullptr;

    setResizable(false, false);
    setVisible(false);
    setLookAndFeel(m_lookAndFeel.get());
    setDropShadowEnabled(false);
    if (m_editor != nullptr)
        setContentOwned(m_editor, true);
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    setTitleBarTextCentred(false);
    // Done before addToDesktop, whose X calls are the ones that can fail.
    ignoreXErrors();
    // The window has a peer only from here on, so getDpiScale can see a display; before this it
    // returns 1.
    addToDesktop(getDesktopWindowStyleFlags());

    setTopLeftPosition(x, y);
    // Scaled after positioning so that the display is the one found at x, y.
    applyScale(getDpiScale());

    setVisible(true);
    toFront(true);

    QMutexLocker locker(&m_moveLock);
    startTimer(TimerPeriodMs);
}

AppVstScreen::~AppVstScreen()
{
    {
        // The timer is stopped before the rest of the teardown, so no placement update runs
        // against a half-destroyed window.
        QMutexLocker locker(&m_moveLock);
        stopTimer();
    }
    // Detached before the look-and-feel is destroyed, so the window never holds a pointer to a
    // deleted object.
    setLookAndFeel(nullptr);
    m_lookAndFeel.reset();

    if (m_instance != nullptr) {
        juce::MemoryBlock block;
        m_instance->getStateInformation(block);
        // State is saved only when the plug-in returned some bytes and a store exists; it is keyed
        // by device name and submix.
        if (block.getSize() > 0 && SettingsStore::instance() != nullptr) {
            SettingsStore::saveOlvaneState(m_deviceName, m_submix,
                                           QByteArray(static_cast<const char *>(block.getData()),
                                                      static_cast<qsizetype>(block.getSize())));
        }
    }
    // The document window deletes the editor next; the instance then has no active editor,
    // so the next request creates a new one.
}

void AppVstScreen::setDpiSource(DpiSource source)
{
    std::lock_guard<std::mutex> locker(s_dpiSourceLock);
    s_dpiSource = std::move(source);
}

// Returns 1 while there is no peer, and whenever the display or the platform scale is unknown.
float AppVstScreen::getDpiScale() const
{
    juce::ComponentPeer *peer = getPeer();
    if (peer == nullptr)
        return 1.0f;
    {
        std::lock_guard<std::mutex> locker(s_dpiSourceLock);
        // A source set by tests overrides the display lookup entirely.
        if (s_dpiSource)
            return static_cast<float>(s_dpiSource(*this) / ReferenceDpi);
    }
    // JUCE already renders the peer at its display's scale; what is left to apply is the
    // part of the display's DPI the peer does not cover.
    const juce::Displays::Display *display
        = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    const double platformScale = peer->getPlatformScaleFactor();
    if (display == nullptr || platformScale <= 0.0)
        return 1.0f;
    // Display scale 2 on a peer already at 2 gives 1; display scale 1.5 on a peer at 1 gives 1.5.
    return static_cast<float>(display->scale / platformScale);
}

void AppVstScreen::applyScale(float scale)
{
    m_lookAndFeel->setScale(scale);
    // The title bar takes its height from the content: the editor keeps its size and the
    // window grows or shrinks around it.
    const int contentWidth = m_editor != nullptr ? m_editor->getWidth() : 0;
    const int contentHeight = m_editor != nullptr ? m_editor->getHeight() : 0;
    setTitleBarHeight(static_cast<int>(static_cast<float>(AppVstScreenLookAndFeel::TitleBarHeight) * scale));
    if (m_editor != nullptr) {
        setContentComponentSize(contentWidth, contentHeight);
        m_editor->setScaleFactor(scale);
    }
    // Recorded last; applyDpiScale compares against this value to decide whether to rescale.
    m_scale = scale;
}

void AppVstScreen::applyDpiScale()
{
    // Null once the destructor has reset it, so late calls do nothing.
    if (m_lookAndFeel == nullptr)
        return;
    const float s = getDpiScale();
    // Exact comparison: the window rescales only on a change. timerCallback and focusGained set
    // m_scale to 0 to force a rescale.
    if (s != m_scale)
        applyScale(s);
}

bool AppVstScreen::isMostlyOffMonitor(juce::Rectangle<int> workArea, juce::Rectangle<int> window)
{
    // Edges count as inclusive, hence the +1s. A 100 × 100 window at the origin against a work
    // area ending at x 30 and y 100 shares 31 × 101 of its 101 × 101 pixels, which is 30 percent.
    const juce::int64 windowArea = juce::int64(window.getWidth() + 1) * juce::int64(window.getHeight() + 1);
    const int left = juce::jmax(workArea.getX(), window.getX());
    const int top = juce::jmax(workArea.getY(), window.getY());
    const int right = juce::jmin(workArea.getRight(), window.getRight());
    const int bottom = juce::jmin(workArea.getBottom(), window.getBottom());
    const juce::int64 shared
        = (right > left && bottom > top) ? juce::int64(right - left + 1) * juce::int64(bottom - top + 1) : 0;
    // An integer percentage, truncated before it is compared.
    return 100 * shared / windowArea < MinimumVisiblePercent;
}

void AppVstScreen::updatePlacement(int x, int y, bool move, bool keepOnMonitor, bool repaintWindow,
                                   bool raise)
{
    // Rescaled first so that the bounds tested below already have the current size.
    applyDpiScale();
    if (move)
        setTopLeftPosition(x, y);
    // Without a peer there are no screen bounds to test or raise.
    if (getPeer() == nullptr)
        return;
    if (keepOnMonitor) {
        const juce::Rectangle<int> bounds = getScreenBounds();
        if (const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(bounds)) {
            // A window that shows too little on its display goes back to the requested x, y.
            if (isMostlyOffMonitor(display->userArea, bounds))
                setTopLeftPosition(x, y);
        }
    }
    if (raise)
        toFront(true);
    if (repaintWindow)
        repaint();
}

void AppVstScreen::setMoveRequest(int x, int y, bool moveToCoords)
{
    QMutexLocker locker(&m_moveLock);
    m_pendingX = x;
    m_pendingY = y;
    // Once a pending request asks for a move, that move survives until the timer applies it; a
    // later request without a move cannot cancel it. The coordinates always take the latest
    // values.
    if (!(m_movePending && m_pendingMoveToCoords))
        m_pendingMoveToCoords = moveToCoords;
    m_movePending = true;
}

void AppVstScreen::timerCallback()
{
    QMutexLocker locker(&m_moveLock);
    if (m_movePending) {
        const int x = m_pendingX;
        const int y = m_pendingY;
        const bool moveToCoords = m_pendingMoveToCoords;
        m_movePending = false;
        // Zeroed so that applyDpiScale rescales even if the DPI did not change.
        m_scale = 0.0f;
        updatePlacement(x, y, moveToCoords, true, true, true);
    } else {
        // Rescales when the monitor's DPI changed, and repaints.
        updatePlacement(0, 0, false, false, true, false);
    }
}

void AppVstScreen::moved()
{
    juce::DocumentWindow::moved();
    // A move may have carried the window onto a display with another DPI, so the scale is checked
    // again.
    updatePlacement(0, 0, false, false, true, true);
}

void AppVstScreen::focusGained(FocusChangeType)
{
    // Zeroed so that gaining focus always reapplies the scale.
    m_scale = 0.0f;
    applyDpiScale();
    // The Windows build also stacks the main window right behind this one. Here the main
    // window belongs to the GUI thread: the main window raises this one when it is activated.
    if (!isActiveWindow())
        toFront(true);
    repaint();
}

void AppVstScreen::updateButtonHover(const juce::MouseEvent &event)
{
    // The event is taken in this window's coordinates, so it can be tested against the title bar
    // area.
    m_lookAndFeel->setButtonHover(getTitleBarArea().contains(event.getEventRelativeTo(this).getPosition()));
}

void AppVstScreen::mouseMove(const juce::MouseEvent &event)
{
    updateButtonHover(event);
    repaint();
}

void AppVstScreen::mouseEnter(const juce::MouseEvent &event)
{
    updateButtonHover(event);
    repaint();
}

void AppVstScreen::mouseExit(const juce::MouseEvent &event)
{
    m_lookAndFeel->setButtonHover(false);
    juce::DocumentWindow::mouseUp(event);
    repaint();
}

void AppVstScreen::mouseUp(const juce::MouseEvent &event)
{
    m_lookAndFeel->setButtonHover(false);
    juce::DocumentWindow::mouseUp(event);
    repaint();
}

void AppVstScreen::mouseDown(const juce::MouseEvent &event)
{
    updateButtonHover(event);
    // JUCE starts dragging when the window may be dragged and is not full screen.
    juce::DocumentWindow::mouseDown(event);
    repaint();
}

void AppVstScreen::closeButtonPressed()
{
    // The owner deletes this window from inside this call.
    if (m_windowCallbacks != nullptr)
        m_windowCallbacks->onVstWindowClose();
}
