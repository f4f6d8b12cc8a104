/*
 * Keeps one lazily built array of the fifteen pictures, indexed by Index, and a count of living
 * Holders. get builds the array on demand, and the last Holder's destructor deletes it.
 */
#include "uielements/voicefx/TfxPixmaps.h"

#include <array>

namespace TfxPixmaps {

namespace {

constexpr std::array<const char *, Count> Names = {
    "knob.png",          "icon_power.png",       "menu_closed.png",      "dots3.png",
    "fxLogo_reverb.png", "fxLogo_delay.png",     "fxLogo_telephone.png", "fxLogo_voiceFX.png",
    "voiceFX_pitch.png", "voiceFX_disguise.png", "voiceFX_robot.png",    "FXBG_purple.png",
    "FXBG_blue.png",     "FXBG_green.png",       "FXBG_orange.png",
};

using Set = std::array<QPixmap, Count>;

// Not freed at exit when no holder released it: pixmaps must go before the application object.
Set *loaded = nullptr;
int holders = 0;

const Set &all()
{
    if (!loaded) {
        loaded = new Set;
        // A resource that cannot be read leaves a null pixmap in its slot rather than failing.
        for (int i = 0; i < Count; ++i)
            (*loaded)[size_t(i)] = QPixmap(resourcePath(Index(i)));
    }
    return *loaded;
}

} // namespace

QString resourcePath(Index index)
{
    return QStringLiteral(":/resources/") + QLatin1String(Names.at(size_t(index)));
}

const QPixmap &get(Index index)
{
    return all().at(size_t(index));
}

bool isLoaded()
{
    return loaded != nullptr;
}

Holder::Holder()
{
    ++holders;
}

Holder::~Holder()
{
    // A set that get built while no Holder lived stays loaded until some Holder is created and
    // then destroyed.
    if (--holders == 0) {
        delete loaded;
        loaded = nullptr;
    }
}

} // namespace TfxPixmaps
