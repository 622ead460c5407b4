/*
 * Tests KeyPlayClass, which turns computer key presses into notes on the simulated synthesizer and
 * posts command events to the engine. Scripts of key, modifier, focus, hide and delete tokens
 * drive it. The fixture keeps its own set of held keys and gives the player a key-down query over
 * that set, since synthesized presses leave the framework's keyboard state unchanged. run feeds
 * the tokens in order and waits for the synthesizer to go idle, and NoteTally then splits the
 * received messages into note-ons, note-offs and notes still sounding. The tests cover releases,
 * modifier shortcuts left unhandled, channel and velocity, status text, commands per mode and
 * listener mouse coordinates.
 */
#include "editor/EditorTestHelpers.h"
#include "NoteTally.h"

#include "mainwindow/KeyPlayClass.h"

#include <set>

using namespace EditorTest;

namespace
{
    /** A note player on the simulated synthesizer, driven by key scripts. Keys held
        down are kept here, since synthesised presses leave the framework's keyboard
        state alone.
    */
    class KeyPlayTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            makePlayer (KeyPlayClass::mainWindowMode);
        }

        // run sets the global currentModifiers, so it is reset here to keep a held modifier from
        // leaking into later tests. The player is destroyed before the base TearDown.
        void TearDown() override
        {
            juce::ModifierKeys::currentModifiers = {};
            player.reset();
            Fixture::TearDown();
        }

        // Each call replaces the player and clears the modifier state. The query lambda reads
        // keysDown, so the player sees a key as held exactly while its code is in that set.
        void makePlayer (int mode)
        {
            modifiers = {};
            juce::ModifierKeys::currentModifiers = {};
            player = std::make_unique<KeyPlayClass> (&engine(), mode);
            player->setVisible (true);
            player->setKeyDownQuery ([this] (int code) { return keysDown.count (code) > 0; });
        }

        // Only three names map to key constants. Any other name gives its first character, so
        // "left" would give 'l', which is why one test sets leftKey itself.
        static int keyCodeOf (const juce::String& name)
        {
            if (name == "space")
                return juce::KeyPress::spaceKey;

            if (name == "F7")
                return juce::KeyPress::F7Key;

            if (name == "F9")
                return juce::KeyPress::F9Key;

            return (int) name[0];
        }

        /** Tokens: "+z" puts key z down, a bare "z" presses it again (auto-repeat) or
            taps it, "-z" lets it up; "blur" takes the focus away, "hide" hides the
            player, "delete" destroys it.

            Modifiers: "+cmd", "+ctrl", "+alt" hold one down and "-cmd" etc. let it up; the
            player hears of the change as when the mouse is over it. "~cmd" lets it up
            unheard. Key presses carry the modifiers held. "~z" lets key z up with its
            release missed; "!z" misses it so completely that the keyboard state still
            holds the key down.
        */
        void run (const juce::String& script)
        {
            // Tokens are split on spaces and run strictly in order; later tokens see the state
            // that earlier ones left.
            for (const auto& token : juce::StringArray::fromTokens (script, " ", {}))
            {
                // After "delete" the rest of the script is skipped.
                if (player == nullptr)
                    break;

                // substring(1) drops the first character, so "+cmd", "-cmd" and "~cmd" all match.
                // Key tokens such as "+z" give 0 and fall through to the key branches.
                if (const auto flag = modifierFlagOf (token.substring (1)); flag != 0)
                {
                    // Only '+' adds the flag; '-' and '~' both remove it.
                    modifiers = token[0] == '+' ? modifiers.withFlags (flag) : modifiers.withoutFlags (flag);
                    // The global state is set so that any code reading the current modifiers sees
                    // the scripted ones.
                    juce::ModifierKeys::currentModifiers = modifiers;

                    if (token[0] != '~')
                        player->modifierKeysChanged (modifiers);
                }
                else if (token.startsWith ("~"))
                {
                    // "~z" removes the key without calling keyStateChanged. The player can learn
                    // of the release only through the key-down query.
                    keysDown.erase (upper (keyCodeOf (token.substring (1))));
                }
                else if (token.startsWith ("!"))
                {
                }
                else if (token == "blur")
                    player->focusLost (juce::Component::focusChangedDirectly);
                else if (token == "hide")
                    player->setVisible (false);
                else if (token == "delete")
                    player.reset();
                else if (token.startsWith ("+"))
                {
                    // Codes are stored in upper case, so "+z", "-z" and "~z" all reach the same
                    // entry in keysDown.
                    const auto code = upper (keyCodeOf (token.substring (1)));
                    keysDown.insert (code);
                    // The press comes first and keyStateChanged(true) follows, with the key
                    // already in keysDown.
                    player->keyPressed (juce::KeyPress (code, modifiers, 0));
                    player->keyStateChanged (true);
                }
                else if (token.startsWith ("-"))
                {
                    keysDown.erase (upper (keyCodeOf (token.substring (1))));
                    player->keyStateChanged (false);
                }
                else
                {
                    // A bare token presses again without touching keysDown. For a held key that is
                    // an auto-repeat; for a key not held it is a tap.
                    player->keyPressed (juce::KeyPress (keyCodeOf (token), modifiers, 0));
                }
            }

            // Waiting for idle lets the tally see every message the script caused.
            ASSERT_TRUE (synth->waitUntilIdle());
        }

        static int modifierFlagOf (const juce::String& name)
        {
            if (name == "cmd")
                return juce::ModifierKeys::commandModifier;

            if (name == "ctrl")
                return juce::ModifierKeys::ctrlModifier;

            if (name == "alt")
                return juce::ModifierKeys::altModifier;

            return 0;
        }

        // Only ASCII lower-case letters change, so 'z' becomes 'Z'. Digits and key constants pass
        // through unchanged.
        static int upper (int code)
        {
            return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
        }

        std::unique_ptr<KeyPlayClass> player;
        std::set<int> keysDown;
        juce::ModifierKeys modifiers;
    };

    struct KeyScript
    {
        const char* script;
        std::vector<int> ons, offs;   // offs empty and allOff set: 128 note-offs
        bool allOff = false;
    };

    // Notes count from 36 for z, plus 12 per octave step. In "+z p +x", z sounds 36 and then x
    // sounds 50, an octave up from its 38. A held note keeps its number when the octave moves, so
    // its note-off matches its note-on.
    const KeyScript keyScripts[] =
    {
        { "+z -z",                     { 36 },     { 36 } },
        { "+z z z z -z",               { 36 },     { 36 } },            // auto-repeat plays once
        { "+z p -z",                   { 36 },     { 36 } },            // octave up while held
        { "+z p +x -z -x",             { 36, 50 }, { 36, 50 } },
        { "+m o o -m",                 { 47 },     { 47 } },
        { "+z p z p z -z",             { 36 },     { 36 } },            // repeat after the octave moved
        { "+z +m blur",                { 36, 47 }, { 36, 47 } },
        { "+c p hide",                 { 40 },     { 40 } },
        { "+v +b delete",              { 41, 43 }, { 41, 43 } },
        { "+z +s -s blur -z",          { 36, 37 }, { 37, 36 } },
        { "p p p p p p p p +h +z -h -z", { 120 },  { 120 } },           // 128 and up play nothing
        { "+z space -z",               { 36 },     {},        true },
    };
}

TEST_F (KeyPlayTest, EveryKeyScriptLeavesNoNoteSounding)
{
    // Each script gets a fresh player, an empty log and no held keys, so no case inherits notes
    // from an earlier one.
    for (const auto& c : keyScripts)
    {
        SCOPED_TRACE (c.script);
        synth->clearLog();
        keysDown.clear();
        makePlayer (KeyPlayClass::mainWindowMode);

        run (c.script);
        const auto tally = NoteTally::of (*synth);

        // An empty sounding set shows that every note-on was matched by a note-off.
        EXPECT_TRUE (tally.sounding.empty());
        EXPECT_EQ (tally.ons, c.ons);

        // Space sends a note-off for each of the 128 note numbers instead of one per note played.
        if (c.allOff)
            EXPECT_EQ (tally.offs.size(), 128u);
        else
            EXPECT_EQ (tally.offs, c.offs);

        // A script may have deleted the player, so the null case counts as holding nothing.
        EXPECT_FALSE (player != nullptr && player->isHoldingNotes());
    }
}

TEST_F (KeyPlayTest, ShortcutsAreLeftToTheHostAndNoNoteOutlivesAMissedRelease)
{
    // With cmd, ctrl or alt held, a letter plays nothing. In "+cmd +s ~cmd +x", s stays silent
    // while x, pressed after the unheard release, sounds 38. A note already sounding still ends,
    // through the paths the row comments name.
    const KeyScript scripts[] =
    {
        { "+cmd +s -s -cmd",                 {},         {} },             // Cmd+S saves in the host
        { "+ctrl +z -z -ctrl",               {},         {} },             // Ctrl+Z undoes there
        { "+alt +x -x -alt",                 {},         {} },
        { "+cmd +s ~cmd +x -x -s",           { 38 },     { 38 } },
        { "+z +ctrl s -ctrl -z",             { 36 },     { 36 } },         // a shortcut while a note sounds
        { "+z +cmd -z -cmd",                 { 36 },     { 36 } },
        { "+z +cmd ~z -cmd",                 { 36 },     { 36 } },         // the modifier's release ends it
        { "+z +alt ~z -alt",                 { 36 },     { 36 } },
        { "+z +cmd !z -cmd +z -z",           { 36, 36 }, { 36, 36 } },     // the next press of the key ends it
        { "+z +cmd !z ~cmd +z -z",           { 36, 36 }, { 36, 36 } },
        { "+z +cmd !z -cmd blur",            { 36 },     { 36 } },         // or the focus going
        { "+z +cmd s z -cmd z -z",           { 36, 36 }, { 36, 36 } },
    };

    for (const auto& c : scripts)
    {
        SCOPED_TRACE (c.script);
        synth->clearLog();
        keysDown.clear();
        makePlayer (KeyPlayClass::mainWindowMode);

        run (c.script);
        const auto tally = NoteTally::of (*synth);

        EXPECT_EQ (tally.ons, c.ons);
        EXPECT_EQ (tally.offs, c.offs);
        EXPECT_TRUE (tally.sounding.empty());
        EXPECT_FALSE (player != nullptr && player->isHoldingNotes());
    }
}

TEST_F (KeyPlayTest, AKeyWithCommandControlOrAltIsNeitherPlayedNorUsed)
{
    // cmd with shift is included, so shift held together with another modifier still blocks the
    // key.
    const int flags[] = { juce::ModifierKeys::commandModifier, juce::ModifierKeys::ctrlModifier,
                          juce::ModifierKeys::altModifier,
                          juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier };

    for (auto flag : flags)
    {
        for (const auto& name : juce::StringArray { "z", "S", "m", "space", "i", "u", "o", "p", "3", "F7", "left" })
        {
            SCOPED_TRACE (name + " with modifiers " + juce::String (flag));
            makePlayer (KeyPlayClass::mainWindowMode);
            // The event list is emptied first, so any command the key posted would show up.
            engine().eventList.takeAll();
            synth->clearLog();

            auto code = keyCodeOf (name);

            if (name == "left")
                code = juce::KeyPress::leftKey;

            // Returning false leaves the key to the host. The checks after the wait show it also
            // sent nothing, posted nothing, set no status and changed neither velocity 100 nor
            // base note 36.
            EXPECT_FALSE (player->keyPressed (juce::KeyPress (code, juce::ModifierKeys (flag), 0)));
            ASSERT_TRUE (synth->waitUntilIdle());

            EXPECT_TRUE (synth->getReceivedMessages().empty());
            EXPECT_TRUE (engine().eventList.takeAll().isEmpty());
            EXPECT_TRUE (player->getStatusText().isEmpty());
            EXPECT_EQ (player->getVelocity(), 100);
            EXPECT_EQ (player->getBaseNote(), 36);
        }
    }

    // Shift alone still plays: letter keys count regardless of case.
    EXPECT_TRUE (player->keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::shiftModifier, 0)));
    // The last player made in the loop now holds the shifted Z as a note.
    EXPECT_TRUE (player->isHoldingNotes());
}

TEST_F (KeyPlayTest, NotesUseTheChannelAndThePlayersOwnVelocity)
{
    engine().setMidiChannel (5);
    // Worked: "i i" raises the velocity from 100 to 110 at 5 per press, so d plays 39 at 110. Then
    // "u u u" lowers it to 95, so c plays 40 at 95.
    engine().keyVelocity = 20;   // the on-screen keyboard's setting, not the player's

    run ("i i +d -d u u u +c -c");

    const auto messages = synth->getReceivedMessages();
    std::vector<std::pair<int, int>> noteOns;

    for (const auto& m : messages)
    {
        if (m.isNoteOnOrOff())
        {
            EXPECT_EQ (m.getChannel(), 5);
        }

        if (m.isNoteOn())
            noteOns.push_back ({ m.getNoteNumber(), m.getVelocity() });
    }

    EXPECT_EQ (noteOns, (std::vector<std::pair<int, int>> { { 39, 110 }, { 40, 95 } }));
}

TEST_F (KeyPlayTest, NoteOffGoesToTheChannelTheNoteWasPlayedOn)
{
    // z (36) and x (38) start on channel 1. The channel then changes to 9 while they are held, yet
    // both note-offs must still go to channel 1; x's comes from the blur.
    run ("+z +x");
    engine().setMidiChannel (9);
    run ("-z blur");

    std::vector<std::pair<int, int>> offs;

    for (const auto& m : synth->getReceivedMessages())
        if (m.isNoteOff())
            offs.push_back ({ m.getNoteNumber(), m.getChannel() });

    EXPECT_EQ (offs, (std::vector<std::pair<int, int>> { { 36, 1 }, { 38, 1 } }));
}

TEST_F (KeyPlayTest, StatusLineTellsWhatTheKeysDid)
{
    struct Case { const char* script; const char* status; };
    // Worked: velocity stays within 0 to 125 at 5 per step, and the octave within -2 to 8 from a
    // start of 1. So one o shows 0, four o's stop at -2, and nine p's stop at 8.
    const Case cases[] =
    {
        { "+z",                                     "Play Chn: 1 Key: C3 Vel: 100" },
        { "p +m",                                   "Play Chn: 1 Key: B4 Vel: 100" },
        { "i i i i i",                              "Note Velocity: 125" },
        { "i i i i i i",                            "Note Velocity: 125" },   // the limit still shows
        { "u u u u u u u u u u u u u u u u u u u u", "Note Velocity: 0" },
        { "u u u u u u u u u u u u u u u u u u u u u", "Note Velocity: 0" },
        { "o",                                      "Octave 0" },
        { "o o o o",                                "Octave -2" },
        { "p p p p p p p p p",                      "Octave 8" },
        { "space",                                  "All Notes OFF" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        keysDown.clear();
        makePlayer (KeyPlayClass::mainWindowMode);
        run (c.script);
        EXPECT_EQ (player->getStatusText(), juce::String (c.status));
    }

    // The status text clears by itself once the message loop runs long enough.
    EXPECT_TRUE (pumpUntil ([this] { return player->getStatusText().isEmpty(); }, 2000));
}

TEST_F (KeyPlayTest, CommandKeysPostInTheMainWindowOnly)
{
    struct Case { int mode; const char* keys; std::vector<int> commands; };
    const Case cases[] =
    {
        { KeyPlayClass::mainWindowMode, "F7 F9 3 0", { 624, 623, 729, 726 } },
        { KeyPlayClass::libraryMode,    "F7 3 0",    { 624 } },
    };

    for (const auto& c : cases)
    {
        makePlayer (c.mode);
        engine().eventList.takeAll();

        for (const auto& key : juce::StringArray::fromTokens (c.keys, " ", {}))
            EXPECT_TRUE (player->keyPressed (juce::KeyPress (keyCodeOf (key))));

        std::vector<int> commands;

        for (auto word : engine().eventList.takeAll())
            if (CntrEventWord::getType (word) == EventType::command)
                commands.push_back (CntrEventWord::getSecond (word));

        EXPECT_EQ (commands, c.commands) << "mode " << c.mode;
    }

    // The left arrow is taken by the player, while 'q' and return are left unhandled.
    EXPECT_TRUE (player->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (player->keyPressed (juce::KeyPress ('q')));
    EXPECT_FALSE (player->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (KeyPlayTest, MouseGoesToTheListenersInTheParentsCoordinates)
{
    struct Recorder final : KeyPlayListener
    {
        void keyPlayEvent (int, int) override {}
        void keyPlayMouseDown (int x, int y) override  { calls.add ("down " + juce::String (x) + "," + juce::String (y)); }
        void keyPlayMouseUp (int x, int y) override    { calls.add ("up " + juce::String (x) + "," + juce::String (y)); }
        void keyPlayMouseDrag (int x, int y) override  { calls.add ("drag " + juce::String (x) + "," + juce::String (y)); }
        juce::StringArray calls;
    };

    Recorder first, second;
    player->addListener (&first);
    player->addListener (&second);
    // first is added twice yet records each call once, so a repeated addListener does not double
    // the calls.
    player->addListener (&first);
    // With the player at 400, 4, the local point (3, 5) reaches listeners as (403, 9). Drags
    // outside the player, such as (10, -30), become (410, -26).
    player->setBounds (400, 4, 200, 12);

    player->mouseDown (makeMouseEvent (*player, { 3, 5 }));
    player->mouseDrag (makeMouseEvent (*player, { 10, -30 }));
    player->mouseUp (makeMouseEvent (*player, { 10, -31 }));

    const juce::StringArray expected { "down 403,9", "drag 410,-26", "up 410,-27" };
    EXPECT_EQ (first.calls, expected);
    EXPECT_EQ (second.calls, expected);
}
