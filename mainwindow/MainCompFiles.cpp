#include "MainComp.h"

#include "AppBar.h"
#include "engine/MidiCntrState.h"

void MainComp::showUnreadFileNotice()
{
    const auto notice = getEngine().takeUnreadFileNotice();

    if (notice.isEmpty())
        return;

    // The connection state may arrive at once; the notice keeps the line for a while first.
    unreadFileNoticeUntil = juce::Time::currentTimeMillis() + unreadFileNoticeMs;
    topBar->setStatusText (notice);

    juce::Timer::callAfterDelay (unreadFileNoticeMs, [safe = juce::Component::SafePointer<MainComp> (this)]
    {
        if (safe != nullptr && safe->connectionStatusText.isNotEmpty())
            safe->topBar->setStatusText (safe->connectionStatusText);
    });
}

void MainComp::setConnectionStatus (const juce::String& text)
{
    connectionStatusText = text;

    if (juce::Time::currentTimeMillis() >= unreadFileNoticeUntil)
        topBar->setStatusText (text);
}
