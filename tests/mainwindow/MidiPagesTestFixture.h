#pragma once

#include "editor/EditorTestHelpers.h"

#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "mainwindow/MainComp.h"
#include "model/MenuRunner.h"

/** The MIDI pages' tests: a simulated synthesizer and more named fake devices, a
    processor of either build and its editor; menus are scripted and the support link
    never opens a browser.
*/
namespace MidiPagesTest
{
    using namespace EditorTest;

    inline const juce::String toSynth = SimulatedSynth::defaultToSynthName;
    inline const juce::String fromSynth = SimulatedSynth::defaultFromSynthName;

    /** A menu script that picks the item with this text (0, dismissed, when there is none)
        and runs before() first, as if the user took a moment.
    */
    inline MenuRunner::Script choose (const juce::String& text, std::function<void()> before = {})
    {
        return [text, before] (const juce::PopupMenu& menu)
        {
            if (before)
                before();

            for (const auto& item : MenuRunner::listItems (menu))
                if (item.text == text)
                    return item.itemId;

            return 0;
        };
    }

    inline juce::StringArray menuTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;

        for (const auto& item : MenuRunner::listItems (menu))
            if (! item.isSeparator)
                texts.add (item.text);

        return texts;
    }

    class MidiPagesFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            MidiCntrState::getSettingsFolder().deleteRecursively();
            driver = std::make_shared<FakePortDriver>();
            synth = std::make_unique<SimulatedSynth> (*driver);
            driver->addDevice (true, "Keys In");
            driver->addDevice (false, "Keys Out");
            SupportLinkButton::setOpener ([this] (const juce::URL& url) { openedLinks.add (url.toString (false)); });
        }

        void TearDown() override
        {
            MenuRunner::setScript ({});
            closeEditor();
            processor.reset();
            synth.reset();
            driver.reset();
            SupportLinkButton::setOpener ({});
            MidiCntrState::getSettingsFolder().deleteRecursively();
        }

        /** A new processor (the old one goes first, saving its files), prepared at rate. */
        void makeProcessor (bool controllerBuild = false, int hostIsLogic = 0, double rate = 48000.0)
        {
            closeEditor();
            processor.reset();
            processor = std::make_unique<TavrelAudioProcessor> (controllerBuild, driver, hostIsLogic);
            processor->setPlayConfigDetails (1, 1, rate, 512);
            processor->prepareToPlay (rate, 512);
        }

        void openEditor()
        {
            editor.reset (dynamic_cast<TavrelAudioProcessorEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            pump (50);
        }

        void closeEditor()
        {
            if (editor != nullptr)
            {
                processor->editorBeingDeleted (editor.get());
                editor.reset();
            }
        }

        MidiCntrState& engine()   { return processor->getEngine(); }

        /** Opens the simulated synthesizer's two devices. */
        void connectSynth()
        {
            engine().openPortByName (false, toSynth);
            engine().openPortByName (true, fromSynth);
        }
        MainComp& mainComp()      { return *editor->getMainComp(); }

        /** The top bar's "MIDI" command. */
        MIDI_Setup* pressMidi()
        {
            mainComp().qonsbutClicked (77);
            return mainComp().getMidiSetup();
        }

        /** Lets the synthesizer answer and the editor hear it. */
        void settle (int milliseconds = 60)
        {
            ASSERT_TRUE (synth->waitUntilIdle());
            pump (milliseconds);
        }

        /** Chooses a port by its menu, with a pause in which before() runs. */
        void choosePort (MIDI_Setup& setup, bool isInput, const juce::String& name, std::function<void()> before = {})
        {
            MenuRunner::setScript (choose (name, std::move (before)));
            setup.mouseDown (makeMouseEvent (setup, { 200, isInput ? 92 : 142 }));
            pump (30);
        }

        int countGlobalRequests() const
        {
            int count = 0;

            for (const auto& sysex : synth->getReceivedSysex())
                if (sysex == std::vector<juce::uint8> { 0xf0, 0x01, 0x25, 0x0e, 0xf7 })
                    ++count;

            return count;
        }

        static juce::StringArray savedSettings()
        {
            return MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString());
        }

        static juce::StringArray savedPortSettings()
        {
            juce::MemoryBlock bytes;
            MidiCntrState::getPortSettingsFile().loadFileAsData (bytes);
            juce::StringArray list;
            MidiCntrState::parsePortSettings (bytes, list);
            return list;
        }

        std::shared_ptr<FakePortDriver> driver;
        std::unique_ptr<SimulatedSynth> synth;
        std::unique_ptr<TavrelAudioProcessor> processor;
        std::unique_ptr<TavrelAudioProcessorEditor> editor;
        juce::StringArray openedLinks;
    };
}
