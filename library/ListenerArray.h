#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The listener list of the library window's widgets: an array guarded by its own lock
    that refuses duplicates, called from the last added to the first.

    A call walks a copy of the list taken under the lock, so a listener may add or remove
    listeners while it is called; when the owning component is deleted by a listener,
    the walk stops there. Message thread only.
*/
template <typename ListenerType>
class ListenerArray final
{
public:
    void add (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);

        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.removeFirstMatchingValue (listener);
    }

    int size() const
    {
        const juce::ScopedLock sl (lock);
        return listeners.size();
    }

    /** Calls function (listener) on each listener, last added first, while owner lives. */
    template <typename Function>
    void call (juce::Component* owner, Function&& function)
    {
        juce::Array<ListenerType*> copy;

        {
            const juce::ScopedLock sl (lock);
            copy = listeners;
        }

        juce::Component::SafePointer<juce::Component> alive (owner);

        for (int i = copy.size(); --i >= 0;)
        {
            if (owner != nullptr && alive == nullptr)
                return;

            function (*copy.getUnchecked (i));
        }
    }

private:
    juce::Array<ListenerType*> listeners;
    juce::CriticalSection lock;
};
