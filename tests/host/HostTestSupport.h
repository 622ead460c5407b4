#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ftypes.h>

/** What the host tests share: the two builds' identities, and finding and loading their
    bundles through the framework's VST3 hosting, as a DAW does.
*/
namespace HostTest
{
    struct BuildIdentity
    {
        const char* name;
        const char* code;
        const char* subCategories;
        Steinberg::uint32 classFlags;
        bool isInstrument;
    };

    inline const BuildIdentity instrumentBuild { "Rized Dsk Tavrel", "Pvnx", "Instrument|Synth", 2, true };
    inline const BuildIdentity controllerBuild { "Rized Dsk Tavrel Control", "Pvny", "Fx", 0, false };

    /** The built bundle of that name in the build folder; a nonexistent file when there is none. */
    inline juce::File findBundle (const juce::String& pluginName)
    {
        const juce::File buildDir (TAVREL_BINARY_DIR);

        for (const auto& entry : juce::RangedDirectoryIterator (buildDir, false, "*_artefacts", juce::File::findDirectories))
            for (const auto& bundle : juce::RangedDirectoryIterator (entry.getFile(), true, pluginName + ".vst3",
                                                                     juce::File::findDirectories))
                return bundle.getFile();

        return {};
    }

    inline std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 44100.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }
}
