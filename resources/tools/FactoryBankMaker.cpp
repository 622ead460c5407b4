/*
    Writes the factory banks A, B and C (resources/FactoryBankData.bin): the header
    "Rized  Data >", 384 programs of 256 bytes, and the trailer "< Rized  Data".

    The programs are designed here from the parameter ranges, one recipe per category,
    with the details of each sound taken from its name. The output is the same on every
    run and every platform: only integer arithmetic and a fixed-seed generator are used.

    Usage: tavrel_factory_maker [output file]
*/

#include <juce_core/juce_core.h>

#include "model/FactoryBank.h"
#include "model/ParamInfoTable.h"
#include "model/ProgramRecord.h"

#include <cstdio>
#include <vector>

namespace FactoryBankMaker
{

/** A small fixed-seed generator, so that the data does not depend on the library's.
    Draw each number in a statement of its own: compilers evaluate a call's arguments in
    different orders, and the data must not depend on the compiler either.
*/
class Dice
{
public:
    // The seed is scrambled before the first step. The seeds from makePrograms differ by 1 from
    // one program to the next, so after this line their states differ by the multiplier instead.
    // uint32 arithmetic wraps modulo 2^32, which gives the same value on every platform.
    explicit Dice (juce::uint32 seed) : state (seed * 2654435761u + 12345u) {}

    /** A whole number from low to high inclusive. */
    int between (int low, int high)
    {
        // One linear congruential step modulo 2^32. Unsigned overflow is defined in C++, so the
        // sequence does not depend on the compiler.
        state = state * 1664525u + 1013904223u;
        const auto span = (juce::uint32) (high - low + 1);
        // Bits 8..31 of the state are used, reduced modulo the span. Example: between (0, 20)
        // gives (state >> 8) % 21, a value 0..20. Every call in this file passes a low below its
        // high, so the span is at least 2.
        return low + (int) ((state >> 8) % span);
    }

private:
    // The state moves on once per draw, so every result depends on how many draws the same program
    // made before it.
    juce::uint32 state;
};

// Program byte indexes used by the recipes.
enum Byte
{
    // The enumerators are consecutive from 0 in program byte order. Oscillator 1 therefore
    // occupies bytes 0..5 and oscillator 2 the same six offsets at 6..11, the spacing that
    // oscillator() relies on.
    osc1Freq = 0, osc1Fine, osc1Shape, osc1Glide, osc1Kbd, osc1Sub,
    osc2Freq, osc2Fine, osc2Shape, osc2Glide, osc2Kbd, osc2Sub,
    oscSync, glideMode, oscSlop, bendRange, keyAssign, oscMix, noiseLevel, audioInLevel,
    cutoff, resonance, filterKbd, filterAudioMod, filterPoles, filterEnvAmount, filterVelocity,
    filterDelay, filterAttack, filterDecay, filterSustain, filterRelease,
    vcaLevel, vcaEnvAmount, vcaVelocity, vcaDelay, vcaAttack, vcaDecay, vcaSustain, vcaRelease,
    volume,
    // LFO n occupies five bytes from 41 + 5 x (n - 1): 41..45, 46..50, 51..55 and 56..60. lfo()
    // writes frequency, shape, amount, destination and a fifth flag, in that order.
    lfo1Freq = 41,
    // These are bytes 61..69. envelope3() writes all of them except env3Velocity and env3Delay.
    env3Dest = 61, env3Amount, env3Velocity, env3Delay, env3Attack, env3Decay, env3Sustain, env3Release, env3Repeat,
    // Four modulation slots of three bytes each (source, amount, destination) fill bytes 70..81,
    // so wheelAmount starts at 82.
    modSlot1Source = 70,
    // Each controller is an amount byte followed by its destination byte, the pairing that
    // controller() uses.
    wheelAmount = 82, wheelDest, pressureAmount, pressureDest, breathAmount, breathDest,
    velocityAmount, velocityDest, footAmount, footDest,
    pushNote, pushVelocity, pushMode, tempo, clockDivide, arpMode, arpOn, seqTrigger, seqOn,
    seqDest1, seqDest2, seqDest3, seqDest4,
    // Bytes 105..108 hold, for each knob, the index of the program byte it controls.
    knob1 = 105
};

// Values of the shape, LFO-shape, destination and source lists.
enum Shape { off = 0, saw = 1, triangle = 2, sawTriangle = 3, square = 54 };
enum LfoShape { lfoTriangle = 0, lfoRevSaw = 1, lfoSaw = 2, lfoPulse = 3, lfoRandom = 4 };

// Values that are stored into the destination bytes of the LFOs, envelope 3, the modulation slots,
// the controllers and the sequencer.
enum Destination
{
    toNone = 0, toOsc1Freq = 1, toOsc2Freq = 2, toOscFreq = 3, toOscMix = 4, toNoise = 5,
    toOsc1Pw = 6, toOsc2Pw = 7, toOscPw = 8, toCutoff = 9, toResonance = 10, toAudioMod = 11,
    toVca = 12, toPan = 13, toLfo1Freq = 14, toLfo2Freq = 15, toLfo1Amount = 19,
    toLfo2Amount = 20, toEnvAmounts = 27, toEnvAttacks = 31, toEnvDecays = 35,
    toSubOsc1 = 45
};

// Values that are stored into a modulation slot's source byte.
enum Source
{
    fromNone = 0, fromSeq1 = 1, fromLfo1 = 5, fromLfo2 = 6, fromFilterEnv = 9, fromAmpEnv = 10,
    fromEnv3 = 11, fromWheel = 13, fromPressure = 14, fromVelocity = 18, fromNote = 19,
    fromNoise = 20
};

/** One program under construction. Every write is kept inside the byte's range. */
class Voice
{
public:
    // Every program starts from the same base sound, so a recipe sets only what differs; finish()
    // adds the category and the name later.
    Voice (const juce::String& programName, int programCategory)
        : name (programName), category (programCategory)
    {
        setInitialSound();
    }

    void set (int index, int value)
    {
        // Every write goes through the table's minimum and maximum, so recipes may pass plain
        // arithmetic such as cutoff 164 or amount -110 and the stored byte still lies inside the
        // byte's range.
        bytes[(size_t) index] = (juce::uint8) juce::jlimit (table().getMinimum (index), table().getMaximum (index), value);
    }

    int get (int index) const                     { return bytes[(size_t) index]; }
    // add works on the stored value, which is already clamped. Example: cutoff 71 followed by add
    // (cutoff, -22) stores 49 if the range allows it.
    void add (int index, int amount)              { set (index, get (index) + amount); }
    // The test is a case-insensitive substring match, so "Res" also matches "Resonant Tones" and
    // "Sub" matches "Octave Sub". One name can trigger several details.
    bool has (const char* word) const             { return name.containsIgnoreCase (word); }

    /** A bipolar amount: -127..127 around the centre 127. */
    void setAmount (int index, int amount)        { set (index, 127 + amount); }

    void oscillator (int n, int pitch, int shape, int fine = 50, int sub = 0)
    {
        // Any n other than 1 selects oscillator 2. Offsets 3 and 4 (glide and keyboard) are left
        // alone; the recipes set them separately.
        const int base = n == 1 ? osc1Freq : osc2Freq;
        set (base + 0, pitch);
        set (base + 1, fine);
        set (base + 2, shape);
        set (base + 5, sub);
    }

    void filter (int frequency, int reso, int envAmount, int keyAmount = 64, int fourPole = 1)
    {
        set (cutoff, frequency);
        set (resonance, reso);
        // The envelope amount is bipolar around 127, through setAmount: envAmount 30 is stored as
        // 157 and -110 as 17, before the usual clamp.
        setAmount (filterEnvAmount, envAmount);
        set (filterKbd, keyAmount);
        set (filterPoles, fourPole);
    }

    void filterEnvelope (int attack, int decay, int sustain, int release, int delay = 0)
    {
        set (filterDelay, delay);
        set (filterAttack, attack);
        set (filterDecay, decay);
        set (filterSustain, sustain);
        set (filterRelease, release);
    }

    void ampEnvelope (int attack, int decay, int sustain, int release, int delay = 0)
    {
        set (vcaDelay, delay);
        set (vcaAttack, attack);
        set (vcaDecay, decay);
        set (vcaSustain, sustain);
        set (vcaRelease, release);
    }

    void lfo (int n, int frequency, int shape, int amount, int destination, int keySync = 0)
    {
        // n is expected in 1..4. Example: LFO 3 starts at 41 + 10 = 51.
        const int base = lfo1Freq + 5 * (n - 1);
        set (base + 0, frequency);
        set (base + 1, shape);
        set (base + 2, amount);
        set (base + 3, destination);
        set (base + 4, keySync);
    }

    void envelope3 (int destination, int amount, int attack, int decay, int sustain, int release, int repeat = 0)
    {
        set (env3Dest, destination);
        setAmount (env3Amount, amount);
        set (env3Attack, attack);
        set (env3Decay, decay);
        set (env3Sustain, sustain);
        set (env3Release, release);
        set (env3Repeat, repeat);
    }

    void modulation (int slot, int source, int amount, int destination)
    {
        // Example: slot 4 writes bytes 79, 80 and 81, its amount stored around the centre 127.
        const int base = modSlot1Source + 3 * (slot - 1);
        set (base + 0, source);
        setAmount (base + 1, amount);
        set (base + 2, destination);
    }

    void controller (int amountByte, int amount, int destination)
    {
        setAmount (amountByte, amount);
        // amountByte must be one of the controller amount bytes, whose destination byte comes
        // right after it.
        set (amountByte + 1, destination);
    }

    void arpeggiator (int mode, int divide, int bpm)
    {
        // Turning the arpeggiator on also sets the tempo and clock divide, the same bytes the
        // sequencer uses.
        set (arpOn, 1);
        set (arpMode, mode);
        set (clockDivide, divide);
        set (tempo, bpm);
    }

    /** Turns the sequencer on with the given steps for track 1 (and optionally track 2). */
    void sequence (int bpm, int divide, int destination1, const int* steps1,
                   int destination2 = toNone, const int* steps2 = nullptr)
    {
        set (seqOn, 1);
        set (tempo, bpm);
        set (clockDivide, divide);
        set (seqDest1, destination1);
        set (seqDest2, destination2);

        // Only the first 16 steps of each track are written: track 1 at bytes 120..135, track 2 at
        // 136..151. The other steps and seqDest3 and seqDest4 are untouched. Track 2 values go
        // through the 126 maximum of bytes 136..184. With steps2 null, the track 2 bytes keep
        // whatever they held before.
        for (int s = 0; s < 16; ++s)
        {
            set (ProgramRecord::firstStepByte + s, steps1[s]);

            if (steps2 != nullptr)
                set (ProgramRecord::firstStepByte + 16 + s, steps2[s]);
        }
    }

    void knobs (int a, int b, int c, int d)
    {
        // Each value is a program byte index, not a setting. Example: knobs (cutoff, ...) stores
        // 20 for knob 1.
        set (knob1 + 0, a);
        set (knob1 + 1, b);
        set (knob1 + 2, c);
        set (knob1 + 3, d);
    }

    /** The finished record: name and category written, bytes 200..255 zero. */
    std::array<juce::uint8, ProgramRecord::numBytes> finish()
    {
        // The category is written directly, without the clamp; the numbers used in this file are
        // 0..25.
        bytes[ProgramRecord::categoryByte] = (juce::uint8) category;
        // fitName writes the 16 name bytes 184..199 in place; its returned text is not needed
        // here.
        ProgramRecord::fitName (name, bytes.data() + ProgramRecord::nameStart);
        // The record is returned as a copy, so the Voice can go away once the record is stored.
        return bytes;
    }

    const juce::String name;
    const int category;

private:
    static const ParamInfoTable& table()
    {
        // The table is built once, on the first call, by the ParamInfoTable constructor, and every
        // Voice reads the same ranges from it afterwards.
        static const ParamInfoTable shared;
        return shared;
    }

    // A plain, playable starting point: two saws an octave apart, an open 4-pole filter,
    // the mod wheel bringing in vibrato.
    void setInitialSound()
    {
        // Both oscillators start at pitch 24, oscillator 2 at fine 52 against oscillator 1's 50.
        oscillator (1, 24, saw);
        oscillator (2, 24, saw, 52);
        set (osc1Kbd, 1);
        set (osc2Kbd, 1);
        set (oscSlop, 1);
        set (bendRange, 2);
        set (keyAssign, 4);
        set (oscMix, 64);

        filter (110, 0, 30);
        filterEnvelope (0, 60, 60, 40);
        set (filterVelocity, 20);

        set (vcaLevel, 0);
        set (vcaEnvAmount, 127);
        set (vcaVelocity, 40);
        ampEnvelope (0, 60, 110, 35);
        set (volume, 110);

        // Gives all four LFOs a defined state before LFO 1 is set again below: frequencies 76, 82,
        // 88 and 94, amount 0, no destination.
        for (int n = 1; n <= 4; ++n)
            lfo (n, 70 + 6 * n, lfoTriangle, 0, toNone);

        // LFO 1 targets the oscillators' pitch with amount 0. It stays silent until the wheel
        // raises it, because the wheel is routed below to toLfo1Amount.
        lfo (1, 82, lfoTriangle, 0, toOscFreq);
        envelope3 (toNone, 0, 0, 40, 0, 20);

        // Clears all four modulation slots: no source, amount 0 (stored as 127), no destination.
        for (int slot = 1; slot <= 4; ++slot)
            modulation (slot, fromNone, 0, toNone);

        controller (wheelAmount, 60, toLfo1Amount);
        controller (pressureAmount, 30, toCutoff);
        controller (breathAmount, 0, toNone);
        controller (velocityAmount, 0, toNone);
        controller (footAmount, 0, toNone);

        set (pushNote, 60);
        set (pushVelocity, 100);
        set (pushMode, 0);
        set (tempo, 120);
        set (clockDivide, 6);
        set (arpMode, 0);
        set (seqTrigger, 0);

        // The base knobs are byte indexes 20, 21, 25 and 39: cutoff, resonance, filter envelope
        // amount and amp release. Every recipe in getCategories replaces them.
        knobs (cutoff, resonance, filterEnvAmount, vcaRelease);
    }

    std::array<juce::uint8, ProgramRecord::numBytes> bytes {};
};

//==============================================================================
// Details taken from the name, applied after the category's recipe.

void applyNameDetails (Voice& v)
{
    // These details run after the category recipe, so each one overrides what the recipe set. They
    // are checked in this order, and where two touch the same byte the later one wins, as Octave
    // and Fifth do for oscillator 2's pitch.
    if (v.has ("Detune") || v.has ("Fat") || v.has ("Wide") || v.has ("Ensemble"))
    {
        v.set (osc1Fine, 45);
        v.set (osc2Fine, 56);
        v.set (oscSlop, 3);
    }

    if (v.has ("Square"))
    {
        v.set (osc1Shape, square);
        v.set (osc2Shape, square);
    }

    // Shapes 24 and 34, plus LFO 2 at rate 40 and amount 30 on pulse width. "Thin Organ", "Reed
    // Organ" and "Cutting Pulse" all take this branch.
    if (v.has ("Pulse") || v.has ("Thin") || v.has ("Reed"))
    {
        v.set (osc1Shape, 24);
        v.set (osc2Shape, 34);
        v.lfo (2, 40, lfoTriangle, 30, toOscPw);
    }

    // The trailing space in "Tri " limits the match to the word Tri, as in "Tri Bass" and "Warm
    // Tri Lead". Only names containing Flute keep oscillator 2 as a triangle; the others turn it
    // off.
    if (v.has ("Sine") || v.has ("Tri ") || v.has ("Flute") || v.has ("Ocarina") || v.has ("Whistle"))
    {
        v.set (osc1Shape, triangle);
        v.set (osc2Shape, v.has ("Flute") ? triangle : off);
        v.set (resonance, 0);
    }

    if (v.has ("Sync"))
    {
        v.set (oscSync, 1);
        // Uses oscillator 1's pitch as the recipe left it. Example "Sync Bass": makeSync sets
        // pitches 12 and 26, and this line moves oscillator 2 to 24. The third envelope is
        // rewritten as well, replacing the recipe's.
        v.set (osc2Freq, v.get (osc1Freq) + 12);
        v.set (osc2Shape, saw);
        v.set (oscMix, 127);
        v.envelope3 (toOsc2Freq, 70, 0, 70, 0, 40);
    }

    if (v.has ("Octave"))
        v.set (osc2Freq, v.get (osc1Freq) + 12);

    // This runs after Octave, so a name with both words would end 7 above. Example "Fifth Stack":
    // oscillator 1 at 24 puts oscillator 2 at 31.
    if (v.has ("Fifth"))
        v.set (osc2Freq, v.get (osc1Freq) + 7);

    if (v.has ("Glide") || v.has ("Slide") || v.has ("Legato"))
    {
        v.set (osc1Glide, 60);
        v.set (osc2Glide, 62);
        v.set (glideMode, 1);
    }

    if (v.has ("Slow") || v.has ("Swell"))
    {
        v.set (vcaAttack, 80);
        v.set (filterAttack, 85);
        // add rather than set, so the recipe's release is kept and lengthened by 20.
        v.add (vcaRelease, 20);
    }

    if (v.has ("Pluck") || v.has ("Pizzicato") || v.has ("Stab"))
    {
        v.set (vcaAttack, 0);
        v.set (vcaDecay, 50);
        v.set (vcaSustain, 0);
        v.set (vcaRelease, 30);
        v.set (filterDecay, 45);
        v.set (filterSustain, 0);
    }

    // jmax keeps a higher noise level from the recipe and raises a lower one to 55. "Airy
    // Partials" matches through "Air".
    if (v.has ("Noise") || v.has ("Breath") || v.has ("Whisper") || v.has ("Air"))
        v.set (noiseLevel, juce::jmax (v.get (noiseLevel), 55));

    // Rewrites all of LFO 1, so the recipe's rate, shape, amount and destination for it are
    // replaced. "Tremolo Strings" gets the destination toVca.
    if (v.has ("Vibrato") || v.has ("Tremolo"))
        v.lfo (1, 88, lfoTriangle, 14, v.has ("Tremolo") ? toVca : toOscFreq);

    // There is one shift of 22 even if several words match. Example "Dark Pad" (makePad, i 2): its
    // cutoff of 71 becomes 49.
    if (v.has ("Dark") || v.has ("Deep") || v.has ("Mellow") || v.has ("Soft"))
        v.add (cutoff, -22);

    if (v.has ("Bright") || v.has ("Edge") || v.has ("Cutting"))
        v.add (cutoff, 22);

    // Sets the resonance to at least 100. Any name containing these letters counts, so "Resonant
    // Tones" qualifies as well as "Res Arp".
    if (v.has ("Res") || v.has ("Acid") || v.has ("Squelch") || v.has ("Peak"))
        v.set (resonance, juce::jmax (v.get (resonance), 100));

    // Every name containing Sub, such as "Sub Organ" or "Deep Sub", gets sub levels 110 and 60,
    // which replace values like makeSubBass's drawn 100..127.
    if (v.has ("Sub"))
    {
        v.set (osc1Sub, 110);
        v.set (osc2Sub, 60);
    }

    // LFO 3 with its fifth byte set to 1, the same flag that makeMotion sets on its LFOs.
    if (v.has ("Wobble"))
        v.lfo (3, 158, lfoTriangle, 90, toCutoff, 1);
}

//==============================================================================
// One recipe per category. i counts the sounds of the category from 0.

void makeTemplate (Voice& v, int i, Dice&)
{
    // The three templates differ only by i: 0 has oscillator mix 0, 1 has a square oscillator 1,
    // and 2 has a square oscillator 2 at fine 53. No draws are made.
    v.oscillator (1, 24, i == 1 ? square : saw);
    v.oscillator (2, 24, i == 2 ? square : saw, i == 2 ? 53 : 50);
    v.set (oscMix, i == 0 ? 0 : 64);
    v.filter (140, 0, 0);
    v.ampEnvelope (0, 0, 127, 20);
    v.knobs (cutoff, resonance, oscMix, osc2Fine);
}

void makeKeys (Voice& v, int i, Dice& dice)
{
    // Oscillator 1 is a triangle for i 0, 3, 6 and so on; otherwise its shape is 20 + 3i, so i 4
    // gives 32. Oscillator 2's fine cycles 49, 50, 51.
    v.oscillator (1, 24, i % 3 == 0 ? triangle : 20 + 3 * i);
    v.oscillator (2, 36, i % 2 == 0 ? saw : triangle, 50 + (i % 3) - 1);
    v.set (oscMix, 40 + 4 * i);
    // The two draws sit in separate statements, so their order does not depend on the compiler.
    // Swapping the lines would swap the numbers each sound gets for envelope amount and resonance.
    const int envAmount = 45 + dice.between (0, 20);
    const int reso = 10 + dice.between (0, 30);
    v.filter (60 + 4 * i, reso, envAmount, 90);
    v.filterEnvelope (0, 40 + 2 * i, 20, 40);
    v.ampEnvelope (0, 70 + dice.between (0, 20), 0, 45);
    v.set (vcaVelocity, 80);
    v.set (filterVelocity, 60);
    v.controller (velocityAmount, 40, toCutoff);
    v.set (keyAssign, 4);

    // "Funky Clav", "Hard Clavinet" and "Harpsi Pluck" get shapes 12 and 16, resonance 40 and a
    // shorter amp envelope, all set after the base settings.
    if (v.has ("Clav") || v.has ("Harpsi"))
    {
        v.set (osc1Shape, 12);
        v.set (osc2Shape, 16);
        v.set (resonance, 40);
        v.ampEnvelope (0, 45, 0, 15);
    }

    // "Bell Piano", "Glass Keys" and "Toy Piano" get oscillator 2 at pitch 55 and filter audio mod
    // 40.
    if (v.has ("Bell") || v.has ("Glass") || v.has ("Toy"))
    {
        v.set (osc2Freq, 55);
        v.set (osc2Shape, triangle);
        v.set (filterAudioMod, 40);
    }

    v.knobs (cutoff, filterEnvAmount, vcaDecay, oscMix);
}

void makeOrgan (Voice& v, int i, Dice& dice)
{
    // The sub level rises with i, from 40 up to 110 at i 14. Oscillator 2 is 7 higher for i 2, 5,
    // 8, 11 and 14, and takes shape 30 for i 0, 3, 6, 9 and 12.
    v.oscillator (1, 24, i % 2 == 0 ? square : triangle, 50, 40 + 5 * i);
    v.oscillator (2, 36 + (i % 3 == 2 ? 7 : 0), i % 3 == 0 ? 30 : triangle, 50);
    v.set (oscMix, 50 + 3 * i);
    v.filter (100 + 3 * i, 0, 0, 64);
    v.filterEnvelope (0, 0, 127, 10);
    v.ampEnvelope (0, 0, 127, 8 + dice.between (0, 6));
    v.set (vcaVelocity, 0);
    // LFO 1 starts at amount 0, and the wheel, routed to that amount, brings it in.
    v.lfo (1, 95, lfoTriangle, 0, toOscFreq);
    v.controller (wheelAmount, 35, toLfo1Amount);

    if (v.has ("Perc") || v.has ("Click"))
    {
        // "Perc Organ" and "Click Organ" get a third envelope on the VCA; only names with Click
        // add noise 20.
        v.envelope3 (toVca, 50, 0, 25, 0, 10);
        v.set (noiseLevel, v.has ("Click") ? 20 : 0);
    }

    if (v.has ("Rock") || v.has ("Gospel"))
        v.set (filterAudioMod, 30 + 4 * i);

    if (v.has ("Church") || v.has ("Pipe"))
    {
        // "Church Pipe" and "Pipe Flute" move oscillator 2 to 12 and get amp attack 25 and release
        // 60.
        v.set (osc2Freq, 12);
        v.ampEnvelope (25, 0, 127, 60);
    }

    // The fourth knob is byte 43, LFO 1's amount.
    v.knobs (oscMix, cutoff, osc1Sub, lfo1Freq + 2);
}

void makeStrings (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24, saw, 47);
    // i 3, 7 and 11 put oscillator 2 12 higher. The filter's poles value alternates 0 and 1 with
    // i.
    v.oscillator (2, 24 + (i % 4 == 3 ? 12 : 0), saw, 53);
    v.set (oscSlop, 2);
    v.filter (85 + 3 * i, 5, 25, 70, i % 2);
    v.filterEnvelope (40, 60, 90, 60);
    // Release is drawn before attack; the separate statements keep the draws in that order.
    const int release = 60 + dice.between (0, 15);
    const int attack = 45 + dice.between (0, 20);
    v.ampEnvelope (attack, 60, 120, release);
    v.lfo (1, 85, lfoTriangle, 8, toOscFreq);
    v.lfo (2, 30, lfoTriangle, 25, toOscPw);
    v.controller (pressureAmount, 40, toLfo1Amount);

    // "Cello Bow", "Dark Viola" and "Legato Cello" go to pitch 12, "Contrabass Bow" to pitch 0.
    if (v.has ("Cello") || v.has ("Viola") || v.has ("Contrabass"))
    {
        v.set (osc1Freq, v.has ("Contrabass") ? 0 : 12);
        v.set (osc2Freq, v.has ("Contrabass") ? 0 : 12);
    }

    if (v.has ("Violin") || v.has ("Fiddle"))
    {
        // "Solo Violin" and "Fiddle Lead" move to pitch 36 and get a stronger LFO 1, at amount 16.
        v.set (osc1Freq, 36);
        v.set (osc2Freq, 36);
        v.lfo (1, 92, lfoTriangle, 16, toOscFreq);
    }

    v.knobs (vcaAttack, cutoff, vcaRelease, lfo1Freq + 2);
}

void makeSoftLead (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 36, i % 3 == 0 ? triangle : sawTriangle);
    v.oscillator (2, 36, triangle, 51 + (i % 2));
    v.set (oscMix, 30 + 5 * i);
    v.filter (80 + 3 * i, 15 + dice.between (0, 20), 20);
    v.filterEnvelope (10, 60, 80, 50);
    v.ampEnvelope (12, 60, 115, 45);
    // Glide rises with i, from 15 at i 0 to 43 at i 14, the same on both oscillators.
    v.set (osc1Glide, 15 + 2 * i);
    v.set (osc2Glide, 15 + 2 * i);
    v.set (keyAssign, 4);
    v.lfo (1, 84, lfoTriangle, 6, toOscFreq);
    v.knobs (osc1Glide, cutoff, lfo1Freq + 2, vcaAttack);
}

void makeBrightLead (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 36, saw, 49);
    // For i 4, 9 and 14 oscillator 2 sits 12 higher; the audio mod below cycles 0, 10, 20.
    v.oscillator (2, 36 + (i % 5 == 4 ? 12 : 0), i % 2 == 0 ? saw : square, 51 + (i % 3));
    v.filter (125 + 2 * i, 20 + dice.between (0, 25), 40);
    v.filterEnvelope (0, 50, 90, 40);
    v.ampEnvelope (0, 60, 120, 30);
    v.set (keyAssign, 4);
    v.set (filterAudioMod, 10 * (i % 3));

    // "Chiptune Lead" gets shape 29 alone and no slop. The filter is reset to cutoff 164 (clamped
    // to its range), no resonance and the envelope amount at the centre.
    if (v.has ("Chiptune"))
    {
        v.set (osc1Shape, 29);
        v.set (osc2Shape, off);
        v.set (oscSlop, 0);
        v.filter (164, 0, 0);
    }

    if (v.has ("Laser") || v.has ("Zap"))
        v.envelope3 (toOscFreq, 60, 0, 30, 0, 20);

    // "Screamer" and "Buzz Lead" raise the audio mod to 70, above the recipe's 0..20.
    if (v.has ("Scream") || v.has ("Buzz"))
        v.set (filterAudioMod, 70);

    v.knobs (cutoff, resonance, filterAudioMod, osc2Fine);
}

void makeResLead (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 36, i % 2 == 0 ? saw : square);
    v.oscillator (2, 36, saw, 53);
    // The second draw gives resonance 105..125. The cutoff starts low: 55 for i 0, up to 97 for i
    // 14.
    const int envAmount = 60 + dice.between (0, 30);
    const int reso = 105 + dice.between (0, 20);
    v.filter (55 + 3 * i, reso, envAmount);
    v.filterEnvelope (0, 45 + 2 * i, 40, 40);
    v.ampEnvelope (0, 60, 115, 35);
    v.set (keyAssign, 4);

    // "Wah Lead", "Vowel Lead", "Howl Lead" and "Singing Filter" get LFO 2 on the cutoff, at rate
    // 60 + 3i.
    if (v.has ("Wah") || v.has ("Vowel") || v.has ("Howl") || v.has ("Singing"))
        v.lfo (2, 60 + 3 * i, lfoTriangle, 50, toCutoff);

    if (v.has ("Sweep"))
        v.envelope3 (toCutoff, 80, 90, 100, 60, 60);

    v.knobs (cutoff, resonance, filterEnvAmount, filterDecay);
}

void makeSync (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24 + 12 * (i % 2), saw);
    // Example i 2: oscillator 1 at 24 and oscillator 2 at 36 + 0 + 10 = 46.
    v.oscillator (2, 36 + 12 * (i % 2) + (i % 3) * 5, saw);
    v.set (oscSync, 1);
    v.set (oscMix, 127);
    v.filter (115 + dice.between (0, 20), 15, 35);
    v.filterEnvelope (0, 60, 80, 40);
    v.ampEnvelope (0, 60, 115, 35);
    // The third envelope works on oscillator 2's pitch; its amount, decay and sustain all step
    // with i.
    v.envelope3 (toOsc2Freq, 50 + 4 * i, 0, 50 + 3 * i, 10 * (i % 4), 40);

    if (v.has ("LFO") || v.has ("Wobble"))
        v.lfo (2, 70 + 4 * i, lfoTriangle, 60, toOsc2Freq);

    if (v.has ("Mod Wheel"))
        v.controller (wheelAmount, 90, toOsc2Freq);

    if (v.has ("Bass"))
    {
        v.set (osc1Freq, 12);
        v.set (osc2Freq, 26);
    }

    v.knobs (osc2Freq, env3Amount, env3Decay, cutoff);
}

void makeBass (Voice& v, int i, Dice& dice, int brightness, int reso)
{
    // Shared by the three bass categories: brightness shifts the cutoff and the envelope amount,
    // and reso sets the base resonance. Example: brightness 25 and i 0 give cutoff 55 and envelope
    // amount 52, stored as 179.
    v.oscillator (1, 12, i % 3 == 1 ? square : saw, 50, 40);
    v.oscillator (2, 12 + (i % 4 == 2 ? 12 : 0), i % 2 == 0 ? saw : square, 51);
    v.set (keyAssign, 4);
    v.set (oscSlop, 1);
    // makeBass makes three draws in all: resonance, then sustain, then decay. A caller that draws
    // more continues from the fourth number.
    v.filter (30 + brightness + 2 * i, reso + dice.between (0, 15), 40 + brightness / 2, 50);
    const int sustain = 20 + dice.between (0, 30);
    const int decay = 35 + dice.between (0, 30);
    v.filterEnvelope (0, decay, sustain, 25);
    v.ampEnvelope (0, 60, 110, 18);
    v.set (vcaVelocity, 60);
    v.set (filterVelocity, 40);
    v.controller (wheelAmount, 50, toCutoff);
}

void makeSoftBass (Voice& v, int i, Dice& dice)
{
    makeBass (v, i, dice, 25, 5);
    // Oscillator 2 becomes a triangle after makeBass picked saw or square.
    v.set (osc2Shape, triangle);

    // "Fingered Bass", "Upright Bass" and "Jazz Bass" get amp and filter sustain 0.
    if (v.has ("Upright") || v.has ("Fingered") || v.has ("Jazz"))
    {
        v.ampEnvelope (0, 55, 0, 20);
        v.set (filterSustain, 0);
    }

    // "Dub Bass" gets a triangle oscillator 1 with sub level 90.
    if (v.has ("Dub"))
    {
        v.set (osc1Shape, triangle);
        v.set (osc1Sub, 90);
    }

    v.knobs (cutoff, filterEnvAmount, vcaDecay, osc1Sub);
}

void makeBrightBass (Voice& v, int i, Dice& dice)
{
    makeBass (v, i, dice, 55, 15);

    if (v.has ("Slap") || v.has ("Snap") || v.has ("Punch"))
    {
        v.filterEnvelope (0, 25, 10, 20);
        // Replaces makeBass's filter envelope and sets its amount to 90, stored as 217.
        v.setAmount (filterEnvAmount, 90);
    }

    if (v.has ("Growl") || v.has ("Dirty"))
        v.set (filterAudioMod, 60);

    // "Chord Bass" gets oscillator 2 at the constant pitch 19, not one taken from oscillator 1.
    if (v.has ("Chord"))
        v.set (osc2Freq, 19);

    v.knobs (cutoff, filterEnvAmount, filterAudioMod, filterDecay);
}

void makeResBass (Voice& v, int i, Dice& dice)
{
    // The base resonance is 100 plus makeBass's draw of 0..15, and oscillator 2 is then turned
    // off.
    makeBass (v, i, dice, 10, 100);
    v.set (osc2Shape, off);
    // The fourth draw of this program's generator gives an envelope amount of 70..110, stored as
    // 197..237.
    v.setAmount (filterEnvAmount, 70 + dice.between (0, 40));
    v.filterEnvelope (0, 30 + 2 * i, 10, 20);

    // "Acid Bass" and "Slide Acid" get glide on oscillator 1; applyNameDetails later adds glide on
    // both oscillators for "Slide Acid".
    if (v.has ("Acid"))
    {
        v.set (osc1Glide, 30);
        v.set (glideMode, 1);
        v.set (osc1Shape, i % 2 == 0 ? saw : square);
    }

    if (v.has ("Talk") || v.has ("Wah"))
        v.lfo (2, 75, lfoTriangle, 40, toCutoff);

    v.knobs (cutoff, resonance, filterEnvAmount, filterDecay);
}

void makeSubBass (Voice& v, int i, Dice& dice)
{
    // Oscillator 1's shape cycles triangle, square, saw with i, and its sub level is drawn
    // 100..127. Oscillator 2 alternates between pitches 12 and 24.
    v.oscillator (1, 12, i % 3 == 0 ? triangle : (i % 3 == 1 ? square : saw), 50, 100 + dice.between (0, 27));
    v.oscillator (2, 12 + 12 * (i % 2), triangle, 50, 0);
    v.set (oscMix, 20 + 3 * i);
    v.filter (45 + 2 * i, 0, 10, 40);
    v.filterEnvelope (0, 60, 60, 20);
    v.ampEnvelope (0, 70, 120, 20);
    v.set (keyAssign, 4);

    // "808 Sub" and "Sub Thump" get a short pitch envelope and amp sustain 0.
    if (v.has ("808") || v.has ("Thump"))
    {
        v.envelope3 (toOscFreq, 30, 0, 25, 0, 10);
        v.ampEnvelope (0, 85, 0, 50);
    }

    // "Sub Drone" and "Low Rumble" get a slow random LFO 2 on the cutoff and a sustained amp
    // envelope.
    if (v.has ("Drone") || v.has ("Rumble"))
    {
        v.lfo (2, 20, lfoRandom, 20, toCutoff);
        v.ampEnvelope (40, 0, 127, 70);
    }

    v.knobs (osc1Sub, cutoff, oscMix, vcaDecay);
}

void makeBrass (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24 + (i % 3 == 2 ? 12 : 0), saw, 48);
    v.oscillator (2, 24, saw, 53);
    // Filter envelope amount 55..75, then filter attack 15..25: one draw per call, in that order.
    v.filter (60 + 2 * i, 10, 55 + dice.between (0, 20), 70);
    v.filterEnvelope (15 + dice.between (0, 10), 55, 80, 40);
    v.ampEnvelope (8, 50, 115, 35);
    v.set (filterVelocity, 60);
    v.lfo (1, 88, lfoTriangle, 0, toOscFreq);
    v.controller (wheelAmount, 40, toLfo1Amount);

    // "Tuba" and "Trombone" put both oscillators at pitch 12.
    if (v.has ("Tuba") || v.has ("Trombone"))
    {
        v.set (osc1Freq, 12);
        v.set (osc2Freq, 12);
    }

    // "Trumpet", "Muted Trumpet", "Fanfare" and "Sax Lead" get pitch 36 and shape 40 on oscillator
    // 2; "Muted Trumpet" then also takes the Muted change below.
    if (v.has ("Trumpet") || v.has ("Sax") || v.has ("Fanfare"))
    {
        v.set (osc1Freq, 36);
        v.set (osc2Freq, 36);
        v.set (osc2Shape, 40);
    }

    if (v.has ("Muted") || v.has ("Horn"))
    {
        // add, so the cutoff drops 15 from the recipe's 60 + 2i. Example "French Horn" (i 5): 70
        // becomes 55.
        v.add (cutoff, -15);
        v.set (osc2Shape, triangle);
    }

    v.knobs (filterAttack, filterEnvAmount, cutoff, vcaRelease);
}

void makeInstrument (Voice& v, int i, Dice& dice)
{
    // Base settings that a matching row below overwrites.
    v.oscillator (1, 36, triangle);
    v.oscillator (2, 36, off);
    v.filter (95, 0, 30, 80);
    v.ampEnvelope (6, 60, 110, 30);
    v.lfo (1, 86, lfoTriangle, 5, toOscFreq);

    // Each row holds the word to find, the two shapes, oscillator 2's pitch, the cutoff, the
    // resonance, the amp envelope's attack, decay, sustain and release, and the noise level.
    struct Detail { const char* word; int shape1, shape2, pitch2, cutoffValue, reso, attack, decay, sustain, release, noise; };
    const Detail details[] =
    {
        { "Clarinet",   30, off,  36, 80,  10, 10, 60, 110, 25, 10 },
        { "Oboe",       14, 20,   36, 95,  30, 8,  60, 110, 20, 8 },
        { "Bassoon",    24, off,  36, 70,  20, 10, 60, 110, 25, 5 },
        { "Flute",      triangle, off, 36, 90, 0, 18, 60, 115, 30, 35 },
        { "Harmonica",  20, 25,   36, 110, 25, 5,  60, 110, 20, 15 },
        { "Accordion",  18, 22,   36, 105, 10, 12, 60, 120, 25, 0 },
        { "Guitar",     saw, square, 48, 85, 20, 0, 60, 0, 30, 0 },
        { "Harp",       triangle, saw, 48, 75, 0, 0, 80, 0, 60, 0 },
        { "Marimba",    triangle, triangle, 60, 70, 30, 0, 40, 0, 30, 0 },
        { "Kalimba",    triangle, off, 55, 90, 20, 0, 45, 0, 35, 0 },
        { "Steel",      triangle, square, 55, 100, 30, 0, 60, 0, 40, 0 },
        { "Sitar",      12, saw,  43, 120, 60, 0, 100, 40, 60, 0 },
        { "Banjo",      10, saw,  48, 120, 30, 0, 35, 0, 20, 0 },
        { "Bagpipe",    20, saw,  31, 110, 20, 5, 60, 127, 15, 0 },
        { "Didgeridoo", saw, off, 36, 40,  90, 10, 60, 127, 30, 10 },
    };

    // Every row whose word the name contains is applied, in table order, so a name matching two
    // words keeps the later row. A draw is made only for a matching row, so the number of draws
    // depends on the name.
    for (const auto& d : details)
    {
        if (! v.has (d.word))
            continue;

        v.set (osc1Shape, d.shape1);
        v.set (osc2Shape, d.shape2);
        v.set (osc2Freq, d.pitch2);
        v.set (oscMix, d.shape2 == off ? 0 : 50);
        v.filter (d.cutoffValue, d.reso, 20 + dice.between (0, 20), 80);
        v.ampEnvelope (d.attack, d.decay, d.sustain, d.release);
        v.set (noiseLevel, d.noise);
    }

    if (v.has ("Didgeridoo") || v.has ("Bassoon"))
    {
        v.set (osc1Freq, 12);
        v.set (osc2Freq, 12);
    }

    if (v.has ("Didgeridoo"))
        v.lfo (2, 45, lfoTriangle, 50, toCutoff);

    // "Sitar Drone" (i 11) and "Bagpipe" (i 13) get osc2Kbd 0 and oscillator 2 at 12 + i, that is
    // 23 and 25.
    if (v.has ("Sitar") || v.has ("Bagpipe"))
    {
        v.set (osc2Kbd, 0);
        v.set (osc2Freq, 12 + i);
    }

    // Every instrument gets the breath controller on the VCA, after the rows.
    v.controller (breathAmount, 80, toVca);
    v.knobs (cutoff, vcaAttack, vcaDecay, noiseLevel);
}

void makeEvolution (Voice& v, int i, Dice& dice)
{
    // The shape alternates saw and 30. Oscillator 2 is 7 above for i 1, 4, 7, 10 and 13, and 12
    // above otherwise.
    v.oscillator (1, 24, i % 2 == 0 ? saw : 30);
    v.oscillator (2, 24 + (i % 3 == 1 ? 7 : 12), i % 3 == 0 ? triangle : saw, 52);
    v.filter (40 + 3 * i, 40 + dice.between (0, 40), 50);
    v.filterEnvelope (110, 120, 80, 110);
    v.ampEnvelope (90 + dice.between (0, 20), 100, 120, 100);
    // Slow LFOs: LFO 1 at rate 8 + 2i on the cutoff, LFO 2 at 5 + i on pulse width, and a random
    // LFO 3 at 12 + i on the oscillator mix. Only LFO 1's amount is drawn.
    v.lfo (1, 8 + 2 * i, lfoTriangle, 40 + dice.between (0, 30), toCutoff);
    v.lfo (2, 5 + i, lfoTriangle, 45, toOscPw);
    v.lfo (3, 12 + i, lfoRandom, 20, toOscMix);
    // The third envelope works on the oscillator mix, with long stages: attack 120, decay 120,
    // release 110.
    v.envelope3 (toOscMix, 60, 120, 120, 40, 110);
    v.set (vcaVelocity, 0);
    v.knobs (lfo1Freq, lfo1Freq + 2, cutoff, vcaAttack);
}

void makeMotion (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24, i % 2 == 0 ? saw : square);
    v.oscillator (2, 24, saw, 53);
    v.filter (60 + 3 * i, 50 + dice.between (0, 40), 30);
    v.ampEnvelope (0, 60, 120, 30);
    // The tempo rises with i, from 100 at i 0 to 170 at i 14.
    v.set (tempo, 100 + 5 * i);

    // Example: i 3 gives 158, and i 6 goes back to 155 because of i % 6.
    const int syncedRate = 151 + 4 + (i % 6);    // 4 st .. 1/2 st
    // The destination cycles cutoff, VCA, pulse width with i; the shape alternates pulse and saw,
    // and the amount is drawn 80..120.
    const int destination = (i % 3 == 0) ? toCutoff : (i % 3 == 1 ? toVca : toOscPw);
    v.lfo (1, syncedRate, i % 2 == 0 ? lfoPulse : lfoSaw, 80 + dice.between (0, 40), destination, 1);

    // "Pan Motion" gets LFO 2 at rate 157, amount 127, on the pan.
    if (v.has ("Pan"))
        v.lfo (2, 157, lfoTriangle, 127, toPan, 1);

    if (v.has ("Stepped") || v.has ("Stutter"))
        v.lfo (2, 160, lfoRandom, 70, toCutoff, 1);

    // Overwrites LFO 1 from above: "Rhythm Gate", "Trance Gate", "Throb" and "Helicopter" get a
    // pulse at rate 162 with full amount on the VCA.
    if (v.has ("Helicopter") || v.has ("Throb") || v.has ("Gate"))
        v.lfo (1, 162, lfoPulse, 127, toVca, 1);

    // "Ping Motion" and "Ripple" get a third envelope on the cutoff with its repeat byte set to 1.
    if (v.has ("Ping") || v.has ("Ripple"))
        v.envelope3 (toCutoff, 80, 0, 25, 0, 10, 1);

    if (v.has ("Bass"))
    {
        v.set (osc1Freq, 12);
        v.set (osc2Freq, 12);
    }

    v.knobs (lfo1Freq, lfo1Freq + 2, cutoff, tempo);
}

void makeSynth (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24, (i % 4 == 1) ? square : saw, 49);
    // Oscillator 2 takes shape 34 for i 2, 5, 8, 11 and 14, sits 12 higher for i 3, 8 and 13, and
    // has fine 51..54 by i % 4.
    v.oscillator (2, 24 + (i % 5 == 3 ? 12 : 0), (i % 3 == 2) ? 34 : saw, 51 + (i % 4));
    const int envAmount = 40 + dice.between (0, 20);
    const int reso = 20 + dice.between (0, 30);
    v.filter (80 + 3 * i, reso, envAmount);
    v.filterEnvelope (0, 55 + i, 60, 45);
    // Amp attack is 0 for i 0, 3, 6, 9 and 12, and 10 otherwise.
    v.ampEnvelope (i % 3 == 0 ? 0 : 10, 60, 110, 45);

    // "Hollow Synth" gets a square and a triangle, with oscillator 2 at 36.
    if (v.has ("Hollow"))
    {
        v.set (osc1Shape, square);
        v.set (osc2Shape, triangle);
        v.set (osc2Freq, 36);
    }

    // "Digital Synth" gets audio mod 60 and oscillator 2 at 43.
    if (v.has ("Digital"))
    {
        v.set (filterAudioMod, 60);
        v.set (osc2Freq, 43);
    }

    if (v.has ("Retro") || v.has ("Poly"))
        v.lfo (2, 35, lfoTriangle, 30, toOscPw);

    v.knobs (cutoff, resonance, filterEnvAmount, osc2Fine);
}

void makeVox (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24 + 12 * (i % 2), saw);
    v.oscillator (2, 24 + 12 * (i % 2), 30, 52);
    // The last argument 0 gives every voice the poles value 0; the resonance is drawn high,
    // 90..110.
    v.filter (50 + 2 * i, 90 + dice.between (0, 20), 20, 70, 0);
    v.filterEnvelope (30, 70, 70, 50);
    v.ampEnvelope (25, 60, 115, 50);
    v.set (noiseLevel, 10);
    v.lfo (1, 86, lfoTriangle, 10, toOscFreq);

    // Vowels: a slow LFO or envelope moving a 2-pole resonance like a mouth.
    v.lfo (2, 30 + 4 * i, lfoTriangle, 35 + dice.between (0, 20), toCutoff);

    // "Talk Box", "Yah Lead" and "Wow Voice" add a third envelope on the cutoff on top of LFO 2.
    if (v.has ("Talk") || v.has ("Yah") || v.has ("Wow"))
        v.envelope3 (toCutoff, 70, 20, 50, 20, 30);

    // "Vocoder Lead" and "Robot Voice" get a square oscillator 1, audio mod 50 and no slop.
    if (v.has ("Robot") || v.has ("Vocoder"))
    {
        v.set (osc1Shape, square);
        v.set (filterAudioMod, 50);
        v.set (oscSlop, 0);
    }

    // "Choir Ooh", "Chant", "Hum" and "Breathy Choir" get a triangle and amp attack 60. "Breathy
    // Choir" also gets noise from applyNameDetails through "Breath".
    if (v.has ("Choir") || v.has ("Chant") || v.has ("Hum"))
    {
        v.set (osc1Shape, triangle);
        v.ampEnvelope (60, 60, 120, 70);
    }

    v.controller (wheelAmount, 70, toCutoff);
    v.knobs (cutoff, resonance, lfo1Freq + 5, vcaAttack);
}

void makeBells (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 36, triangle);
    // Oscillator 2 starts 19 above oscillator 1 and climbs 5 with i % 4: 55, 60, 65, 70.
    v.oscillator (2, 36 + 19 + (i % 4) * 5, triangle, 50 + (i % 3));
    v.set (oscSync, 0);
    v.filter (120, 20, 20, 100);
    v.set (filterAudioMod, 60 + 3 * i);     // oscillator 2 into the filter gives the inharmonic ring
    v.filterEnvelope (0, 70, 40, 70);
    v.ampEnvelope (0, 95 + dice.between (0, 20), 0, 90);
    v.set (vcaVelocity, 70);

    if (v.has ("Cowbell") || v.has ("Hand"))
    {
        v.set (osc1Shape, square);
        v.set (osc2Shape, square);
        v.ampEnvelope (0, 55, 0, 40);
    }

    // "Tubular Bell", "Church Bell" and "Dark Bell" put the oscillators at 24 and 51.
    if (v.has ("Church") || v.has ("Tubular") || v.has ("Dark"))
    {
        v.set (osc1Freq, 24);
        v.set (osc2Freq, 24 + 27);
    }

    // "Music Box", "Celesta" and "Ice Bell" put the oscillators at 48 and 72.
    if (v.has ("Music Box") || v.has ("Celesta") || v.has ("Ice"))
    {
        v.set (osc1Freq, 48);
        v.set (osc2Freq, 72);
    }

    // "Bell Pad" gets a slow, sustaining amp envelope instead of the struck one.
    if (v.has ("Pad"))
        v.ampEnvelope (40, 100, 90, 100);

    v.knobs (filterAudioMod, osc2Freq, vcaDecay, cutoff);
}

void makeHarmonics (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24, i % 2 == 0 ? saw : 30);
    v.oscillator (2, 36 + 7 * (i % 3), triangle);
    // Resonance 118..127 with key tracking 110.
    v.filter (40 + 2 * i, 118 + dice.between (0, 9), 40, 110);
    v.filterEnvelope (20, 80, 60, 60);
    v.ampEnvelope (10, 70, 110, 60);

    // A high resonance swept over the harmonic series picks out one partial at a time.
    v.lfo (2, 20 + 3 * i, i % 2 == 0 ? lfoTriangle : lfoRandom, 45 + dice.between (0, 30), toCutoff);

    // "Harmonic Drone" and "Partial Drift" replace the amp envelope and LFO 2 with a slower sweep.
    if (v.has ("Drone") || v.has ("Drift"))
    {
        v.ampEnvelope (60, 0, 127, 90);
        v.lfo (2, 8, lfoTriangle, 70, toCutoff);
    }

    v.knobs (cutoff, resonance, lfo1Freq + 5, lfo1Freq + 7);
}

void makeSequence (Voice& v, int i, Dice& dice)
{
    // Four 16-step pitch patterns, which sequence() writes to track 1.
    static const int patterns[4][16] =
    {
        { 0, 0, 24, 0, 14, 0, 24, 20, 0, 0, 24, 0, 28, 24, 14, 10 },
        { 0, 12, 24, 12, 0, 12, 28, 24, 0, 12, 24, 12, 6, 18, 30, 18 },
        { 0, 6, 14, 20, 24, 20, 14, 6, 0, 6, 14, 28, 24, 14, 10, 6 },
        { 0, 24, 0, 24, 0, 20, 0, 20, 0, 14, 0, 14, 0, 28, 24, 20 },
    };

    int pitch[16], filterSteps[16];
    for (int s = 0; s < 16; ++s)
    {
        // Each program rotates its pattern by i steps, and i 4..7 add 6. Example i 5: pattern 1
        // read from step 5, so step 0 is 12 + 6 = 18.
        pitch[s] = patterns[i % 4][(s + i) % 16] + (i / 4 == 1 ? 6 : 0);
        // Filter steps span 30..109: a spread that depends on s and i, plus one draw per step, 16
        // draws before any other. Example s 2, i 1: (74 + 11) % 70 = 15, so 45 plus 0..10.
        filterSteps[s] = 30 + ((s * 37 + i * 11) % 70) + dice.between (0, 10);
    }

    v.oscillator (1, 12 + 12 * (i % 2), i % 3 == 0 ? square : saw);
    v.oscillator (2, 12 + 12 * (i % 2), saw, 52);
    v.filter (40 + 2 * i, 60 + dice.between (0, 40), 70);
    v.filterEnvelope (0, 30 + i, 10, 20);
    v.ampEnvelope (0, 50, 60, 20);
    // Track 1 drives oscillator pitch and track 2 the cutoff, at tempo 100 + 4i and clock divide
    // 6.
    v.sequence (100 + 4 * i, 6, toOscFreq, pitch, toCutoff, filterSteps);
    // seqTrigger is 1 for i 2, 5, 8, 11 and 14.
    v.set (seqTrigger, i % 3 == 2 ? 1 : 0);

    // "Drone Seq" and "Slow Seq" get clock divide 2 and a longer amp envelope.
    if (v.has ("Slow") || v.has ("Drone"))
    {
        v.set (clockDivide, 2);
        v.ampEnvelope (10, 60, 110, 60);
    }

    v.knobs (tempo, cutoff, resonance, filterEnvAmount);
}

void makePercussion (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 12, triangle);
    v.oscillator (2, 24, off);
    v.set (osc1Kbd, 1);
    v.set (keyAssign, 4);
    v.filter (90, 20, 20, 64);
    v.filterEnvelope (0, 25, 0, 20);
    v.ampEnvelope (0, 30 + dice.between (0, 10), 0, 25);
    v.envelope3 (toOscFreq, 40, 0, 20, 0, 15);
    v.set (vcaVelocity, 90);
    // pushNote 36 + i: 36 for "Kick Drum" up to 51 for "Tabla" (i 15).
    v.set (pushNote, 36 + i);

    // Each row holds the word, oscillator 1's pitch, the noise level, the cutoff, the resonance,
    // the amp decay (the release is half of it) and the third envelope's pitch sweep amount.
    struct Detail { const char* word; int pitch, noise, cutoffValue, reso, decay, sweep; };
    const Detail details[] =
    {
        { "Kick",   0,  0,   40,  10, 45, 60 },
        { "Snare",  24, 90,  110, 0,  35, 20 },
        { "Closed", 48, 127, 150, 0,  12, 0 },
        { "Open",   48, 127, 150, 0,  55, 0 },
        { "Tom Low",12, 10,  70,  20, 50, 35 },
        { "Tom High",24, 10, 80,  20, 45, 35 },
        { "Clap",   36, 110, 120, 30, 30, 0 },
        { "Rim",    48, 40,  120, 50, 10, 30 },
        { "Conga",  28, 0,   80,  40, 35, 20 },
        { "Bongo",  40, 0,   90,  40, 25, 20 },
        { "Claves", 62, 0,   130, 60, 12, 0 },
        { "Shaker", 48, 127, 140, 0,  25, 0 },
        { "Zap",    36, 0,   120, 60, 25, 110 },
        { "Wood",   58, 0,   110, 70, 15, 10 },
        { "Timpani",12, 5,   60,  30, 80, 15 },
        { "Tabla",  30, 0,   85,  60, 40, -30 },
    };

    // Every matching row is applied, in table order. No draws happen here, so the only draw is the
    // amp decay above.
    for (const auto& d : details)
    {
        if (! v.has (d.word))
            continue;

        v.set (osc1Freq, d.pitch);
        // Noise above 100 turns oscillator 1 off, so Closed, Open, Clap and Shaker are noise
        // alone. Example Kick: release 45 / 2 = 22; Tabla's sweep of -30 is stored as 97.
        v.set (osc1Shape, d.noise > 100 ? off : triangle);
        v.set (noiseLevel, d.noise);
        v.filter (d.cutoffValue, d.reso, 30, 64);
        v.ampEnvelope (0, d.decay, 0, d.decay / 2);
        v.envelope3 (toOscFreq, d.sweep, 0, 15, 0, 10);
    }

    v.knobs (osc1Freq, vcaDecay, env3Amount, noiseLevel);
}

void makeNoise (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24, off);
    v.oscillator (2, 24, off);
    // Noise level 100..127 with both oscillators off; the filter resonance and LFO 1's amount are
    // the other two draws.
    v.set (noiseLevel, 100 + dice.between (0, 27));
    // Key tracking 20; the poles value alternates 0 and 1 with i.
    v.filter (50 + 4 * i, 30 + dice.between (0, 60), 20, 20, i % 2);
    v.filterEnvelope (30, 80, 70, 60);
    v.ampEnvelope (20 + 3 * i, 80, 115, 60);
    v.lfo (1, 10 + 3 * i, i % 3 == 0 ? lfoRandom : lfoTriangle, 40 + dice.between (0, 40), toCutoff);

    // "Ocean Waves" and "Surf" get LFO 2 at rate 6 on the VCA.
    if (v.has ("Wave") || v.has ("Surf") || v.has ("Ocean"))
        v.lfo (2, 6, lfoTriangle, 90, toVca);

    // "Crackle" and "Noise Burst" get a short amp envelope and a fast random LFO 2 on the VCA.
    if (v.has ("Burst") || v.has ("Crackle"))
    {
        v.ampEnvelope (0, 35, 0, 20);
        v.lfo (2, 140, lfoRandom, 100, toVca);
    }

    if (v.has ("Sweep") || v.has ("Jet"))
        v.envelope3 (toCutoff, 90, 100, 110, 30, 90);

    // "Storm" and "Engine Rumble" add a saw at pitch 0, mixed in at 20.
    if (v.has ("Engine") || v.has ("Rumble") || v.has ("Storm"))
    {
        v.set (osc1Shape, saw);
        v.set (osc1Freq, 0);
        v.set (oscMix, 20);
    }

    v.knobs (cutoff, resonance, lfo1Freq, lfo1Freq + 2);
}

void makeSoundFx (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 36, i % 2 == 0 ? saw : square);
    v.oscillator (2, 43, triangle, 50);
    v.filter (110, 40 + dice.between (0, 40), 30);
    v.ampEnvelope (0, 80, 60, 70);
    // The pitch envelope's sign alternates: i 0 gives +60 (stored as 187) and i 1 gives -63
    // (stored as 64). The repeat byte is 1 for i 1, 5, 9 and 13.
    v.envelope3 (toOscFreq, (i % 2 == 0 ? 1 : -1) * (60 + 3 * i), 0, 60 + 2 * i, 0, 50, i % 4 == 1 ? 1 : 0);
    v.lfo (1, 100 + 2 * i, i % 3 == 0 ? lfoRandom : lfoTriangle, 40 + dice.between (0, 50), toOscFreq);
    v.set (filterAudioMod, 20 * (i % 4));

    // "Siren" and "Alarm" get a new LFO 1 at rate 40 and amount 110. The third envelope's
    // destination is turned off, while its other bytes stay.
    if (v.has ("Siren") || v.has ("Alarm"))
    {
        v.lfo (1, 40, lfoTriangle, 110, toOscFreq);
        v.set (env3Dest, toNone);
    }

    // "Explosion" and "Thunder" get full noise with oscillator 1 off.
    if (v.has ("Explosion") || v.has ("Thunder"))
    {
        v.set (noiseLevel, 127);
        v.set (osc1Shape, off);
        v.set (osc1Freq, 0);
        v.ampEnvelope (0, 110, 0, 100);
    }

    if (v.has ("Drip") || v.has ("Bird"))
    {
        v.envelope3 (toOscFreq, 90, 0, 12, 0, 10);
        v.ampEnvelope (0, 25, 0, 15);
    }

    // "Power Down" gets amount -110, stored as 17, with a long decay of 110.
    if (v.has ("Power Down"))
        v.envelope3 (toOscFreq, -110, 0, 110, 0, 60);

    v.knobs (env3Amount, env3Decay, lfo1Freq, lfo1Freq + 2);
}

void makePad (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24, i % 3 == 2 ? 30 : saw, 46);
    v.oscillator (2, 24 + (i % 4 == 3 ? 12 : 0), i % 2 == 0 ? saw : triangle, 54);
    v.set (oscSlop, 3);
    // Cutoff 65 + 3i with key tracking 60. The resonance is the first draw, then the release, then
    // the attack.
    v.filter (65 + 3 * i, 15 + dice.between (0, 30), 30, 60);
    v.filterEnvelope (70, 90, 90, 90);
    const int release = 85 + dice.between (0, 20);
    const int attack = 70 + dice.between (0, 20);
    v.ampEnvelope (attack, 80, 120, release);
    v.lfo (2, 20 + i, lfoTriangle, 25, toOscPw);
    v.lfo (3, 12 + i, lfoTriangle, 20, toCutoff);
    v.set (vcaVelocity, 10);

    // "Space Pad", "Ambient Pad" and "Dream Pad" get LFO 4 on the pan, and their drawn release is
    // lengthened by 15.
    if (v.has ("Space") || v.has ("Ambient") || v.has ("Dream"))
    {
        v.lfo (4, 9, lfoTriangle, 60, toPan);
        v.add (vcaRelease, 15);
    }

    // "Sweep Pad" and "Rising Pad" get a slow third envelope on the cutoff.
    if (v.has ("Rising") || v.has ("Sweep"))
        v.envelope3 (toCutoff, 80, 115, 100, 110, 90);

    // "Glass Pad" and "Choir Pad" get resonance 70 and a triangle oscillator 2.
    if (v.has ("Choir") || v.has ("Glass"))
    {
        v.set (resonance, 70);
        v.set (osc2Shape, triangle);
    }

    // Knob 4 is byte 53, LFO 3's amount.
    v.knobs (cutoff, vcaAttack, vcaRelease, lfo1Freq + 12);
}

void makeArpeggiator (Voice& v, int i, Dice& dice)
{
    v.oscillator (1, 24 + 12 * (i % 2), i % 3 == 1 ? square : saw);
    v.oscillator (2, 36, i % 3 == 2 ? triangle : saw, 52);
    v.filter (70 + 3 * i, 40 + dice.between (0, 40), 60);
    v.filterEnvelope (0, 30 + 2 * i, 10, 25);
    v.ampEnvelope (0, 45, 40, 25);

    // The mode starts at i % 5, and the checks below run in order with the last match winning. "Up
    // Down Arp" first matches Down (1), then Up Down (2).
    int mode = i % 5;

    if (v.has ("Down"))
        mode = 1;

    if (v.has ("Up Down"))
        mode = 2;

    if (v.has ("Random"))
        mode = 4;

    if (v.has ("Two Octave"))
        mode = 7;

    if (v.has ("Three Oct"))
        mode = 12;

    // Clock divide is 10 for Fast, 2 for Slow and 6 otherwise; the tempo is 96 + 4i.
    const int divide = v.has ("Fast") ? 10 : (v.has ("Slow") ? 2 : 6);
    v.arpeggiator (mode, divide, 96 + 4 * i);

    if (v.has ("Bass"))
    {
        v.set (osc1Freq, 12);
        v.set (osc2Freq, 12);
    }

    // "Bell Arp" gets oscillator 2 at 55, audio mod 70 and amp sustain 0.
    if (v.has ("Bell"))
    {
        v.set (osc2Freq, 55);
        v.set (filterAudioMod, 70);
        v.ampEnvelope (0, 80, 0, 60);
    }

    v.knobs (tempo, cutoff, filterEnvAmount, clockDivide);
}

//==============================================================================

struct Category
{
    // The value written to the category byte 117.
    int number;
    // The recipe applied to each name, with the name's position in names passed as i.
    void (*recipe) (Voice&, int, Dice&);
    // The order of the names sets each program's i, its seed and its bank slot.
    std::vector<const char*> names;
};

const std::vector<Category>& getCategories()
{
    // Built once, on the first call. 19 categories of 15 names, 6 of 16 and the 3 templates give
    // 19 x 15 + 6 x 16 + 3 = 384 programs. Category 0 comes last, so the templates are programs
    // 381..383. Changing a count trips the assertion in makeFactoryBankData.
    static const std::vector<Category> categories =
    {
        { 1, makeKeys, { "Electric Piano", "Soft Tine Keys", "Funky Clav", "Wurly Bark", "Digital Keys",
                         "Bell Piano", "Mellow Keys", "Hard Clavinet", "Toy Piano", "Pluck Keys",
                         "Vintage EP", "Glass Keys", "Dark Tine", "Stab Keys", "Harpsi Pluck" } },
        { 2, makeOrgan, { "Drawbar Organ", "Perc Organ", "Rock Organ", "Church Pipe", "Jazz Organ",
                          "Reed Organ", "Square Organ", "Combo Organ", "Fat Organ", "Vibrato Organ",
                          "Pipe Flute", "Gospel Organ", "Sub Organ", "Click Organ", "Thin Organ" } },
        { 3, makeStrings, { "Analog Strings", "Slow Strings", "Solo Violin", "Cello Bow", "Pizzicato",
                            "Saw Ensemble", "Tremolo Strings", "Dark Viola", "Bright Strings", "Sync Strings",
                            "Legato Cello", "String Swell", "Fiddle Lead", "Chamber Bow", "Contrabass Bow" } },
        { 4, makeSoftLead, { "Soft Sine Lead", "Flute Lead", "Warm Tri Lead", "Whistle Lead", "Mellow Mono",
                             "Ocarina", "Smooth Glide", "Breathy Lead", "Round Lead", "Velvet Lead",
                             "Recorder", "Quiet Solo", "Soft Square", "Pan Pipe Lead", "Lullaby Lead" } },
        { 5, makeBrightLead, { "Bright Saw Lead", "Screamer", "Square Lead", "Fat Detune Lead", "Hard Lead",
                               "Solo Saw", "Octave Lead", "Buzz Lead", "Edge Lead", "Stadium Lead",
                               "Fifth Lead", "Chiptune Lead", "Laser Lead", "Cutting Pulse", "Power Lead" } },
        { 6, makeResLead, { "Resonant Lead", "Acid Lead", "Squelch Lead", "Wah Lead", "Res Sweep Lead",
                            "Whistle Res", "Peak Lead", "Vowel Lead", "Res Pluck Lead", "Zap Lead",
                            "Howl Lead", "Liquid Lead", "Bite Lead", "Singing Filter", "Res Glide" } },
        { 7, makeSync, { "Sync Lead", "Sync Sweep", "Hard Sync", "Sync Brass", "Sync Bass",
                         "Tearing Sync", "Env Sync", "LFO Sync Lead", "Sync Stab", "Soft Sync",
                         "Sync Scream", "Sync Pluck", "Sync Wobble", "Mod Wheel Sync", "Sync Keys" } },
        { 8, makeSoftBass, { "Round Bass", "Soft Pluck Bass", "Warm Bass", "Fingered Bass", "Mellow Bass",
                             "Tri Bass", "Velvet Bass", "Dub Bass", "Felt Bass", "Upright Bass",
                             "Deep Soft Bass", "Rubber Bass", "Soft Square Bass", "Smooth Bass", "Jazz Bass" } },
        { 9, makeBrightBass, { "Bright Saw Bass", "Punch Bass", "Funk Bass", "Slap Bass", "Hard Bass",
                               "Growl Bass", "Rock Bass", "Edge Bass", "Detuned Bass", "Snap Bass",
                               "Pulse Bass", "Bite Bass", "Dirty Bass", "Octave Bass", "Chord Bass" } },
        { 10, makeResBass, { "Acid Bass", "Res Pluck Bass", "Squelch Bass", "Wah Bass", "Rubber Res Bass",
                             "Res Sweep Bass", "Talk Bass", "Zap Bass", "Liquid Bass", "Bubble Bass",
                             "Res Funk Bass", "Slide Acid", "Wobble Bass", "Res Sub Bass", "Filter Bass" } },
        { 11, makeSubBass, { "Sub Bass", "Deep Sub", "Sine Sub", "808 Sub", "Sub Square",
                             "Sub Pulse", "Floor Shaker", "Long Sub", "Sub Glide", "Tight Sub",
                             "Octave Sub", "Sub Drone", "Dark Sub", "Sub Thump", "Low Rumble" } },
        { 12, makeBrass, { "Synth Brass", "Brass Stab", "Soft Horns", "Trumpet", "Trombone",
                           "French Horn", "Brass Swell", "Fat Brass", "Tuba", "Brass Section",
                           "Muted Trumpet", "Fanfare", "Sax Lead", "Slow Brass", "Bright Brass" } },
        { 13, makeInstrument, { "Clarinet", "Oboe", "Bassoon", "Flute", "Harmonica",
                                "Accordion", "Guitar Pluck", "Harp", "Marimba", "Kalimba",
                                "Steel Drum", "Sitar Drone", "Banjo", "Bagpipe", "Didgeridoo" } },
        { 14, makeEvolution, { "Slow Evolve", "Morphing Pad", "Drifting Shape", "Tidal Motion", "Glacier",
                               "Dusk Change", "Ebb and Flow", "Shifting Sands", "Living Drone", "Aurora",
                               "Breathing Tone", "Growing Swell", "Long Journey", "Deep Current", "Spiral" } },
        { 15, makeMotion, { "Pulse Motion", "Rhythm Gate", "Trance Gate", "Wobble Motion", "Stepped Filter",
                            "Ping Motion", "Cycle Sweep", "Throb", "Stutter", "Pan Motion",
                            "Helicopter", "Ripple", "Choppy Tone", "Swing Pulse", "Motion Bass" } },
        { 16, makeSynth, { "Classic Synth", "Poly Style", "Saw Stack", "Square Synth", "Hollow Synth",
                           "Bright Synth", "Dark Synth", "Detune Synth", "Retro Synth", "Noise Synth",
                           "Fifth Synth", "Wide Synth", "Thin Synth", "Fat Synth", "Digital Synth" } },
        { 17, makeVox, { "Vox Ah", "Vox Oh", "Choir Ooh", "Talk Box", "Vocoder Lead",
                         "Formant Lead", "Throat Singer", "Robot Voice", "Whisper", "Hum",
                         "Breathy Choir", "Chant", "Ghost Voice", "Yah Lead", "Wow Voice" } },
        { 18, makeBells, { "Tubular Bell", "Glass Bell", "Chime", "Ring Bell", "Church Bell",
                           "Music Box", "Ring Mod Bell", "Cowbell", "Crystal", "Gamelan",
                           "Celesta", "Ice Bell", "Hand Bell", "Dark Bell", "Bell Pad" } },
        { 19, makeHarmonics, { "Harmonic Sweep", "Overtones", "Flute Harmonics", "Partial Drift", "Octave Stack",
                               "Harmonic Pluck", "Sync Harmonics", "Bright Partials", "Whistling Tones", "Harmonic Drone",
                               "Fifth Stack", "Resonant Tones", "Glass Harmonics", "Overtone Lead", "Airy Partials" } },
        { 20, makeSequence, { "Step Bass Seq", "Techno Seq", "Melodic Seq", "Acid Line Seq", "Berlin Seq",
                              "Octave Seq", "Pulse Seq", "Filter Seq", "Minor Seq", "Dub Seq",
                              "Funk Seq", "Trance Seq", "Random Seq", "Drone Seq", "Bouncing Seq", "Slow Seq" } },
        { 21, makePercussion, { "Kick Drum", "Snare", "Closed Hat", "Open Hat", "Tom Low",
                                "Tom High", "Clap", "Rim Shot", "Conga", "Bongo",
                                "Claves", "Shaker", "Zap Drum", "Wood Block", "Timpani", "Tabla" } },
        { 22, makeNoise, { "White Noise", "Wind", "Ocean Waves", "Rain", "Steam",
                           "Surf", "Static", "Breath Noise", "Noise Sweep", "Jet Noise",
                           "Crackle", "Storm", "Hiss Pad", "Filtered Noise", "Noise Burst", "Engine Rumble" } },
        { 23, makeSoundFx, { "Laser Zap", "Siren", "UFO", "Bird Chirp", "Alarm",
                             "Drip", "Sci Fi Beep", "Explosion", "Robot", "Space Ship",
                             "Power Up", "Power Down", "Telephone", "Thunder", "Ray Gun", "Alien Talk" } },
        { 24, makePad, { "Warm Pad", "Slow Pad", "Dark Pad", "Bright Pad", "Sweep Pad",
                         "Soft Pad", "Space Pad", "Detune Pad", "Pulse Pad", "Vintage Pad",
                         "Glass Pad", "Choir Pad", "Ambient Pad", "Cold Pad", "Rising Pad", "Dream Pad" } },
        { 25, makeArpeggiator, { "Up Arp", "Down Arp", "Up Down Arp", "Random Arp", "Two Octave Arp",
                                 "Three Oct Arp", "Pluck Arp", "Bass Arp", "Bell Arp", "Res Arp",
                                 "Fast Arp", "Slow Arp", "Square Arp", "Sync Arp", "Trance Arp", "Glide Arp" } },
        { 0, makeTemplate, { "Basic Saw Voice", "Basic Pulse", "Two Osc Template" } },
    };

    return categories;
}

/** The 384 programs in category order. */
std::vector<std::array<juce::uint8, ProgramRecord::numBytes>> makePrograms()
{
    std::vector<std::array<juce::uint8, ProgramRecord::numBytes>> programs;

    for (const auto& category : getCategories())
    {
        for (size_t i = 0; i < category.names.size(); ++i)
        {
            // The Voice starts from setInitialSound. The recipe and then the name details
            // overwrite it, and finish() adds the category and name.
            Voice voice (category.names[i], category.number);
            // The seed is category x 100 + i + 1, unique while a category has fewer than 100
            // names. Example: "Electric Piano" (category 1, i 0) uses 101, and the first template
            // uses 1. Each program has its own generator, so an extra draw in one recipe leaves
            // every other program unchanged.
            Dice dice ((juce::uint32) (category.number * 100 + (int) i + 1));

            category.recipe (voice, (int) i, dice);
            applyNameDetails (voice);
            programs.push_back (voice.finish());
        }
    }

    return programs;
}

/** The whole factory block: header, banks A, B and C, trailer. Each bank takes every third
    program, so each holds some sounds of every category.
*/
juce::MemoryBlock makeFactoryBankData()
{
    const auto programs = makePrograms();
    // A debug-only check that the names add up to numBanks x 128 programs.
    jassert (programs.size() == (size_t) (FactoryBank::numBanks * ProgramRecord::numSlots));

    juce::MemoryBlock block;
    block.append (FactoryBank::header, (size_t) FactoryBank::headerSize);

    // Bank b takes programs b, b + numBanks and so on. With three banks, program 4 ("Digital
    // Keys") lands in bank 1, slot 1.
    for (int bank = 0; bank < FactoryBank::numBanks; ++bank)
        for (size_t p = (size_t) bank; p < programs.size(); p += (size_t) FactoryBank::numBanks)
            block.append (programs[p].data(), programs[p].size());

    // The trailer is written with headerSize bytes, the header's own length.
    block.append (FactoryBank::trailer, (size_t) FactoryBank::headerSize);
    return block;
}

} // namespace FactoryBankMaker

#ifndef TAVREL_FACTORY_MAKER_NO_MAIN
int main (int argc, char* argv[])
{
    // The name given on the command line, or FactoryBankData.bin, is resolved against the current
    // working directory.
    const juce::File output = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File::getCurrentWorkingDirectory().getChildFile ("FactoryBankData.bin");

    const auto data = FactoryBankMaker::makeFactoryBankData();

    // Nothing is written unless the block is exactly FactoryBank::dataSize bytes, so an existing
    // file is left in place.
    if (data.getSize() != (size_t) FactoryBank::dataSize)
    {
        std::fprintf (stderr, "wrong size: %d bytes\n", (int) data.getSize());
        return 1;
    }

    // replaceWithData replaces the whole file; a failure returns 1, like the size check.
    if (! output.replaceWithData (data.getData(), data.getSize()))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("wrote %d bytes to %s\n", (int) data.getSize(), output.getFullPathName().toRawUTF8());
    return 0;
}
#endif
