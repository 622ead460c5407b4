/*
 * Checks that the MIDI setup page, its globals and latency panels and the connection check lay out
 * without faults at four window widths, in both the instrument and the controller build, and saves
 * pictures at 452 and 975. Each pass builds a fresh processor, connects the simulated synthesizer
 * and sets both saved ports. It then opens the editor at a height kept in the 1148 by 700
 * proportion. LayoutChecks examines every shown control of the page and of the panels nested in
 * it, measured in the main component's space.
 */
#include "LayoutChecks.h"
#include "MidiPagesTestFixture.h"

#include "common/RenderFiles.h"

using namespace MidiPagesTest;

namespace
{
    /** The MIDI setup, its latency and globals panels and the connection check, at the
        narrowest, the first, the design and the widest window width, in both builds.
    */
    class MidiPagesLayoutTest : public MidiPagesFixture
    {
    protected:
        static constexpr int widths[] = { 452, 975, 1148, 1377 };

        // Integer division truncates: 452 gives 452*700/1148 = 275, 975 gives 594 and 1377 gives
        // 839.
        static int heightFor (int width)   { return width * 700 / 1148; }

        void openAt (int width, bool controllerBuild, int hostIsLogic = 0)
        {
            // The ports are set on the engine before the editor opens. The size is given to the
            // processor first and to the editor again afterwards, then checked on the main
            // component.
            makeProcessor (controllerBuild, hostIsLogic);
            connectSynth();
            engine().portSettings.set (0, fromSynth);
            engine().portSettings.set (1, toSynth);
            processor->editorWidth = width;
            processor->editorHeight = heightFor (width);
            openEditor();
            editor->setSize (width, heightFor (width));
            settle();
            ASSERT_EQ (mainComp().getWidth(), width);
        }

        /** Every control of the page and of the panels inside it, and its texts. */
        juce::StringArray faultsOf (juce::Component& page)
        {
            juce::Array<juce::Component*> controls;
            // Held in a std::function so that the lambda can call itself.
            std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
            {
                for (auto* child : LayoutChecks::shownChildren (parent))
                {
                    controls.add (child);

                    // Only these two panel types are opened up; every other shown child is checked
                    // as a single control.
                    if (dynamic_cast<MIDI_Sync*> (child) != nullptr || dynamic_cast<Global_Container*> (child) != nullptr)
                        collect (*child);
                }
            };

            collect (page);

            // Control faults are measured against the main component and text faults within the
            // page, and both lists are joined.
            auto faults = LayoutChecks::findControlFaults (mainComp(), controls);
            faults.addArray (LayoutChecks::findTextFaults (mainComp(), page));
            return faults;
        }

        void expectNoFaults (juce::Component& page, const juce::String& what)
        {
            pump (30);
            // Compared with an empty string so that a failure prints every fault, one per line,
            // with the label.
            EXPECT_EQ (faultsOf (page).joinIntoString ("\n"), juce::String()) << what;
        }

        void render (const juce::String& name)
        {
            pump (50);
            RenderFiles::expectEditorRender (*editor, name);
        }

        /** Shows the connection check and waits until it has settled in its final state. */
        MIDI_scan& showConnectionCheck()
        {
            // The flag is cleared before the check is shown. The wait ends when the scan's timer
            // stops, up to 8000 ms.
            engine().globalsReceived = false;
            mainComp().showMidiScan (true);
            auto* scan = mainComp().getConnectionCheck();
            EXPECT_NE (scan, nullptr);
            EXPECT_TRUE (pumpUntil ([scan] { return ! scan->isTimerRunning(); }, 8000));
            return *scan;
        }

        static juce::String suffix (int width, bool controllerBuild)
        {
            // For example, width 975 gives "-controller-975.png" in the controller build and
            // "-975.png" in the instrument build.
            return (controllerBuild ? "-controller-" : "-") + juce::String (width) + ".png";
        }
    };
}

TEST_F (MidiPagesLayoutTest, TheMidiSetupFitsEveryWindowWithAndWithoutItsPanels)
{
    synth->setGlobal (0, 15);
    synth->setGlobal (6, 1);

    // Eight passes, two builds by four widths; pictures are saved only at 452 and 975.
    for (auto controllerBuild : { false, true })
    {
        for (auto width : widths)
        {
            const auto what = juce::String (controllerBuild ? "controller " : "instrument ") + juce::String (width);
            SCOPED_TRACE (what);
            openAt (width, controllerBuild);

            auto* setup = pressMidi();
            ASSERT_NE (setup, nullptr);
            settle();
            expectNoFaults (*setup, "MIDI setup");

            if (width == 452 || width == 975)
                render ("midi-setup" + suffix (width, controllerBuild));

            // The globals panel is toggled on the same page, so the second check covers the page
            // and the panel together.
            setup->toggleGlobals();
            settle();
            ASSERT_NE (setup->globalsPanel, nullptr);
            expectNoFaults (*setup, "with the globals panel");

            if (width == 452 || width == 975)
                render ("midi-setup-globals" + suffix (width, controllerBuild));

            // From 1148 up the page stands where it was designed; below, it is scaled whole.
            EXPECT_EQ (setup->getTransform().isIdentity(), width >= 975);

            // At 1148 and 1377 the page spans the full width from y 23, at the proportional
            // height.
            if (width >= 1148)
            {
                EXPECT_EQ (setup->getBounds(), juce::Rectangle<int> (0, 23, width, heightFor (width)));
            }

            // At every width the OK button, in window coordinates, must stay inside the main
            // component.
            EXPECT_TRUE (mainComp().getLocalBounds().contains (LayoutChecks::boundsInWindow (mainComp(), setup->okButton)));

            if (controllerBuild)
                continue;

            // A Logic host shows the buffer range beside the rate, and USER its slider too.
            openAt (width, false, 1);
            setup = pressMidi();
            ASSERT_NE (setup, nullptr);
            // The script answers the menu the label opens with its USER item. It is cleared once
            // the menu has run, so that later menus are not answered.
            MenuRunner::setScript (choose ("USER"));
            setup->latencyPanel->modeLabel.mouseDown (makeMouseEvent (setup->latencyPanel->modeLabel, { 20, 7 }));
            settle();   // the menu opens from the label's change message
            MenuRunner::setScript ({});
            setup->latencyPanel->delaySlider.setValue (120);
            settle();
            expectNoFaults (*setup, "latency panel in Logic");

            if (width == 452 || width == 975)
                render ("midi-setup-latency-logic" + suffix (width, false));
        }
    }
}

TEST_F (MidiPagesLayoutTest, TheMidiSetupScaledDownStillTakesItsClicks)
{
    // At the narrowest width the page is drawn scaled, so these checks go through its transform.
    // The component found at the OK button's drawn centre must be that button or lie inside it.
    openAt (452, false);
    auto* setup = pressMidi();
    ASSERT_NE (setup, nullptr);

    // OK, where the window shows it.
    const auto ok = LayoutChecks::boundsInWindow (mainComp(), setup->okButton);
    ASSERT_TRUE (mainComp().getLocalBounds().contains (ok));
    auto* atOk = mainComp().getComponentAt (ok.getCentre());
    EXPECT_TRUE (atOk == &setup->okButton || setup->okButton.isParentOf (atOk));

    // The output port box as drawn belongs to the setup, whose menu opens the device.
    EXPECT_EQ (mainComp().getComponentAt (mainComp().getLocalPoint (setup, juce::Point<int> (200, 142))), setup);
    // Choosing the port on the scaled page must open that output on the simulated driver.
    choosePort (*setup, false, "Keys Out");
    EXPECT_TRUE (driver->isOutputOpen ("Keys Out"));
}

TEST_F (MidiPagesLayoutTest, TheConnectionCheckFitsEveryWindowInBothStates)
{
    for (auto controllerBuild : { false, true })
    {
        for (auto width : widths)
        {
            SCOPED_TRACE (juce::String (controllerBuild ? "controller " : "instrument ") + juce::String (width));

            // A silent synthesizer leaves the check in its not-connected state.
            synth->setSilent (true);
            openAt (width, controllerBuild);
            auto& notConnected = showConnectionCheck();
            ASSERT_TRUE (notConnected.notConnected);
            expectNoFaults (notConnected, "not connected");

            if (width == 452 || width == 975)
                render ("connection-check-not-connected" + suffix (width, controllerBuild));

            synth->setSilent (false);
            // The second opening, with these globals, must end with three warnings.
            synth->setGlobal (6, 0);
            synth->setGlobal (4, 1);
            synth->setGlobal (5, 2);
            openAt (width, controllerBuild);
            auto& warning = showConnectionCheck();
            ASSERT_EQ (warning.warnings.size(), 3);
            expectNoFaults (warning, "warning");

            if (width == 452 || width == 975)
                render ("connection-check-warning" + suffix (width, controllerBuild));

            // Restored so that the next width's passes start from the same globals.
            synth->setGlobal (6, 1);
            synth->setGlobal (4, 0);
            synth->setGlobal (5, 0);
        }
    }
}
