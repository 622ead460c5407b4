#include "ProcessorState.h"

#include "HostParameters.h"

#include <algorithm>

static_assert (HostStateBlocks::programSize == ProgramRecord::numBytes, "a block's program is one record");

void ProcessorState::append (juce::MemoryBlock& destData, bool withSession)
{
    // Built from a copy taken one program at a time, so no other thread ever waits on
    // the bank lock for longer than one program's copy; edits still waiting are part of it.
    edits.applyWaiting();
    juce::HeapBlock<juce::uint8> slots ((size_t) HostStateBlocks::slotsSize, true);
    HostStateBlocks::Session session;
    Bank_Program::EditBufferOrigin origin;

    if (! copyPresetSlots (slots) || ! copyEditBuffer (session.editBuffer, origin))
        return;

    HostStateBlocks::Program currentProgram {};
    auto index = engine.currentPresetIndex.load();

    if (index == -1)
    {
        index = 0;
        currentProgram = session.editBuffer;

        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
        {
            presetBank->storeEditBufferTo (0);
            origin = presetBank->getEditBufferOrigin();
        }
    }
    else
    {
        index = juce::jlimit (0, HostStateBlocks::numSlots - 1, index);
        std::copy_n (slots.get() + index * HostStateBlocks::programSize, currentProgram.size(), currentProgram.begin());
    }

    engine.currentPresetIndex = index;

    for (size_t i = 0; i < session.hostValues.size(); ++i)
        session.hostValues[i] = controllerValues[(size_t) HostStateBlocks::firstSessionValue + i].load();

    HostStateBlocks::appendBankBlob (slots, currentProgram, index, destData);

    if (withSession)
    {
        HostStateBlocks::appendSession (session, destData);
        HostStateBlocks::appendOrigin (origin, destData);
    }
}

void ProcessorState::restoreSlots (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto numSlots = HostStateBlocks::getNumSlotsIn (sizeInBytes);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            presetBank->setProgram (slot, bytes + HostStateBlocks::bankHeaderSize + slot * HostStateBlocks::programSize,
                                    HostStateBlocks::programSize);
    }
}

bool ProcessorState::restore (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    restoreSlots (data, sizeInBytes);

    if (sizeInBytes >= HostStateBlocks::bankBlobSize)
    {
        // The sound being edited and the host's other values come back as they were saved;
        // a block without the session part still names its current program.
        HostStateBlocks::Session session;
        const bool hasSession = HostStateBlocks::readSession (data, sizeInBytes, session);

        if (! hasSession)
            std::copy_n (bytes + HostStateBlocks::currentProgramOffset, session.editBuffer.size(), session.editBuffer.begin());

        Bank_Program::EditBufferOrigin origin;
        const bool hasOrigin = HostStateBlocks::readOrigin (data, sizeInBytes, origin);
        const int index = bytes[HostStateBlocks::currentIndexOffset];

        {
            const juce::ScopedLock sl (engine.getBankLock());

            // Edits still waiting were made before the restore: it replaces them.
            edits.discardWaiting();

            if (auto* presetBank = engine.getPresetBank())
            {
                presetBank->setEditBuffer (session.editBuffer.data(), (int) session.editBuffer.size());

                // The sound comes from the slot the state names, so a preset save stores its
                // edits there. A state that does not say counts a sound named as its current
                // slot's program as that slot's.
                if (! hasOrigin && index < HostStateBlocks::numSlots
                     && presetBank->getEditBufferName() == presetBank->getProgramName (index))
                    origin = presetBank->getOriginOfSlot (index);

                presetBank->setEditBufferOrigin (origin);
            }

            edits.refreshCopy();
        }

        if (index < HostStateBlocks::numSlots)
            engine.currentPresetIndex = index;

        if (hasSession)
        {
            for (size_t i = 0; i < session.hostValues.size(); ++i)
            {
                const auto parameter = HostStateBlocks::firstSessionValue + (int) i;
                const auto divisor = HostParameters::getDivisor (engine.paramInfo, parameter);
                controllerValues[(size_t) parameter] = juce::jlimit (0, divisor, session.hostValues[i]);
            }

            // The next program selection chooses from the restored bank; nothing is sent now.
            engine.synthBank = controllerValues[(size_t) HostParameterIndex::bank].load();
            engine.synthProgram = controllerValues[(size_t) HostParameterIndex::program].load();
        }

        return true;
    }

    return false;
}

bool ProcessorState::copyPresetSlots (juce::uint8* dest) const
{
    for (int slot = 0; slot < HostStateBlocks::numSlots; ++slot)
    {
        const juce::ScopedLock sl (engine.getBankLock());
        auto* presetBank = engine.getPresetBank();

        if (presetBank == nullptr)
            return false;

        presetBank->copyProgram (slot, dest + slot * HostStateBlocks::programSize);
    }

    return true;
}

bool ProcessorState::copyEditBuffer (HostStateBlocks::Program& dest, Bank_Program::EditBufferOrigin& origin) const
{
    const juce::ScopedLock sl (engine.getBankLock());
    auto* presetBank = engine.getPresetBank();

    if (presetBank == nullptr)
        return false;

    ProgramRecord::copyRecord (presetBank->editBuffer, 0, dest.data());
    origin = presetBank->getEditBufferOrigin();

    return true;
}

void ProcessorState::appendCurrentProgram (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (engine.getBankLock());

    if (auto* presetBank = engine.getPresetBank())
    {
        auto index = engine.currentPresetIndex.load();
        HostStateBlocks::appendPresetBlob (*presetBank, index, destData);
        engine.currentPresetIndex = index;
    }
}

void ProcessorState::restoreCurrentProgram (const void* data, int sizeInBytes)
{
    bool loaded = false;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
        {
            auto index = engine.currentPresetIndex.load();
            loaded = HostStateBlocks::loadPresetBlob (*presetBank, index, data, sizeInBytes);
            engine.currentPresetIndex = index;

            // Edits still waiting were made before the preset: it replaces them.
            if (loaded)
                edits.discardWaiting();
        }
    }

    if (loaded)
    {
        engine.loadCurrentProgram();
        edits.applyWaiting();
    }
}
