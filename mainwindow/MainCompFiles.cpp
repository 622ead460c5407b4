#include "MainComp.h"

#include "AppBar.h"
#include "engine/MidiCntrState.h"

void MainComp::showUnreadFileNotice()
{
    showNotice (getEngine().takeUnreadFileNotice());
}

void MainComp::showOutputLossNotice (int numLost)
{
    showNotice ("MIDI OUTPUT FULL: " + juce::String (numLost) + (numLost == 1 ? " MESSAGE LOST" : " MESSAGES LOST"));
}

void MainComp::showNotice (const juce::String& notice)
{
    if (notice.isEmpty())
        return;

    // The connection state may arrive at once; the notice keeps the line for a while first.
    noticeUntil = juce::Time::currentTimeMillis() + noticeMs;
    topBar->setStatusText (notice);

    // Only the latest notice gives the line back.
    juce::Timer::callAfterDelay (noticeMs, [safe = juce::Component::SafePointer<MainComp> (this), number = ++numNotices]
    {
        if (safe != nullptr && safe->numNotices == number && safe->connectionStatusText.isNotEmpty())
            safe->topBar->setStatusText (safe->connectionStatusText);
    });
}

void MainComp::setConnectionStatus (const juce::String& text)
{
    connectionStatusText = text;

    if (juce::Time::currentTimeMillis() >= noticeUntil)
        topBar->setStatusText (text);
}
