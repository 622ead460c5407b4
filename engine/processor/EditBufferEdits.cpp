#include "EditBufferEdits.h"

#include "engine/MidiCntrState.h"

static_assert (std::is_same_v<EditBufferEdits::LoadNumber, MidiCntrState::LoadNumber>);

namespace
{
bool isOnMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

EditBufferEdits::EditBufferEdits (MidiCntrState& engineToUse) noexcept
    : engine (engineToUse)
{
}

void EditBufferEdits::apply (juce::uint32 edit) noexcept
{
    apply (edit, isOnMessageThread());
}

void EditBufferEdits::applyWithoutWaiting (juce::uint32 edit) noexcept
{
    apply (edit, false);
}

void EditBufferEdits::apply (juce::uint32 edit, bool mayWaitForLock) noexcept
{
    auto& lock = engine.getBankLock();

    // Read before the look at loads under way: a load that begins after this read counts
    // the edit as made before it.
    const auto madeAt = engine.getProgramLoadsBegun();

    // The load under way applies it on top of its program, or drops it for a newer one.
    if (engine.isProgramLoadUnderWay())
    {
        wait (edit, madeAt);
        return;
    }

    if (mayWaitForLock)
    {
        const juce::ScopedLock sl (lock);
        applyWaitingLocked();
        applyToBuffer (edit);
        refreshCopy();
        return;
    }

    // Never wait for the bank lock here: the audio thread may be calling, or waiting for
    // the caller.
    if (! lock.tryEnter())
    {
        wait (edit, madeAt);
        return;
    }

    // What waits is older than this edit, so it goes first.
    const bool appliedWaiting = applyWaitingLocked();
    applyToBuffer (edit);

    if (appliedWaiting || Edit::getKind (edit) != Edit::setByte)
        refreshCopy();
    else
        copy[(size_t) Edit::getFirst (edit)] = (juce::uint8) Edit::getSecond (edit);

    lock.exit();
}

bool EditBufferEdits::applyUnlessReplaced (juce::uint32 edit, juce::uint32 replacements) noexcept
{
    // Under the lock a program that began to replace the edit buffer since has put itself
    // in already, or will once the lock is free: either way after the edit.
    const juce::ScopedLock sl (engine.getBankLock());

    if (engine.getProgramReplacements() != replacements)
        return false;

    // A load under way was counted before the edit was read: it keeps the edit on top of
    // its program.
    if (engine.isProgramLoadUnderWay())
    {
        wait (edit, engine.getProgramLoadsBegun());
        return true;
    }

    applyWaitingLocked();
    applyToBuffer (edit);
    refreshCopy();
    return true;
}

void EditBufferEdits::applyWaiting() noexcept
{
    const juce::ScopedLock sl (engine.getBankLock());
    applyWaitingLocked();

    // Also picks up what the engine wrote into the edit buffer itself.
    refreshCopy();
}

void EditBufferEdits::discardWaiting() noexcept
{
    const juce::SpinLock::ScopedLockType sl (waitingLock);
    waitingEdits.load = 0;
    waitingEdits.bytes.fill (-1);
    waiting = false;
}

void EditBufferEdits::programLoaded (LoadNumber firstEditKept) noexcept
{
    if (waiting.load())
        applyToBuffer (takeWaiting (noneLeft), firstEditKept);

    refreshCopy();
}

void EditBufferEdits::wait (juce::uint32 edit, LoadNumber madeAt) noexcept
{
    const juce::SpinLock::ScopedLockType sl (waitingLock);

    if (Edit::getKind (edit) == Edit::setByte)
    {
        const auto index = (size_t) Edit::getFirst (edit);
        waitingEdits.bytes[index] = (juce::int16) Edit::getSecond (edit);
        waitingEdits.bytesMadeAt[index] = madeAt;
        copy[index] = (juce::uint8) Edit::getSecond (edit);
    }
    else
    {
        waitingEdits.load = edit;
        waitingEdits.loadMadeAt = madeAt;
        waitingEdits.bytes.fill (-1);
    }

    waiting = true;
}

EditBufferEdits::Waiting EditBufferEdits::takeWaiting (LoadNumber madeBefore) noexcept
{
    const juce::SpinLock::ScopedLockType sl (waitingLock);
    auto taken = waitingEdits;
    bool anyLeft = false;

    // A load waits before every byte edit made after it: when it stays, they all stay.
    if (waitingEdits.load != 0 && waitingEdits.loadMadeAt >= madeBefore)
        return {};

    taken.load = 0;
    std::swap (taken.load, waitingEdits.load);

    for (size_t i = 0; i < taken.bytes.size(); ++i)
    {
        if (taken.bytes[i] >= 0 && taken.bytesMadeAt[i] >= madeBefore)
        {
            taken.bytes[i] = -1;
            anyLeft = true;
        }
        else
        {
            waitingEdits.bytes[i] = -1;
        }
    }

    waiting = anyLeft;
    return taken;
}

bool EditBufferEdits::applyWaitingLocked() noexcept
{
    if (! waiting.load())
        return false;

    // Edits made since a load began wait for it: it applies them on top of its program.
    const auto loadsBegun = engine.getProgramLoadsBegun();

    if (engine.isProgramLoadUnderWay())
        return false;

    applyToBuffer (takeWaiting (loadsBegun + 1), 0);
    return true;
}

void EditBufferEdits::applyToBuffer (const Waiting& taken, LoadNumber firstKept) noexcept
{
    if (taken.load != 0 && taken.loadMadeAt >= firstKept)
        applyToBuffer (taken.load);

    for (size_t i = 0; i < taken.bytes.size(); ++i)
        if (taken.bytes[i] >= 0 && taken.bytesMadeAt[i] >= firstKept)
            applyToBuffer (Edit::make (Edit::setByte, (int) i, taken.bytes[i]));
}

void EditBufferEdits::applyToBuffer (juce::uint32 edit) noexcept
{
    auto* presetBank = engine.getPresetBank();

    if (presetBank == nullptr)
        return;

    const auto first = Edit::getFirst (edit), second = Edit::getSecond (edit);

    switch (Edit::getKind (edit))
    {
        case Edit::setByte:
            presetBank->setEditBufferByte (first, (juce::uint8) second);
            break;

        case Edit::loadSynthProgram:
        case Edit::loadPreset:
        {
            auto* source = Edit::getKind (edit) == Edit::loadPreset ? presetBank : engine.getBank (first);

            if (source != nullptr)
                presetBank->loadEditBufferFrom (*source, second);

            break;
        }

        default:
            break;
    }
}

void EditBufferEdits::refreshCopy() noexcept
{
    const juce::SpinLock::ScopedLockType sl (waitingLock);

    for (int i = 0; i < numBytes; ++i)
    {
        const auto waitingValue = waitingEdits.bytes[(size_t) i];
        copy[(size_t) i] = (juce::uint8) (waitingValue >= 0 ? waitingValue : readBufferLocked (i));
    }
}

int EditBufferEdits::readBufferLocked (int index) const noexcept
{
    auto* presetBank = engine.getPresetBank();
    return presetBank != nullptr ? (int) presetBank->getEditBufferByte (index) : 0;
}

void EditBufferEdits::getBytes (int* dest, int count) const noexcept
{
    count = juce::jlimit (0, numBytes, count);

    auto readCopy = [&]
    {
        for (int i = 0; i < count; ++i)
            dest[i] = copy[(size_t) i].load();
    };

    if (waiting.load())
        return readCopy();

    auto& lock = engine.getBankLock();

    if (isOnMessageThread())
        lock.enter();
    else if (! lock.tryEnter())
        return readCopy();

    for (int i = 0; i < count; ++i)
        dest[i] = readBufferLocked (i);

    lock.exit();
}

int EditBufferEdits::getByte (int index) const noexcept
{
    bool isKnown = true;
    return getByte (index, isKnown);
}

int EditBufferEdits::getByte (int index, bool& isKnown) const noexcept
{
    isKnown = true;

    if (! juce::isPositiveAndBelow (index, numBytes))
        return 0;

    if (engine.isProgramLoadUnderWay())
    {
        isKnown = false;
        return copy[(size_t) index].load();
    }

    if (waiting.load())
    {
        const juce::SpinLock::ScopedLockType sl (waitingLock);
        isKnown = waitingEdits.load == 0 || waitingEdits.bytes[(size_t) index] >= 0;
        return copy[(size_t) index].load();
    }

    auto& lock = engine.getBankLock();

    // Off the message thread the bank lock is only tried: another thread may hold it for long.
    if (isOnMessageThread())
        lock.enter();
    else if (! lock.tryEnter())
        return copy[(size_t) index].load();

    const auto value = readBufferLocked (index);
    lock.exit();
    return value;
}
