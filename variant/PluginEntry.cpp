#include "engine/processor/TavrelAudioProcessor.h"

#ifndef TAVREL_CONTROLLER_BUILD
 #error "TAVREL_CONTROLLER_BUILD must be 0 (instrument) or 1 (controller)"
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavrelAudioProcessor (TAVREL_CONTROLLER_BUILD != 0);
}
