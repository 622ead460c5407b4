/*
 * Creates the processor for the build the macro selects, and defines the plug-in name the shared
 * framework reads.
 */
#include "engine/processor/TavrelAudioProcessor.h"
#include "variant/PluginName.h"

#ifndef TAVREL_CONTROLLER_BUILD
 #error "TAVREL_CONTROLLER_BUILD must be 0 (instrument) or 1 (controller)"
#endif

const char* const pluginNameForFramework = JucePlugin_Name;

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavrelAudioProcessor (TAVREL_CONTROLLER_BUILD != 0);
}
