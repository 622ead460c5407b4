/*
 * Turns program byte indices and raw values into display text and builds the category popup. Name
 * lookups read fixed tables indexed by byte, and getValueText dispatches on a display code to a
 * named list, an offset number or a formatter. Out-of-range input falls back to a marker, an empty
 * string or the plain number instead of failing. All tables are constant, so the text functions
 * share no mutable state. Only createPopupLookAndFeel, createCategoryMenu and chooseCategory build
 * GUI objects, and chooseCategory shows its menu through MenuRunner.
 */
#include "ParDes.h"
#include "MenuRunner.h"

namespace
{
    // Returns list[index] when index lies in 0..size-1, else the fallback text; size comes from
    // the array type, so adding entries to a list widens its accepted range. Example: glideModes
    // has 4 entries, so 3 gives its last entry and 4 or -1 give the fallback.
    template <size_t size>
    juce::String listEntry (const char* const (&list)[size], int index, const char* outside)
    {
        return juce::isPositiveAndBelow (index, (int) size) ? juce::String (list[index]) : juce::String (outside);
    }

    // Fallback for values beyond a named list; getModDestinationName uses an empty string instead.
    const char* const unlistedValue = "*/*";

    // Long names indexed by program byte 0..108; the trailing number on each row is the index of
    // that row's first entry, and getParameterName relies on the count checked below.
    const char* const longNames[] =
    {
        "OSC1 FREQ", "OSC1 Fine Tune", "OSC1 Shape", "OSC1 Glide", "OSC1 Kbd On/Off", "Sub OSC 1",             //   0
        "OSC2 FREQ", "OSC2 Fine Tune", "OSC2 Shape", "OSC2 Glide", "OSC2 Kbd On/Off", "Sub OSC 2",             //   6
        "Sync Osc 2->1", "Glide Mode", "OSC Slop", "P-Bend Range", "Key Assign", "OSC 1->2 Mix",                //  12
        "Noise Level", "Audio In Volume", "Filter Frequency", "Resonance", "Filter Kbd Amount",                 //  18
        "Filter Audio Mod", "Filter Poles", "Filter Env Amount", "Filter Vel Amount", "Filter Env Delay",       //  23
        "Filter Env Attack", "Filter Env Decay", "Filter Env Sustain", "Filter Env Release",                    //  28
        "VCA Level", "VCA Env Amount", "VCA Vel Amount", "VCA Env Delay", "VCA Env Attack", "VCA Env Decay",    //  32
        "VCA Env Sustain", "VCA Env Release", "Preset Volume",                                                  //  38
        "LFO 1 Freq", "LFO 1 Shape", "LFO 1 Amount", "LFO 1 Mod  Destin", "LFO 1 Key Sync",                     //  41
        "LFO 2 Freq", "LFO 2 Shape", "LFO 2 Amount", "LFO 2 Mod  Destin", "LFO 2 Key Sync",                     //  46
        "LFO 3 Freq", "LFO 3 Shape", "LFO 3 Amount", "LFO 3 Mod  Destin", "LFO 3 Key Sync",                     //  51
        "LFO 4 Freq", "LFO 4 Shape", "LFO 4 Amount", "LFO 4 Mod  Destin", "LFO 4 Key Sync",                     //  56
        "Env 3 Mod Destin", "Env 3 Amount", "Env 3 Vel Amount", "Env 3 Delay", "Env 3 Attack", "Env 3 Decay",   //  61
        "Env 3 Sustain", "Env 3 Release", "Repeat Mode",                                                        //  67
        "Mod 1 Source", "Mod 1 Amount", "Mod 1 Destination", "Mod 2 Source", "Mod 2 Amount",                    //  70
        "Mod 2 Destination", "Mod 3 Source", "Mod 3 Amount", "Mod 3 Destination", "Mod 4 Source",               //  75
        "Mod 4 Amount", "Mod 4 Destination",                                                                    //  80
        "Mod Wheel Amt", "Mod Wheel  Dest", "Pressure Amount", "Pressure  Dest", "Breath Amount",               //  82
        "Breath  Destin", "Velocity Amount", "Velocity Dest", "Foot Cntr Amount", "Foot Cntr Dest",             //  87
        "Play Note", "Play Velocity", "Play Mode", "BMP Tempo", "Clock Divide", "Arp Mode", "Arp On/Off",       //  92
        "Sequencer Trigger", "Sequencer On/Off",                                                                //  99
        "Sequence 1 Dest", "Sequence 2 Dest", "Sequence 3 Dest", "Sequence 4 Dest",                             // 101
        "Knob 1", "Knob 2", "Knob 3", "Knob 4"                                                                  // 105
    };

    // Short names for bytes 0..104 only; there are no Knob entries, so getParameterShortName stops
    // at 104.
    const char* const shortNames[] =
    {
        "OSC1 Freq", "OSC1 Fine Tune", "OSC1 Shape", "OSC1 Glide", "OSC1 Kbd On/Off", "Sub OSC 1",             //   0
        "OSC2 Freq", "OSC2 Fine Tune", "OSC2 Shape", "OSC2 Glide", "OSC2 Kbd On/Off", "Sub OSC 2",             //   6
        "Sync Osc 2->1", "Glide Mode", "OSC Slop", "P-Bend Range", "Key Mode", "OSC 1->2 Mix",                  //  12
        "Noise Level", "Ext In Volume", "Filter Freq", "Resonance", "Flt Kbd Amt",                              //  18
        "Flt Audio Mod", "Flt Poles", "Flt Env Amt", "Flt Vel Amt", "Flt Env Delay",                            //  23
        "Flt Env Attack", "Flt Env Decay", "Flt Env Sustain", "Flt Env Release",                                //  28
        "VCA Level", "VCA Env Amt", "VCA Vel Amt", "VCA Env Delay", "VCA Env Attack", "VCA Env Decay",          //  32
        "VCA Env Sustain", "VCA Env Release", "Program Volume",                                                 //  38
        "LFO 1 Freq", "LFO 1 Shape", "LFO 1 Amount", "LFO 1 Mod Dst", "LFO 1 Key Sync",                         //  41
        "LFO 2 Freq", "LFO 2 Shape", "LFO 2 Amount", "LFO 2 Mod Dst", "LFO 2 Key Sync",                         //  46
        "LFO 3 Freq", "LFO 3 Shape", "LFO 3 Amount", "LFO 3 Mod Dst", "LFO 3 Key Sync",                         //  51
        "LFO 4 Freq", "LFO 4 Shape", "LFO 4 Amount", "LFO 4 Mod Dst", "LFO 4 Key Sync",                         //  56
        "Env 3 Mod Dst", "Env 3 Amt", "Env 3 Vel Amt", "Env 3 Delay", "Env 3 Attack", "Env 3 Decay",            //  61
        "Env 3 Sustain", "Env 3 Release", "Repeat Mode",                                                        //  67
        "Mod 1 Source", "Mod 1 Amount", "Mod 1 Dest", "Mod 2 Source", "Mod 2 Amount",                           //  70
        "Mod 2 Dest", "Mod 3 Source", "Mod 3 Amount", "Mod 3 Dest", "Mod 4 Source",                             //  75
        "Mod 4 Amount", "Mod 4 Dest",                                                                           //  80
        "Mod Wheel Amt", "Mod Wheel Dst", "Pressure Amt", "Pressure Dst", "Breath Amt",                         //  82
        "Breath Dst", "Velocity Amt", "Velocity Dst", "Foot Cntr Amt", "Foot Cntr Dst",                         //  87
        "PushIt Sw Note", "PushIt Sw Vel", "PushIt Sw Mode", "BPM Tempo", "Clock Divide", "Arp Mode",           //  92
        "Arp On/Off", "Seq Trigger", "Seq On/Off",                                                              //  98
        "Seq 1 Dest", "Seq 2 Dest", "Seq 3 Dest", "Seq 4 Dest"                                                  // 101
    };

    // Ties the table sizes to the bounds written into getParameterName (109) and
    // getParameterShortName (105); changing a table without those bounds fails to compile.
    static_assert (sizeof (longNames) / sizeof (longNames[0]) == 109, "long names of bytes 0..108");
    static_assert (sizeof (shortNames) / sizeof (shortNames[0]) == 105, "short names of bytes 0..104");

    const char* const glideModes[] = { "Fixed Rate", "Fixed Rate Auto", "Fixed Time", "Fixed Time Auto" };

    const char* const lfoShapes[] = { "Triangle", "Reverse Sawtooth", "Sawtooth", "Pulse (square)", "Random" };

    const char* const modSources[] =
    {
        "OFF", "Sequence Track 1", "Sequence Track 2", "Sequence Track 3", "Sequence Track 4",
        "LFO 1", "LFO 2", "LFO 3", "LFO 4", "Filter Envelope", "Amp Envelope", "Envelope 3",
        "Pitch Bend", "Mod Wheel", "Pressure", "MIDI Breath", "MIDI Foot", "MIDI Expression",
        "Velocity", "Note Number", "Noise", "Env Follow", "Peak Hold"
    };

    const char* const clockDivides[] =
    {
        "Half Note", "Quarter Note", "8th Note", "8th N 1/2S", "8th N FS", "8th N T", "16th N",
        "16th N 1/2S", "16th N S", "16th N T", "32nd N", "32nd N T", "64th N T"
    };

    const char* const seqTriggers[] = { "Normal", "No Reset", "No Gate", "No G/R", "Key Step", "Audio In" };

    const char* const keyAssigns[] =
    {
        "Low Note ", "Low Note RT", "High Note ", "High Note RT", "Last Note Hit", "Last Note Hit RT"
    };

    const char* const arpModes[] =
    {
        "Up", "Down", "Up/Down", "Assign", "Random", "2 Oct Up", "2 Oct Down", "2 Oct Up/Down",
        "2 Oct Assign", "2 Oct Random", "3 Oct Up", "3 Oct Down", "3 Oct Up/Down", "3 Oct Assign",
        "3 Oct Random"
    };

    const char* const pushItModes[] = { "NORMAL", "TOGGLE" };

    // Values from 151 upward name a tempo-synced LFO rate: 151 gives lfoSyncs[0] and 166 gives
    // lfoSyncs[15]; lower values print as plain numbers.
    constexpr int firstLfoSyncValue = 151;

    const char* const lfoSyncs[] =
    {
        "32 st", "16 st", "8 st", "6 st", "4 st", "3 st", "2 st", "1.5 st", "1 st", "2/3 st",
        "1/2 st", "1/3 st", "1/4 st", "1/6 st", "1/8 st", "1/16 st"
    };

    const char* const modDestinations[] =
    {
        "OFF", "Osc 1 Freq", "Osc 2 Freq", "Osc All Freq", "Osc Mix", "Noise Level",
        "Osc 1 Pulse Width", "Osc 2 Pulse Width", "Osc All PW", "Low Pass", "Resonance",
        "Audio Mod", "VCA Level", "Output Pan", "LFO 1 Freq", "LFO 2 Freq", "LFO 3 Freq",
        "LFO 4 Freq", "LFO All Freq", "LFO 1 Amt", "LFO 2 Amt", "LFO 3 Amt", "LFO 4 Amt",
        "LFO All Amt", "Env 1 Amt", "Env 2 Amt", "Env 3 Amt", "Env All Amounts", "Env 1 Attack",
        "Env 2 Attack", "Env 3 Attack", "Env All Attacks", "Env 1 Decay", "Env 2 Decay",
        "Env 3 Decay", "Env All Decays", "Env 1 Release", "Env 2 Release", "Env 3 Release",
        "Env All Releases", "Mod 1 Amt", "Mod 2 Amt", "Mod 3 Amt", "Mod 4 Amt", "Audio In Vol",
        "Sub Osc 1", "Sub Osc 2"
    };

    // Forty-seven entries give destinations 0..46; any other value yields an empty string through
    // getModDestinationName.
    static_assert (sizeof (modDestinations) / sizeof (modDestinations[0]) == 47, "destinations 0..46");

    const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Maps indices 120..183 to four tracks of 16 steps: 120 gives Seq 1 Step 1, 135 gives Seq 1
    // Step 16, 136 gives Seq 2 Step 1 and 183 gives Seq 4 Step 16.
    juce::String sequencerStepName (int index)
    {
        const int step = index - 120;
        return "Seq " + juce::String (1 + step / 16) + " Step " + juce::String (1 + step % 16);
    }

    // Offsets are taken in 64 bits so that no value, however far out of range, overflows.
    juce::String offsetNumber (int value, int offset)
    {
        return juce::String ((juce::int64) value + offset);
    }

    // Note name plus octave number, twelve notes per octave: 0 gives C0, 61 gives C#5, 127 gives
    // G10.
    juce::String noteName (juce::int64 note)
    {
        // Checked first because a negative note would give a negative remainder and so a negative
        // index into noteNames.
        if (note < 0)
            return {};

        return noteNames[note % 12] + juce::String (note / 12);
    }

    juce::String lfoFrequencyText (int value)
    {
        // Computed in 64 bits, so subtracting 151 cannot overflow for any int. Example: 160 gives
        // index 9, the tenth sync entry; 150 gives -1 and falls through to the plain number.
        const auto syncIndex = (juce::int64) value - firstLfoSyncValue;

        if (syncIndex >= 0 && syncIndex < (juce::int64) (sizeof (lfoSyncs) / sizeof (lfoSyncs[0])))
            return lfoSyncs[syncIndex];

        return juce::String (value);
    }

    // Values 0..3 name fixed shapes; 4 and up are pulse widths counted from 4 and padded to two
    // digits: 4 gives PW 00, 13 gives PW 09, 14 gives PW 10, 103 gives PW 99.
    juce::String oscillatorShapeText (int value)
    {
        static const char* const shapes[] = { "OFF", "SAW", "TRI", "SAW/TRI" };

        // Negative values print as numbers; without this check they would index shapes before its
        // start.
        if (value < 0)
            return juce::String (value);

        if (value < 4)
            return shapes[value];

        const int pulseWidth = value - 4;
        return (pulseWidth < 10 ? "PW 0" : "PW ") + juce::String (pulseWidth);
    }
}

juce::String ParDes::getParameterName (int index)
{
    if (juce::isPositiveAndBelow (index, 109))
        return longNames[index];

    if (index >= 109 && index <= 119)
        return "  Reserved";

    if (index >= 120 && index <= 183)
        return sequencerStepName (index);

    if (index >= 184 && index <= 199)
        return "Name Character " + juce::String (index - 183);

    return {};
}

// Covers fewer bytes than getParameterName: 105..119 and 184 upward, the name characters included,
// return an empty string.
juce::String ParDes::getParameterShortName (int index)
{
    if (juce::isPositiveAndBelow (index, 105))
        return shortNames[index];

    if (index >= 120 && index <= 183)
        return sequencerStepName (index);

    return {};
}

// Codes not listed here, such as 0 and 222 from ParamInfoTable, print the raw value; codes backed
// by a list fall back to the unlisted marker when the value is outside it.
juce::String ParDes::getValueText (int displayCode, int value)
{
    switch (displayCode)
    {
        case 2:     return oscillatorShapeText (value);
        case 11:    return listEntry (glideModes, value, unlistedValue);
        case 37:    return lfoFrequencyText (value);
        case 38:    return listEntry (lfoShapes, value, unlistedValue);
        case 40:    return getModDestinationName (value);
        case 65:    return listEntry (modSources, value, unlistedValue);
        case 92:    return listEntry (clockDivides, value, unlistedValue);
        case 93:    return "Range   " + juce::String (value);
        case 94:    return listEntry (seqTriggers, value, unlistedValue);
        case 96:    return listEntry (keyAssigns, value, unlistedValue);
        case 97:    return listEntry (arpModes, value, unlistedValue);
        // The value is taken as a program byte index and shown by its long name, so values beyond
        // 199 give an empty string.
        case 105:   return getParameterName (value);
        case 111:   return getNoteName (value);
        case 113:   return listEntry (pushItModes, value, unlistedValue);
        case 333:   return value == 0 ? "OFF" : "ON";
        case 444:   return juce::String (value) + " bpm";
        // Centres 0..254 on zero: 0 gives -127, 127 gives 0, 254 gives 127.
        case 555:   return offsetNumber (value, -127);
        // Shifts by two octaves before naming: 0 gives C2, 36 gives C5, 120 gives C12.
        case 777:   return noteName ((juce::int64) value + 24);
        // Centres 0..100 on zero: 0 gives -50, 50 gives 0, 100 gives 50.
        case 888:   return offsetNumber (value, -50);
        // Value 47 lies past the destination list, so it gets its own label here; other values use
        // the normal destination lookup.
        case 4009:  return value == 47 ? "Sequencer 1 Slew" : getModDestinationName (value);
        case 4011:  return value == 47 ? "Sequencer 2 Slew" : getModDestinationName (value);
        default:    return juce::String (value);
    }
}

// Overload that fills a caller's string; it adds nothing beyond the returning version.
void ParDes::getValueText (juce::String& text, int displayCode, int value)
{
    text = getValueText (displayCode, value);
}

juce::String ParDes::getNoteName (int note)
{
    return noteName (note);
}

juce::String ParDes::getModDestinationName (int value)
{
    // Uses an empty fallback instead of the unlisted marker, so unknown destinations show nothing.
    return listEntry (modDestinations, value, "");
}

juce::String ParDes::getCategoryName (int category)
{
    return ProgramCategoryNames::getName (category);
}

std::unique_ptr<juce::LookAndFeel_V2> ParDes::createPopupLookAndFeel()
{
    // A fresh look on each call, owned by the caller; a menu only points to it, which is why
    // chooseCategory keeps it alive across the show.
    auto look = std::make_unique<juce::LookAndFeel_V2>();
    look->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    look->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    look->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
    look->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    look->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    return look;
}

juce::PopupMenu ParDes::createCategoryMenu()
{
    juce::PopupMenu menu;
    const auto names = ProgramCategoryNames::getAllNames();

    // Item ids are category + 1 because PopupMenu reports 0 for a dismissed menu; chooseCategory
    // subtracts the 1 again.
    for (int category = 0; category < names.size(); ++category)
        menu.addItem (category + 1, names[category], true, false);

    return menu;
}

int ParDes::chooseCategory()
{
    // The look must outlive the menu: it is released only after the synchronous show returns.
    const auto look = createPopupLookAndFeel();

    auto menu = createCategoryMenu();
    menu.setLookAndFeel (look.get());

    const int chosen = MenuRunner::show (menu, juce::PopupMenu::Options());
    // A dismissed menu returns 0, which passes the check and becomes -1 through chosen - 1; ids
    // above numCategories or below 0 also give -1. Example: item 1 gives category 0.
    return juce::isPositiveAndNotGreaterThan (chosen, ProgramCategoryNames::numCategories) ? chosen - 1 : -1;
}
