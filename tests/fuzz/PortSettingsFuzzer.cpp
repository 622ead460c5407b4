// The port settings file "vexqoports.dat": any content. The list keeps its four items, the
// size value is the one item 3 shows, and the list written by the product reads back.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();

    const juce::StringArray defaults { "NONE", "NONE", "NONE", "0" };
    auto list = defaults;
    const int value = MidiCntrState::parsePortSettings (FuzzSupport::toBlock (data, size), list);

    FUZZ_CHECK (list.size() == 4);
    FUZZ_CHECK (list[3] == juce::String (value));

    // Names come from the file's bytes: one character per byte, no zero.
    for (int i = 0; i < 3; ++i)
        for (auto c : list[i])
            FUZZ_CHECK (c > 0 && c < 256);

    auto again = defaults;
    const int valueAgain = MidiCntrState::parsePortSettings (MidiCntrState::makePortSettingsBytes (list), again);
    FUZZ_CHECK (valueAgain == value);

    // An empty input name is written as nothing before its separator, which reads as "keep".
    if (list[0].isEmpty())
        again.set (0, {});

    FUZZ_CHECK (again == list);
    return 0;
}
