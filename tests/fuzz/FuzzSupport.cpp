#include "FuzzSupport.h"

#include "sim/FakePortDriver.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{
    void initialise()
    {
        static bool done = false;

        if (done)
            return;

        done = true;

        // The engine reads and writes its files in the home folder: never the user's.
        char pattern[] = "/tmp/tavrel-fuzz-home-XXXXXX";

        if (mkdtemp (pattern) == nullptr)
            std::abort();

        setenv ("HOME", pattern, 1);

        // Kept for the life of the process: the fuzzer exits without unwinding.
        static auto* framework = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (framework);
    }

    MidiCntrState& getEngine()
    {
        initialise();

        static MidiCntrState* engine = []
        {
            MidiCntrState::Options options;
            options.portDriver = std::make_shared<FakePortDriver>();
            options.hostIsLogic = 0;
            return new MidiCntrState (options);
        }();

        return *engine;
    }

    void fail (const char* condition, const char* file, int line)
    {
        std::fprintf (stderr, "\nProperty failed: %s (%s:%d)\n", condition, file, line);
        std::fflush (stderr);
        std::abort();
    }

    void writeFile (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            fail ("the fuzz input file can be written", __FILE__, __LINE__);

        if (size > 0)
            stream.write (data, size);
    }
}
