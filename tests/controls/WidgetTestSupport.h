#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "common/RenderFiles.h"
#include "engine/MidiCntrState.h"
#include "sim/FakePortDriver.h"

/** Helpers shared by the widget tests: synthesised mouse events, a desktop window for
    events that must travel the framework's real mouse path, snapshots and an engine.
*/
namespace WidgetTest
{
    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
    inline const juce::ModifierKeys ctrlClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

    inline juce::MouseEvent makeEvent (juce::Component& component, juce::Point<int> position,
                                       juce::ModifierKeys mods, juce::Point<int> downPosition)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 downPosition.toFloat(), now, 1, position != downPosition);
    }

    /** Direct calls of a component's mouse handlers, with positions in its own pixels. */
    struct Mouse
    {
        explicit Mouse (juce::Component& c) : component (c) {}

        void press (int x, int y, juce::ModifierKeys mods = leftButton)
        {
            downPosition = { x, y };
            component.mouseDown (makeEvent (component, downPosition, mods, downPosition));
        }

        void drag (int x, int y, juce::ModifierKeys mods = leftButton)
        {
            component.mouseDrag (makeEvent (component, { x, y }, mods, downPosition));
        }

        void release (int x, int y, juce::ModifierKeys mods = leftButton)
        {
            component.mouseUp (makeEvent (component, { x, y }, mods, downPosition));
        }

        void move (int x, int y)
        {
            component.mouseMove (makeEvent (component, { x, y }, {}, { x, y }));
        }

        void wheel (float deltaY, float deltaX = 0.0f)
        {
            juce::MouseWheelDetails details;
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            component.mouseWheelMove (makeEvent (component, downPosition, {}, downPosition), details);
        }

        juce::Component& component;
        juce::Point<int> downPosition;
    };

    /** A window on the (virtual) desktop holding one component at (0, 0); its events go
        through the framework's mouse handling, so child buttons behave as for a user.
    */
    class DesktopWindow
    {
    public:
        explicit DesktopWindow (juce::Component& content, int width, int height)
        {
            window.setSize (width, height);
            window.addAndMakeVisible (content);
            window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            window.setVisible (true);
        }

        ~DesktopWindow()
        {
            window.removeFromDesktop();
        }

        void press (juce::Point<int> position, juce::ModifierKeys buttons = leftButton)
        {
            send (position, buttons);
        }

        void release (juce::Point<int> position)
        {
            send (position, {});
        }

        void moveTo (juce::Point<int> position, juce::ModifierKeys buttons = {})
        {
            send (position, buttons);
        }

        juce::Component window;

    private:
        void send (juce::Point<int> position, juce::ModifierKeys buttons)
        {
            if (auto* peer = window.getPeer())
            {
                time += 50;
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        time);
            }
        }

        juce::int64 time = juce::Time::currentTimeMillis();
    };

    /** Delivers pending change messages and runs the message loop briefly. */
    inline void pumpMessages (int milliseconds = 10)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Counts change messages of one broadcaster. */
    struct ChangeCounter final : public juce::ChangeListener
    {
        explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
        ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

        /** Delivers what is pending and returns the count so far. */
        int deliver()
        {
            broadcaster.dispatchPendingMessages();
            return count;
        }

        juce::ChangeBroadcaster& broadcaster;
        int count = 0;
    };

    /** Writes a snapshot of the component into the build folder for a person to look at,
        and returns the image.
    */
    inline juce::Image saveSnapshot (juce::Component& component, const juce::String& name, float scale = 1.0f)
    {
        auto folder = juce::File (TAVREL_BINARY_DIR).getChildFile ("widget-snapshots");
        folder.createDirectory();
        return RenderFiles::saveSnapshot (component, folder.getChildFile (name + ".png"), scale);
    }

    /** An engine on fake MIDI devices with an open output "Synth Out". */
    struct Engine
    {
        Engine()
        {
            driver->addDevice (false, "Synth Out");
            MidiCntrState::Options options;
            options.portDriver = driver;
            state = std::make_unique<MidiCntrState> (options);
            state->getPorts().updateDeviceList (false);
            state->openPort (false, 0);
            driver->clearSent();
        }

        std::vector<std::vector<juce::uint8>> sent() const { return driver->getSentBytes(); }

        std::shared_ptr<FakePortDriver> driver = std::make_shared<FakePortDriver>();
        std::unique_ptr<MidiCntrState> state;
    };
}
