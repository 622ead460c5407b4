#pragma once

/**
    The name of the plug-in this code is linked into, as JucePlugin_Name gives it; defined
    by each plug-in's entry point.

    The framework is compiled once for both plug-ins, with this header as its settings
    header: where the framework's modules read the plug-in's name, they read this.
*/
extern const char* const pluginNameForFramework;

#ifndef JucePlugin_Name
 #define JucePlugin_Name pluginNameForFramework
#endif
