// The mixer screen's channel strip at the screen's strip height in its states, the channel
// header alone, and the synchronized fader in its two modes.

#include "ScreenshotRegistry.h"

#include "uielements/mixer/AppChannelStripe.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

namespace {

// All ten states registered below go under this area; each picture is as large as the size given
// with it.
const QString Area = QStringLiteral("channel-strip");
const QSize StripSize(124, 437);
const QSize HeaderSize(96, 96);
const QSize FaderSize(46, 210);
// The same blue is used for the strip and for the header pages.
const QColor ChannelColor(46, 134, 193);

// The black ground the mixer screen lays its strips on.
class Ground : public QWidget
{
public:
    explicit Ground(QSize size) { resize(size); }

protected:
    // The ground is painted black over the whole page, so the pixels around and behind the child
    // widget are black.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// HeaderHovered builds the same strip as Stream; it differs only by the beforeGrab step that
// addStrip attaches.
enum class Look { Offline, Stream, LinkedMix, Muted, Soloed, HeaderHovered };

void setMeters(AppChannelStripeElement &strip, float leftDb, float rightDb)
{
    // Each meter takes its level in dB and then gets one tick.
    strip.leftMeter->setValueDB(leftDb);
    strip.rightMeter->setValueDB(rightDb);
    strip.leftMeter->tick();
    strip.rightMeter->tick();
}

std::unique_ptr<QWidget> stripPage(Look look)
{
    auto page = std::make_unique<Ground>(StripSize);
    // The strip is created with new and parented to the page, so under Qt ownership it is deleted
    // along with the page the caller holds.
    auto *strip = new AppChannelStripeElement;
    strip->setParent(page.get());
    strip->setDevname(QStringLiteral("Virtual input A"));
    strip->setName(QStringLiteral("Game"));
    strip->setColor(ChannelColor);
    strip->setIcon(QPixmap(QStringLiteral(":/resources/joystick.png")));
    strip->setGeometry(QRect(QPoint(0, 0), StripSize));
    // An Offline strip keeps whatever state, fader value and meter levels it is built with. Every
    // other look is online with the fader at 70, the left meter at -14 dB and the right at -17 dB.
    if (look != Look::Offline) {
        strip->setState(ChannelState::Online);
        strip->fader->props.value = 70.0f;
        setMeters(*strip, -14.0f, -17.0f);
    }
    switch (look) {
    case Look::LinkedMix:
        // Virtual Mix 1 follows Stream: the ghost shows the Stream volume.
        strip->fader->props.mode = AppSynchronizedSlider::Linkable;
        strip->fader->linked = true;
        // The ghost stays at 70 while the fader itself drops to 48, so the shot shows a gap of 22
        // between them.
        strip->fader->props.ghostValue = 70.0f;
        strip->fader->props.value = 48.0f;
        strip->linkButton->props.checked = true;
        strip->linkButton->show();
        break;
    case Look::Muted:
        strip->muteButton->props.checked = true;
        strip->fader->muted = true;
        // Both meters are set to -100 dB for a muted strip, replacing the -14 and -17 set above.
        setMeters(*strip, -100.0f, -100.0f);
        break;
    case Look::Soloed:
        strip->soloButton->props.checked = true;
        break;
    // Stream and HeaderHovered reach this branch and keep the plain online strip.
    default:
        break;
    }
    strip->show();
    return page;
}

void hoverHeader(QWidget &page)
{
    // findChild finds the strip under the page. This is used only as the beforeGrab step of strip
    // pages, which always hold one.
    auto *strip = page.findChild<AppChannelStripeElement *>();
    const QPointF at(48, 48);
    // The point (48, 48) is in the header's own coordinates, and its global position is mapped
    // from that. sendEvent delivers the event at once, before the grab.
    QEnterEvent enter(at, at, strip->header->mapToGlobal(at));
    QApplication::sendEvent(strip->header, &enter);
}

std::unique_ptr<QWidget> headerPage(AppChannelState state)
{
    auto page = std::make_unique<Ground>(HeaderSize);
    auto *header = new AppChannelHeader(page.get());
    // The header is set up with transparency off and a black background, to match the Ground page
    // under it.
    header->setTransparency(false);
    header->props.backgroundColor = Qt::black;
    header->setName(QStringLiteral("Chat"));
    header->setDevname(QStringLiteral("Virtual input B"));
    header->setColor(ChannelColor);
    header->setIcon(QPixmap(QStringLiteral(":/resources/discord.png")));
    header->setState(state);
    header->setGeometry(QRect(QPoint(0, 0), HeaderSize));
    header->show();
    return page;
}

std::unique_ptr<QWidget> faderPage(AppSynchronizedSlider::Mode mode)
{
    auto page = std::make_unique<Ground>(FaderSize);
    auto *fader = new AppSynchronizedSlider(page.get());
    fader->setTransparency(false);
    fader->props.backgroundColor = Qt::black;
    fader->props.mode = mode;
    // A Plain fader stands at 70, the same as its ghost. A Linkable fader is marked linked and
    // stands at 40, 30 below its ghost at 70.
    fader->props.value = mode == AppSynchronizedSlider::Plain ? 70.0f : 40.0f;
    fader->props.ghostValue = 70.0f;
    fader->linked = mode == AppSynchronizedSlider::Linkable;
    fader->setGeometry(QRect(QPoint(0, 0), FaderSize));
    fader->show();
    return page;
}

void addStrip(const char *name, Look look)
{
    // The size given with the state is always StripSize. The beforeGrab hook is set only for the
    // HeaderHovered look.
    screenshots::State state{Area, QString::fromLatin1(name), StripSize, [look] { return stripPage(look); }};
    if (look == Look::HeaderHovered)
        state.beforeGrab = hoverHeader;
    screenshots::add(std::move(state));
}

// This registrar adds six strip states, two header states and two fader states, all in the
// channel-strip area.
const screenshots::Registrar channelStripStates([] {
    addStrip("offline", Look::Offline);
    addStrip("stream", Look::Stream);
    addStrip("virtual-mix-1-linked", Look::LinkedMix);
    addStrip("muted", Look::Muted);
    addStrip("soloed", Look::Soloed);
    addStrip("header-hovered", Look::HeaderHovered);
    screenshots::add({Area, QStringLiteral("header-offline"), HeaderSize,
                      [] { return headerPage(ChannelState::Offline); }});
    screenshots::add(
        {Area, QStringLiteral("header-online"), HeaderSize, [] { return headerPage(ChannelState::Online); }});
    screenshots::add({Area, QStringLiteral("fader-linkable"), FaderSize,
                      [] { return faderPage(AppSynchronizedSlider::Linkable); }});
    screenshots::add({Area, QStringLiteral("fader-plain"), FaderSize,
                      [] { return faderPage(AppSynchronizedSlider::Plain); }});
});

} // namespace
