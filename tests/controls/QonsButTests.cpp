/*
 * Tests QonsBut, whose third constructor argument picks a style. Some styles handle the mouse
 * themselves, while others hold an inner TextButton that configure places and colours. The tests
 * check what configure sets for each style. They check that change listeners are told before click
 * listeners, each list last-added first and without duplicates. They check when each style
 * notifies (on press, or on a release inside the inner button), and that a listener deleting the
 * button stops the rest of the notification. Recorder writes every call into one shared log, so
 * the order across listeners can be compared directly.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/QonsBut.h"

using WidgetTest::Mouse;

namespace
{
    // Logs "<name> clicked <id>" or "<name> changed <caption>" into the shared log before running
    // onCall. Running onCall afterwards lets a test delete the button from inside a notification
    // and still see the call that did it.
    struct Recorder final : public qonsbutListener,
                            public qonsbutChangeListener
    {
        Recorder (std::vector<juce::String>& logToUse, juce::String nameToUse) : log (logToUse), name (nameToUse) {}

        void qonsbutClicked (int commandId) override
        {
            log.push_back (name + " clicked " + juce::String (commandId));

            if (onCall)
                onCall();
        }

        void qonsbutStateChanged (QonsBut* button) override
        {
            log.push_back (name + " changed " + button->caption);

            if (onCall)
                onCall();
        }

        std::vector<juce::String>& log;
        juce::String name;
        std::function<void()> onCall;
    };

    using Log = std::vector<juce::String>;
}

TEST (QonsBut, ConfigureSetsEachStylesLook)
{
    // Arguments are caption, command id and style code (5 flat, 130 top, 135 bank, 140 dialog, as
    // the tests name them).
    QonsBut flat ("SEQUENCER", 98, 5), top ("BANK", 99, 130), bank ("BANK A", 1, 135), dialog ("OK", 2, 140);
    flat.configure (910, 20, 96, 24, true);
    top.configure (0, 0, 60, 20, false);
    bank.configure (0, 0, 60, 20, true);
    dialog.configure (10, 20, 60, 24, true);

    EXPECT_EQ (flat.getBounds(), juce::Rectangle<int> (910, 20, 96, 24));
    EXPECT_EQ (flat.innerButton, nullptr);
    EXPECT_FLOAT_EQ (flat.fontHeight, 13.0f);
    EXPECT_EQ (flat.fillColour, juce::Colour (0xff202d31));

    // The last configure argument false leaves the button's own bounds unset, while its inner
    // button is still placed.
    EXPECT_TRUE (top.getBounds().isEmpty());   // bounds not applied
    ASSERT_NE (top.innerButton, nullptr);
    // The inner button reaches 3 above the button and is 26 high instead of 20.
    EXPECT_EQ (top.innerButton->getBounds(), juce::Rectangle<int> (0, -3, 60, 26));
    EXPECT_EQ (top.innerButton->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffc87003));
    EXPECT_EQ (top.innerButton->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff8b4916));
    EXPECT_TRUE (top.innerButton->isConnectedOnLeft() && top.innerButton->isConnectedOnRight());
    EXPECT_EQ (top.textColour, juce::Colour (0xff000000));
    EXPECT_FLOAT_EQ (top.fontHeight, 12.0f);

    ASSERT_NE (bank.innerButton, nullptr);
    EXPECT_FLOAT_EQ (bank.fontHeight, 12.0f);

    ASSERT_NE (dialog.innerButton, nullptr);
    // The dialog inner button spans y -5 to 21, leaving rows 22 and 23 of the 24-high button to
    // the button itself, as the dialog test below relies on.
    EXPECT_EQ (dialog.innerButton->getBounds(), juce::Rectangle<int> (0, -5, 60, 27));
    EXPECT_EQ (dialog.innerButton->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff5a6163));
    EXPECT_EQ (dialog.textColour, juce::Colour (0xffffffff));
    EXPECT_FLOAT_EQ (dialog.fontHeight, 13.0f);
}

TEST (QonsBut, ChangeListenersComeFirstEachListLastAddedFirstWithoutDuplicates)
{
    Log log;
    Recorder first (log, "L1"), second (log, "L2");
    QonsBut button ("OK", 7, 5);
    button.configure (0, 0, 60, 20, true);

    button.addListener (&first);
    button.addListener (&second);
    // Adding first again must not give it a second entry; the same holds for second as a change
    // listener below.
    button.addListener (&first);
    button.addChangeListener (&first);
    button.addChangeListener (&second);
    button.addChangeListener (&second);

    Mouse (button).press (10, 10);

    // Change listeners are told before click listeners, and within each list the last added is
    // told first.
    EXPECT_EQ (log, (Log { "L2 changed OK", "L1 changed OK", "L2 clicked 7", "L1 clicked 7" }));
}

TEST (QonsBut, FlatButtonNotifiesOnAnyPressAndLooksPressedUntilRelease)
{
    Log log;
    Recorder recorder (log, "R");
    QonsBut button ("SEQUENCER", 98, 5);
    button.configure (0, 0, 96, 24, true);
    button.addListener (&recorder);
    Mouse mouse (button);

    // The right button notifies too, and it does so on the press itself.
    mouse.press (5, 5, WidgetTest::rightButton);
    EXPECT_TRUE (button.isPressed);
    EXPECT_EQ (log, (Log { "R clicked 98" }));

    // A release far outside still clears isPressed and sends no second notification.
    mouse.release (500, 500, WidgetTest::rightButton);
    EXPECT_FALSE (button.isPressed);
    EXPECT_EQ (log.size(), 1u);
}

TEST (QonsBut, AListenerThatDeletesTheButtonEndsTheNotification)
{
    Log log;
    Recorder first (log, "L1"), second (log, "L2");
    auto button = std::make_unique<QonsBut> ("CANCEL", 999, 5);
    button->configure (0, 0, 60, 24, true);
    button->addListener (&first);
    button->addChangeListener (&first);
    button->addChangeListener (&second);
    // second is the last-added change listener, so it is told first, and deleting the button there
    // stops the rest: neither L1 changed nor L1 clicked is logged.
    second.onCall = [&button] { button.reset(); };

    Mouse (*button).press (10, 10);

    EXPECT_EQ (button, nullptr);
    EXPECT_EQ (log, (Log { "L2 changed CANCEL" }));
}

TEST (QonsBut, InnerButtonNotifiesOnceOnAReleaseInsideIt)
{
    Log log;
    Recorder recorder (log, "R");
    QonsBut button ("BANK", 99, 130);
    button.configure (10, 10, 80, 20, true);
    button.addListener (&recorder);
    button.addChangeListener (&recorder);
    // The window places the button at its configured position (10, 10), and its press and release
    // coordinates are window coordinates.
    WidgetTest::DesktopWindow window (button, 200, 100);

    window.press ({ 30, 20 });
    // The inner button takes the press, so nothing is told until the release.
    EXPECT_TRUE (log.empty());
    EXPECT_FALSE (button.isPressed);

    window.release ({ 32, 21 });
    EXPECT_EQ (log, (Log { "R changed BANK", "R clicked 99" }));

    // Pressed inside, released outside: nothing.
    log.clear();
    window.press ({ 30, 20 });
    // Dragging out of the inner button before releasing cancels the click.
    window.moveTo ({ 150, 80 }, WidgetTest::leftButton);
    window.release ({ 150, 80 });
    EXPECT_TRUE (log.empty());
}

TEST (QonsBut, DialogButtonNotifiesOnAPressOnItsBottomRows)
{
    Log log;
    Recorder recorder (log, "R");
    QonsBut button ("CANCEL", 999, 140);
    button.configure (10, 10, 60, 24, true);
    button.addListener (&recorder);
    WidgetTest::DesktopWindow window (button, 200, 100);

    // Rows 22 and 23 of the button lie below its inner button.
    window.press ({ 40, 10 + 22 });
    // On the bottom rows the button itself takes the press and notifies at once, as the flat style
    // does.
    EXPECT_EQ (log, (Log { "R clicked 999" }));
    EXPECT_TRUE (button.isPressed);
    window.release ({ 40, 10 + 22 });
    EXPECT_FALSE (button.isPressed);

    // Above them the inner button takes the press and notifies on the release.
    log.clear();
    window.press ({ 40, 10 + 21 });
    EXPECT_TRUE (log.empty());
    window.release ({ 40, 10 + 21 });
    EXPECT_EQ (log, (Log { "R clicked 999" }));
    EXPECT_FALSE (button.isPressed);
}

TEST (QonsBut, AnInnerButtonListenerMayDeleteTheButton)
{
    Log log;
    Recorder recorder (log, "R");
    auto* button = new QonsBut ("OK", 1111, 140);
    std::unique_ptr<QonsBut> owned (button);
    button->configure (10, 10, 60, 24, true);
    button->addChangeListener (&recorder);
    button->addListener (&recorder);
    // The recorder is both listener kinds, so the change call deletes the button and the click
    // call never comes.
    recorder.onCall = [&owned] { owned.reset(); };

    WidgetTest::DesktopWindow window (*button, 200, 100);
    window.press ({ 30, 15 });
    window.release ({ 30, 15 });

    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (log, (Log { "R changed OK" }));
}
