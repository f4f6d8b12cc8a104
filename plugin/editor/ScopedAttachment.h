#pragma once

// A registration that ends when this object goes: a listener added to a broadcaster, or a look set on a component.
// A component keeps its registrations in a member declared after the looks, children and broadcasters they name, so
// they end before any of those go and its destructor has nothing to undo. Message thread only.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

class ScopedAttachment
{
public:
    ScopedAttachment (juce::ChangeBroadcaster& source, juce::ChangeListener& listener)
        : detach ([&source, &listener] { source.removeChangeListener (&listener); })
    {
        source.addChangeListener (&listener);
    }

    ScopedAttachment (juce::ActionBroadcaster& source, juce::ActionListener& listener)
        : detach ([&source, &listener] { source.removeActionListener (&listener); })
    {
        source.addActionListener (&listener);
    }

    ScopedAttachment (juce::Component& component, juce::LookAndFeel& look)
        : detach ([&component] { component.setLookAndFeel (nullptr); })
    {
        component.setLookAndFeel (&look);
    }

    ScopedAttachment (ScopedAttachment&& other) noexcept : detach (std::exchange (other.detach, nullptr)) { }
    ScopedAttachment& operator= (ScopedAttachment&&) = delete;

    ~ScopedAttachment()
    {
        if (detach != nullptr)
            detach();
    }

private:
    std::function<void()> detach;

    JUCE_DECLARE_NON_COPYABLE (ScopedAttachment)
};
