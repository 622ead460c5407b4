#pragma once

#include <juce_core/juce_core.h>

/**
    The two words the engine queues for its consumers.

    A CntrEvent tells the editor what happened:
        type << 44 | (b & 15) << 28 | c << 16 | d
    with the type in bits 44..63, the channel b in bits 28..31 (channel 16 and "no channel"
    both read 0), the first value c in bits 16..27 and the second value d in bits 0..15.

    A ParamChange tells the processor about a host parameter that changed on the
    synthesizer: (host parameter index << 16) + value, value 0..16383.

    Pure functions; any thread.
*/
using CntrEvent   = juce::uint64;
using ParamChange = juce::int32;

/** The CntrEvent types. */
namespace EventType
{
    enum : int
    {
        noteOn              = 16,   // b channel, c note, d velocity
        noteOff             = 17,   // b channel, c note
        controller          = 18,   // b channel, c controller, d value
        pitchBend           = 19,   // b channel, d the bend's high seven bits
        programByteChanged  = 23,   // c program byte index, d value
        globalChanged       = 24,   // d byte index into the synthesizer's globals
        bankTransferEnded   = 25,
        currentPresetChosen = 32,
        editBufferReloaded  = 33,
        synthOnline         = 34,   // a global dump arrived
        globalDumpRequested = 35,   // off-line until the answer comes
        bankReceiveProgress = 37,   // c bank 0..2, d program 0..127
        bankSlotStored      = 39,
        command             = 40,   // d command code
        outputMessagesLost  = 41    // c << 16 | d: messages the MIDI output had no room for
    };
}

/** The command codes carried by an event of type EventType::command. */
namespace CommandCode
{
    enum : int
    {
        keyF9      = 623,
        keyF7      = 624,
        keyF8      = 625,
        digitBase  = 726    // 726 + digit 0..9
    };
}

namespace CntrEventWord
{
    constexpr CntrEvent make (int type, int b, int c, int d) noexcept
    {
        return ((CntrEvent) ((juce::uint32) type & 0xfffffu) << 44)
             | ((CntrEvent) ((juce::uint32) b & 15u) << 28)
             | ((CntrEvent) ((juce::uint32) c & 0xfffu) << 16)
             |  (CntrEvent) ((juce::uint32) d & 0xffffu);
    }

    constexpr int getType (CntrEvent word) noexcept      { return (int) (word >> 44); }
    constexpr int getChannel (CntrEvent word) noexcept   { return (int) ((word >> 28) & 15u); }
    constexpr int getFirst (CntrEvent word) noexcept     { return (int) ((word >> 16) & 0xfffu); }
    constexpr int getSecond (CntrEvent word) noexcept    { return (int) (word & 0xffffu); }
}

namespace ParamChangeWord
{
    constexpr ParamChange make (int index, int value) noexcept
    {
        return (ParamChange) ((juce::uint32) (index & 0x7fff) << 16 | ((juce::uint32) value & 0xffffu));
    }

    constexpr int getIndex (ParamChange word) noexcept   { return (int) ((juce::uint32) word >> 16); }
    constexpr int getValue (ParamChange word) noexcept   { return (int) ((juce::uint32) word & 0xffffu); }
}

/** Host parameter indexes that the engine queues. */
namespace HostParameterIndex
{
    enum : int
    {
        firstProgramByte = 0,
        numProgramBytes  = 184,
        program          = 184,
        firstController  = 185,    // 185 + controller number
        modWheel         = 186,
        volume           = 192,
        bank             = 217,
        firstAftertouch  = 313,    // 313 + key
        pitchBend        = 441,
        channelPressure  = 442,
        numParameters    = 443
    };
}

/** The states of a bank transfer (the main window also stores the transmit modes). */
namespace TransferMode
{
    enum : int
    {
        idle             = -1,
        receiveOneBank   = 0,
        receiveAllBanks  = 7,
        transmitOneBank  = 100,
        transmitAllBanks = 107
    };
}
