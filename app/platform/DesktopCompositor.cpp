/*
 * Answers whether windows are composited. A replacement installed for tests answers first; on X11,
 * libxcb functions resolved at run time are asked; every other platform answers yes. On X11 the
 * answer is whether anyone owns the screen's compositing-manager selection, found with two request
 * and reply round trips.
 */
#include "platform/DesktopCompositor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLibrary>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {
namespace {

// Empty until setCompositorQuery installs a function.
std::function<bool()> &replacement()
{
    static std::function<bool()> query;
    return query;
}

// The screen number of the X display name (":0.1" is screen 1), 0 when it names none.
int screenNumber(const QByteArray &display)
{
    const int colon = display.lastIndexOf(':');
    const int dot = display.lastIndexOf('.');
    return dot > colon && colon >= 0 ? display.mid(dot + 1).toInt() : 0;
}

// libxcb is loaded with Qt's own platform plug-in; its functions are looked up rather than
// linked, so the program does not depend on it on other platforms.
bool x11CompositorRunning()
{
    // Null off the xcb platform or without a connection, so the query answers false there.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Version 1 selects the library's major version. If the load fails, every resolve returns null
    // and the check below answers false.
    QLibrary xcb(QStringLiteral("xcb"), 1);
    using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using InternAtomReply
        = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t, xcb_generic_error_t **);
    using SelectionOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t *, xcb_atom_t);
    using SelectionOwnerReply
        = xcb_get_selection_owner_reply_t *(*)(xcb_connection_t *, xcb_get_selection_owner_cookie_t,
                                               xcb_generic_error_t **);
    const auto internAtom = reinterpret_cast<InternAtom>(xcb.resolve("xcb_intern_atom"));
    const auto internAtomReply = reinterpret_cast<InternAtomReply>(xcb.resolve("xcb_intern_atom_reply"));
    const auto selectionOwner = reinterpret_cast<SelectionOwner>(xcb.resolve("xcb_get_selection_owner"));
    const auto selectionOwnerReply
        = reinterpret_cast<SelectionOwnerReply>(xcb.resolve("xcb_get_selection_owner_reply"));
    if (!internAtom || !internAtomReply || !selectionOwner || !selectionOwnerReply)
        return false;

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber(qgetenv("DISPLAY")));
    // With only_if_exists set to 1, the server reports XCB_ATOM_NONE rather than creating the
    // atom, so asking adds no name.
    xcb_intern_atom_reply_t *atom = internAtomReply(
        connection, internAtom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    // xcb replies are allocated for the caller, who releases them with free.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false; // nobody ever claimed it
    xcb_get_selection_owner_reply_t *owner
        = selectionOwnerReply(connection, selectionOwner(connection, selection), nullptr);
    if (!owner)
        return false;
    // Any owner at all counts as a running compositor.
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool compositorRunning()
{
    if (replacement())
        return replacement()();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return x11CompositorRunning();
    return true;
}

void setCompositorQuery(std::function<bool()> query)
{
    replacement() = std::move(query);
}

} // namespace platform
