#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Everything that touches the settings folder must land in a throw-away home, one for
    // each process: ctest runs test executables side by side.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tavrel-test-home-" + juce::Uuid().toString());
    home.createDirectory();
   #if JUCE_WINDOWS
    _putenv_s ("HOME", home.getFullPathName().toRawUTF8());
   #else
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
   #endif

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
