/*
 * Opens the whole plugin editor over the simulated synthesizer for main-window tests. SetUp opens
 * it after the base fixture, TearDown closes it before the base fixture goes away, and any test
 * may reopen it at another size. The raw main pointer is read from the editor and is cleared
 * together with it. The readers filter, by number, what the synthesizer applied and what the host
 * heard. The mouse helpers call a component's handlers directly, with no window or hit testing in
 * between.
 */
#pragma once

#include "editor/EditorTestHelpers.h"

#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/MainComp.h"
#include "model/MenuRunner.h"

/** The whole editor on the simulated synthesizer, for the main window's pages. */
class MainWindowFixture : public EditorTest::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        openEditor();
    }

    void TearDown() override
    {
        // Cleared first so that a menu script left by one test cannot answer menus in the next.
        MenuRunner::setScript ({});
        closeEditor();
        Fixture::TearDown();
    }

    void openEditor (int width = 1148, int height = 700)
    {
        // The earlier editor is destroyed before a new one is asked for.
        closeEditor();
        // The size goes to the processor before creation, so the editor is built at it.
        processor->editorWidth = width;
        processor->editorHeight = height;
        // A created editor of another type casts to null, and the assertion stops the test.
        editor.reset (dynamic_cast<TavrelAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);

        // The editor opens at the pages' proportions; the tests also take other heights.
        editor->setSize (width, height);
        main = editor->getMainComp();
        ASSERT_NE (main, nullptr);
        settle();
    }

    void closeEditor()
    {
        editor.reset();
        main = nullptr;
    }

    /** The values the synthesizer applied to a parameter number, in order. */
    std::vector<int> appliedValues (int nrpn) const
    {
        std::vector<int> values;

        for (const auto& applied : synth->getAppliedNrpns())
            if (applied.number == nrpn)
                values.push_back (applied.value);

        return values;
    }

    /** The host values reported for one parameter, in order. */
    std::vector<float> hostValues (int index)
    {
        std::vector<float> values;

        for (const auto& [changed, value] : hostListener.getChanges())
            if (changed == index)
                values.push_back (value);

        return values;
    }

    static void press (juce::Component& c, juce::Point<int> p)
    {
        c.mouseDown (EditorTest::makeMouseEvent (c, p));
    }

    static void drag (juce::Component& c, juce::Point<int> p)
    {
        c.mouseDrag (EditorTest::makeMouseEvent (c, p));
    }

    static void release (juce::Component& c, juce::Point<int> p)
    {
        c.mouseUp (EditorTest::makeMouseEvent (c, p));
    }

    // Press and release land on the same point, with no drag between them.
    static void click (juce::Component& c, juce::Point<int> p)
    {
        press (c, p);
        release (c, p);
    }

    static void wheel (juce::Component& c, juce::Point<int> p, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        c.mouseWheelMove (EditorTest::makeMouseEvent (c, p), details);
    }

    std::unique_ptr<TavrelAudioProcessorEditor> editor;
    MainComp* main = nullptr;
};
