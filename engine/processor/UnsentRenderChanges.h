#pragma once

#include <juce_core/juce_core.h>

#include "engine/CntrEvent.h"

#include <array>
#include <atomic>

/**
    The host parameter values that an offline render changed without sending them to the
    synthesizer (it cannot follow a render faster than real time), kept until real time
    resumes and they can be sent once.

    Each parameter keeps the value it had before its first change held back, which is what
    the synthesizer last received: a value that ends where it started needs no message. A
    program selection held back supersedes the program bytes held back before it, since the
    synthesizer loads the whole program when it receives the selection.

    Any thread; allocates nothing and takes no lock.
*/
class UnsentRenderChanges final
{
public:
    static constexpr int numParameters = HostParameterIndex::numParameters;

    /** A parameter with nothing held back. */
    static constexpr int notHeld = -2;

    /** A value from before the render that is not known: whatever the parameter ends at is sent. */
    static constexpr int unknownValue = -1;

    UnsentRenderChanges() noexcept;

    /** A change of the parameter was not sent; valueBefore is what it held before the change. */
    void hold (int index, int valueBefore) noexcept;

    /** A program selection was not sent: the first numProgramBytes parameters start afresh. */
    void holdSelection (int numProgramBytes) noexcept;

    /** The parameter's value reached the synthesizer some other way. */
    void forget (int index) noexcept;

    /** Whether anything was held back since the last call; clears it. */
    bool takeAny() noexcept                  { return anyHeld.exchange (false); }

    /** Whether a program selection was held back since the last call; clears it. */
    bool takeSelection() noexcept            { return selectionHeld.exchange (false); }

    /** The value from before the render, or notHeld; the parameter has nothing held afterwards. */
    int take (int index) noexcept;

private:
    std::array<std::atomic<int>, numParameters> valuesBefore;
    std::atomic<bool> anyHeld { false }, selectionHeld { false };

    JUCE_DECLARE_NON_COPYABLE (UnsentRenderChanges)
};
