#include "ProcessorTestHelpers.h"

#include "controls/EditorPanel.h"
#include "controls/QonsCont.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/MainComp.h"
#include "sim/SimulatedSynth.h"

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

    // A value set while no editor is open shows in the next one.
    engine().postEvent (EventType::programByteChanged, 0, 27, 61);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* shell = dynamic_cast<TavrelAudioProcessorEditor*> (editor.get());
    ASSERT_NE (shell, nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (shell->getMainComp()->getEditorPanel().getControl (27)->value, 61);
}
