/*
 * Tests the MIDI latency panel of the MIDI setup page. The fixture builds a processor for a Logic
 * or non-Logic host at a chosen sample rate, opens the editor and the setup page, and returns the
 * panel. Helpers then act on that panel: they pick a mode through a scripted popup menu, drag the
 * delay slider, read settings items 10 to 18, and re-prepare the processor at six rates to read
 * back its MIDI delay. The tests check that a Logic host sets one delay per mode across all rates,
 * another host sets one delay per rate, and settings survive OK and a change of host.
 */
#include "MidiPagesTestFixture.h"

#include <array>

using namespace MidiPagesTest;

namespace
{
    class LatencyPanelTest : public MidiPagesFixture
    {
    protected:
        // The processor is made before the editor opens, so the editor and panel are built for
        // this host flag and rate; each call replaces the previous processor and editor.
        MIDI_Sync& openPanel (int hostIsLogic, double rate = 48000.0)
        {
            makeProcessor (false, hostIsLogic, rate);
            openEditor();
            auto* setup = pressMidi();
            EXPECT_NE (setup, nullptr);
            EXPECT_NE (setup->latencyPanel, nullptr);
            return *setup->latencyPanel;
        }

        // The script is set before the mouse-down, so the menu the label opens picks the item
        // named here; the pump lets queued updates reach the engine and settings.
        void chooseMode (MIDI_Sync& panel, const juce::String& name)
        {
            MenuRunner::setScript (choose (name));
            panel.modeLabel.mouseDown (makeMouseEvent (panel.modeLabel, { 20, 7 }));
            pump (30);
        }

        // The drag starts at x 100; the tests pair x 18 + 41 with 250 ms and 18 + 82 with 500 ms.
        void dragSliderTo (MIDI_Sync& panel, int x)
        {
            auto& slider = panel.delaySlider;
            slider.mouseDown (makeMouseEvent (slider, { 100, 9 }));
            slider.mouseDrag (makeMouseEvent (slider, { x, 9 }));
            slider.mouseUp (makeMouseEvent (slider, { x, 9 }));
            pump (30);
        }

        // Nine items, 10 to 18: item 17 holds the mode code, item 18 the USER delay, and items 11
        // to 16 one delay per rate, so 96000 Hz (edit index 3) is item 14.
        std::vector<juce::String> delayItems()
        {
            std::vector<juce::String> items;

            for (int item = 10; item <= 18; ++item)
                items.push_back (engine().getSettingsItem (item));

            return items;
        }

        /** The processor's delay for its MIDI thru and automation at each sample rate. */
        std::array<int, 6> delaysAtEveryRate()
        {
            const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
            std::array<int, 6> delays {};

            // The rates run in the same order as the delay arrays in the tests; the processor is
            // left prepared at 192000 Hz afterwards.
            for (size_t i = 0; i < delays.size(); ++i)
            {
                processor->setPlayConfigDetails (1, 1, rates[i], 512);
                processor->prepareToPlay (rates[i], 512);
                delays[i] = processor->getMidiDelayMs();
            }

            return delays;
        }
    };
}

TEST_F (LatencyPanelTest, InALogicHostEachModeWritesTheItemsAndSetsTheDelayAtEveryRate)
{
    struct Case { const char* mode; int code; std::array<int, 6> delays; };
    const Case table[] = {
        { "SMALL",  401, { 66, 62, 34, 32, 22, 20 } },
        { "MEDIUM", 402, { 67, 64, 34, 31, 23, 20 } },
        { "LARGE",  403, { 138, 128, 70, 64, 45, 40 } },
        { "USER",   400, { 0, 0, 0, 0, 0, 0 } },
    };

    auto& panel = openPanel (1);
    EXPECT_TRUE (panel.modeLabel.isVisible());
    EXPECT_EQ (panel.modeLabel.text, "MEDIUM");   // the default of a fresh settings file
    EXPECT_FALSE (panel.delaySlider.isVisible());

    for (const auto& c : table)
    {
        chooseMode (panel, c.mode);
        EXPECT_EQ (panel.modeLabel.text, c.mode);
        // Only USER (400) shows the slider and its caption; the fixed modes hide them.
        EXPECT_EQ (panel.delaySlider.isVisible(), c.code == 400);
        EXPECT_EQ (panel.delayCaption.isVisible(), c.code == 400);
        EXPECT_EQ (engine().delayMode.load(), c.code);
        EXPECT_EQ (delayItems(), (std::vector<juce::String> { "333", "0", "0", "0", "0", "0", "0", juce::String (c.code), "0" }));
        EXPECT_EQ (delaysAtEveryRate(), c.delays) << c.mode;
    }

    // USER: the slider sets the USER delay, which applies at every rate.
    dragSliderTo (panel, 18 + 41);   // 250 ms
    // USER's delay sits in slot 6 of the engine's list and in settings item 18.
    EXPECT_EQ (engine().delayList[6].load(), 250);
    EXPECT_EQ (engine().getSettingsItem (18), "250");
    EXPECT_EQ (delaysAtEveryRate(), (std::array<int, 6> { 250, 250, 250, 250, 250, 250 }));

    // OK saves them.
    auto* setup = mainComp().getMidiSetup();
    // Calling the button handler directly stands in for clicking OK.
    setup->qonsbutStateChanged (&setup->okButton);
    pump (30);
    const auto saved = savedSettings();
    EXPECT_EQ (saved[17], "400");
    EXPECT_EQ (saved[18], "250");
}

TEST_F (LatencyPanelTest, InAnyOtherHostTheSliderSetsTheDelayOfTheCurrentRateOnly)
{
    auto& panel = openPanel (0, 96000.0);
    EXPECT_FALSE (panel.modeLabel.isVisible());
    EXPECT_TRUE (panel.delaySlider.isVisible());
    EXPECT_EQ (panel.rateLabel.text, "96000 Hz");
    // 96000 Hz is the fourth of the six rates, hence edit index 3.
    EXPECT_EQ (panel.editIndex, 3);

    dragSliderTo (panel, 18 + 82);   // 500 ms
    EXPECT_EQ (engine().delayMode.load(), 0);
    // The slider writes only item 14; item 17 keeps the default 402 while the engine's mode reads
    // 0.
    EXPECT_EQ (delayItems(), (std::vector<juce::String> { "333", "0", "0", "0", "500", "0", "0", "402", "0" }));
    EXPECT_EQ (delaysAtEveryRate(), (std::array<int, 6> { 0, 0, 0, 500, 0, 0 }));
}

TEST_F (LatencyPanelTest, AnotherHostKeepsTheModeChosenInLogic)
{
    auto closeWithOk = [this]
    {
        auto* setup = mainComp().getMidiSetup();
        ASSERT_NE (setup, nullptr);
        setup->qonsbutStateChanged (&setup->okButton);
        pump (30);
    };

    chooseMode (openPanel (1), "SMALL");
    closeWithOk();

    // Another host: its slider, then its own OK; the processor's end saves the file too.
    dragSliderTo (openPanel (0, 96000.0), 18 + 82);
    closeWithOk();
    EXPECT_EQ (engine().getSettingsItem (14), "500");
    // The Logic host's SMALL (401) remains in item 17 beside the other host's delay.
    EXPECT_EQ (engine().getSettingsItem (17), "401");

    auto& panel = openPanel (1);
    EXPECT_EQ (engine().delayMode.load(), 401);
    EXPECT_TRUE (panel.modeLabel.isVisible());
    EXPECT_EQ (panel.modeLabel.text, "SMALL");
    EXPECT_FALSE (panel.delaySlider.isVisible());
    EXPECT_EQ (delaysAtEveryRate(), (std::array<int, 6> { 66, 62, 34, 32, 22, 20 }));
    EXPECT_EQ (engine().getSettingsItem (14), "500");   // the other host's delay stays for it
}

TEST_F (LatencyPanelTest, RateNamesAndStoredDelaysAreShownAsTheyApply)
{
    const std::pair<double, const char*> rates[] = {
        { 44100.0, "44100 Hz" }, { 48000.0, "48000 Hz" }, { 192000.0, "192000 Hz" }, { 22050.0, "44100 Hz" },
    };

    // 22050 Hz is not among the six rates and is shown as 44100 Hz.
    for (const auto& [rate, name] : rates)
        EXPECT_EQ (openPanel (0, rate).rateLabel.text, name);

    // Index 6 lies past the six rates and has no name.
    EXPECT_EQ (MIDI_Sync::getRateName (6), "");

    // A stored negative delay shows as 0, one above 1000 as 1000.
    for (const auto& [stored, shown] : { std::pair<int, int> { -40, 0 }, { 5000, 1000 }, { 77, 77 } })
    {
        makeProcessor (false, 0, 48000.0);
        // Slot 1 is 48000 Hz's delay; it is set before the editor opens, so the slider is built
        // from it.
        engine().delayList[1] = stored;
        openEditor();
        EXPECT_EQ ((int) pressMidi()->latencyPanel->delaySlider.value, shown) << stored;
    }
}

TEST_F (LatencyPanelTest, ADismissedModeMenuChangesNothing)
{
    auto& panel = openPanel (1);
    // A script returning 0 acts as a dismissed menu.
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 0; });
    panel.modeLabel.mouseDown (makeMouseEvent (panel.modeLabel, { 20, 7 }));
    pump (30);

    EXPECT_EQ (panel.modeLabel.text, "MEDIUM");
    EXPECT_EQ (panel.delayMode, 402);
    EXPECT_EQ (engine().getSettingsItem (17), "402");
}
