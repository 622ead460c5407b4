#pragma once

#include <juce_core/juce_core.h>
#include <array>

/**
    Per program byte index 0..199: minimum, maximum, display code and NRPN number, and
    the map from NRPN number 0..255 back to a program byte index.

    The constructor fills the table completely (fill()). Filled once on the thread that
    builds the engine and only read afterwards, so any thread may read it without a lock.
*/
struct ParamInfoTable final
{
    static constexpr int numEntries = 200;
    static constexpr int numNrpns   = 256;

    /** Display code of the sequencer steps (no rule of its own: shown as the number). */
    static constexpr int sequencerStepCode = 567;

    ParamInfoTable();

    /** Every step of the start-up fill, in order: defaults, display codes, the sequencer
        steps, ranges and NRPN numbers, then the NRPN map.
    */
    void fill();

    /** Every entry back to minimum 0, maximum 127, display code 0, NRPN = own index. */
    void setDefaults();

    /** Display codes of bytes 0..110. */
    void fillParameterTypes();

    /** Bytes 120..135: maximum 127, code 567; bytes 136..184: maximum 126, code 567. */
    void fillSequencerSteps();

    /** Minimum, maximum and NRPN number of bytes 0..110. */
    void fillParameterRanges();

    /** NRPN n to byte n for 0..255, then the synthesizer's numbers 0..116. */
    void buildNrpnMap();

    // Read with range checks: an index outside 0..199 gives minimum 0, maximum 127,
    // display code 0 and NRPN number -1.
    int getMinimum (int byteIndex) const noexcept;
    int getMaximum (int byteIndex) const noexcept;
    int getDisplayCode (int byteIndex) const noexcept;
    int getNrpnNumber (int byteIndex) const noexcept;

    /** The program byte that an NRPN number changes, or -1 outside 0..255. Numbers from
        117 on map to themselves, so the result may lie beyond the 200 table entries.
    */
    int getProgramByteForNrpn (int nrpnNumber) const noexcept;

    std::array<juce::int16, numEntries> minimum {};
    std::array<juce::int16, numEntries> maximum {};
    std::array<juce::int16, numEntries> displayCode {};
    std::array<juce::int16, numEntries> nrpnNumber {};
    std::array<juce::uint8, numNrpns> nrpnMap {};
};
