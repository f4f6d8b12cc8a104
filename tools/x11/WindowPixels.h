#pragma once

// A component in a window of its own on the X server, whose pixels are read back from the server: what a user
// sees after JUCE's timers, repaints and the window's own paint have run, as opposed to one fresh paint.
//
// JUCE declares its X11 layer only to sources that ask for it before their first JUCE header, so this header
// comes first in a source that uses it.
#ifndef JUCE_GUI_BASICS_INCLUDE_XHEADERS
#ifdef JUCE_GUI_BASICS_H_INCLUDED
#error "include x11/WindowPixels.h before any JUCE header"
#endif
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

// Xlib's macros with everyday names would break the headers that follow (GoogleTest's among them).
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always
#undef Complex
#undef CurrentTime
#undef Expose
#undef FocusIn
#undef FocusOut
#undef KeyRelease

#include <cstdint>
#include <dlfcn.h>

namespace x11pixels
{

// The X server keeps the window's pixels in a picture of their own (Composite's redirection), so that windows
// of other programs and the screen's edges leave what is read back alone, at any size. By default the window
// lies beside the screen, where the pointer cannot reach it.
class LiveWindow
{
public:
    static constexpr int offScreenX = 4000;

    explicit LiveWindow (juce::Component& componentToShow, juce::Point<int> position = { offScreenX, 0 })
        : component (componentToShow)
    {
        component.setVisible (false);
        component.setTopLeftPosition (position);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        auto* peer = component.getPeer();
        // Without an X server JUCE still makes a peer, but there is no window to redirect or read back.
        if (peer != nullptr && display() != nullptr)
        {
            window = (::Window)peer->getNativeHandle();
            if (redirectWindow != nullptr)
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                redirectWindow (display(), window, 0 /* CompositeRedirectAutomatic */);
            }
        }
        component.setVisible (true);
    }

    ~LiveWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

    // False when the window or the server's picture of it could not be had; nothing can be read back then.
    bool isReadable() const { return window != 0 && redirectWindow != nullptr && nameWindowPixmap != nullptr; }

    // Sends the window's pending repaints to the server now, as JUCE's next vertical blank would, and waits until
    // the server has drawn them.
    void flush()
    {
        auto* peer = component.getPeer();
        if (peer == nullptr)
            return;
        waitForDrawing();
        peer->performAnyPendingRepaintsNow();
        waitForDrawing();
    }

    // The window's pixels as the X server holds them (RGB, the window's size).
    juce::Image readBack()
    {
        if (!isReadable())
            return {};
        const auto width = component.getWidth(), height = component.getHeight();
        juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);

        auto* x = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xSync (display(), 0);
        const auto pixmap = nameWindowPixmap (display(), window);
        if (pixmap == 0)
            return {};
        if (auto* pixels
            = x->xGetImage (display(), pixmap, 0, 0, (unsigned int)width, (unsigned int)height, AllPlanes, ZPixmap))
        {
            // A pixmap's picture carries no colour masks: the window's are the usual 24-bit true colour ones.
            const auto maskOr = [] (unsigned long mask, unsigned long usual) { return mask != 0 ? mask : usual; };
            const Channel red (maskOr (pixels->red_mask, 0xff0000)), green (maskOr (pixels->green_mask, 0x00ff00)),
                blue (maskOr (pixels->blue_mask, 0x0000ff));
            const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                {
                    const auto value = pixels->f.get_pixel (pixels, column, row);
                    target.setPixelColour (column, row, juce::Colour (red (value), green (value), blue (value)));
                }
            x->xDestroyImage (pixels);
        }
        else
        {
            image = {};
        }
        x->xFreePixmap (display(), pixmap);
        return image;
    }

    // A fresh paint of the whole component, children included, at one pixel per unit.
    juce::Image freshPaint() { return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f); }

private:
    // One colour's bits in a pixel value.
    struct Channel
    {
        explicit Channel (unsigned long maskToUse) : mask (maskToUse)
        {
            while (mask != 0 && (mask & (1ul << shift)) == 0)
                ++shift;
            maximum = mask >> shift;
        }

        uint8_t operator() (unsigned long value) const
        {
            if (maximum == 0)
                return 0;
            return (uint8_t)(((value & mask) >> shift) * 255ul / maximum);
        }

        unsigned long mask;
        int shift = 0;
        unsigned long maximum = 0;
    };

    static ::Display* display() { return juce::XWindowSystem::getInstance()->getDisplay(); }

    // JUCE sends its repaints as shared-memory pictures, one at a time: its next paint waits for the server to
    // report the last one drawn.
    void waitForDrawing()
    {
        auto* system = juce::XWindowSystem::getInstance();
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                juce::X11Symbols::getInstance()->xSync (display(), 0);
            }
            system->processPendingPaintsForWindow (window);
            if (system->getNumPaintsPendingForWindow (window) == 0)
                return;
        }
    }

    using RedirectWindow = void (*) (::Display*, ::Window, int);
    using NameWindowPixmap = ::Pixmap (*) (::Display*, ::Window);

    struct CompositeCalls
    {
        RedirectWindow redirectWindow = nullptr;
        NameWindowPixmap nameWindowPixmap = nullptr;
    };

    static const CompositeCalls& compositeCalls()
    {
        // Loaded once and never unloaded: the library hooks itself into the closing of the display, which JUCE
        // does at the very end.
        static const CompositeCalls calls = []
        {
            CompositeCalls found;
            if (auto* library = dlopen ("libXcomposite.so.1", RTLD_NOW))
            {
                found.redirectWindow = (RedirectWindow)dlsym (library, "XCompositeRedirectWindow");
                found.nameWindowPixmap = (NameWindowPixmap)dlsym (library, "XCompositeNameWindowPixmap");
            }
            return found;
        }();
        return calls;
    }

    juce::Component& component;
    ::Window window = 0;
    const RedirectWindow redirectWindow = compositeCalls().redirectWindow;
    const NameWindowPixmap nameWindowPixmap = compositeCalls().nameWindowPixmap;

    JUCE_DECLARE_NON_COPYABLE (LiveWindow)
};

// The pixels of two pictures of one size whose colours differ by more than the tolerance in some channel.
inline int countDifferentPixels (const juce::Image& a, const juce::Image& b, int tolerance,
                                 juce::Rectangle<int>* differingArea = nullptr)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight() + b.getWidth() * b.getHeight();
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = first.getPixelColour (x, y), q = second.getPixelColour (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance)
            {
                area = count == 0 ? juce::Rectangle<int> (x, y, 1, 1)
                                  : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));
                ++count;
            }
        }
    if (differingArea != nullptr)
        *differingArea = area;
    return count;
}

} // namespace x11pixels
