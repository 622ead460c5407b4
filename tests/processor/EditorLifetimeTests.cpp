#include "ProcessorTestHelpers.h"

#include "controls/EditorPanel.h"
#include "controls/QonsCont.h"
#include "controls/QonsLabel.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"
#include "sim/SimulatedSynth.h"

#include <array>
#include <thread>

using namespace ProcessorTest;

namespace
{
    class EditorLifetimeTest : public Fixture {};
}

// Opening and closing the editor again and again while the synthesizer keeps sending
// edits and programs: every editor leaves the engine's listener lists as it found them,
// and what arrives while no editor exists reaches the next one. Runs under TSan too.
TEST_F (EditorLifetimeTest, EditorOpensAndClosesFiftyTimesWhileTheSynthesizerSendsEdits)
{
    SimulatedSynth synth (*driver);
    synth.fillWithTestPrograms (3);

    const auto cntrListenersBefore = engine().getNumCntrStateListeners();
    const auto stateListenersBefore = engine().getNumStateListeners();

    std::atomic<bool> running { true };

    std::thread frontPanel ([&]
    {
        for (int i = 0; running.load(); ++i)
        {
            synth.editParameter (20 + i % 8, i % 100);

            if (i % 40 == 0)
                synth.sendProgramDump (i / 40 % 3, i % 128);

            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    for (int round = 0; round < 50; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        ASSERT_NE (dynamic_cast<TavrelAudioProcessorEditor*> (editor.get()), nullptr);

        EXPECT_EQ (engine().getNumCntrStateListeners(), cntrListenersBefore + 1);
        EXPECT_EQ (engine().getNumStateListeners(), stateListenersBefore + 1);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (4 + round % 5);
        editor.reset();

        EXPECT_EQ (engine().getNumCntrStateListeners(), cntrListenersBefore);
        EXPECT_EQ (engine().getNumStateListeners(), stateListenersBefore);

        // Let the synthesizer's messages queue up while no editor exists.
        std::this_thread::sleep_for (std::chrono::milliseconds (round % 3));
    }

    running = false;
    frontPanel.join();
    ASSERT_TRUE (synth.waitUntilIdle());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // A value set while no editor is open shows in the next one, with the first event
    // delivered to it: here the synthesizer's answer to the editor's global dump request.
    engine().postEvent (EventType::programByteChanged, 0, 27, 61);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* shell = dynamic_cast<TavrelAudioProcessorEditor*> (editor.get());
    ASSERT_NE (shell, nullptr);

    const auto& status = shell->getMainComp()->getTopBar().getStatusLine();
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (status.text != "SYN:  RIZED DSK ON-LINE" && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (status.text, "SYN:  RIZED DSK ON-LINE");
    EXPECT_EQ (shell->getMainComp()->getEditorPanel().getControl (27)->value, 61);
}

// The synthesizer may answer the editor's global dump request before the editor has
// registered for engine events: the answer still reaches the status line. A listener of
// the test's own delivers the answer the moment the request is posted, inside the
// editor's construction.
TEST_F (EditorLifetimeTest, AnAnswerArrivingWhileTheEditorIsBuiltReachesTheStatusLine)
{
    struct AnswerAtOnce final : public MidiCntrStateListener
    {
        void midiCntrStateChanged (MidiCntrState* state) override
        {
            if (std::exchange (answered, true))
                return;

            const std::array<juce::uint8, 32> globals {};
            const auto dump = SimulatedSynth::makeGlobalDump (globals.data(), (int) globals.size());
            state->handleIncomingMidiMessage (nullptr, juce::MidiMessage (dump.data(), (int) dump.size()));
        }

        bool answered = false;
    } answer;

    engine().addCntrStateListener (&answer);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    engine().removeCntrStateListener (&answer);

    auto* shell = dynamic_cast<TavrelAudioProcessorEditor*> (editor.get());
    ASSERT_NE (shell, nullptr);
    ASSERT_TRUE (engine().globalsReceived.load());

    const auto& status = shell->getMainComp()->getTopBar().getStatusLine();
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    while (status.text != "SYN:  RIZED DSK ON-LINE" && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (status.text, "SYN:  RIZED DSK ON-LINE");
}
