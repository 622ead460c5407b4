// Both plug-ins in one process, as a DAW that uses both loads them: each keeps its own
// objects, and either can go while the other goes on.

#include "host/HostTestSupport.h"
#include "host/ShownEditor.h"

#include <cstdio>
#include <set>

#if JUCE_LINUX
 #include <dlfcn.h>
 #include <unistd.h>
#endif

namespace
{
using namespace HostTest;

/** The build's description; null when its bundle is not built. */
std::unique_ptr<juce::PluginDescription> describe (const BuildIdentity& build)
{
    const auto bundle = findBundle (build.name);

    if (! bundle.isDirectory())
        return {};

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat().findAllTypesForFile (found, bundle.getFullPathName());

    if (found.size() != 1)
        return {};

    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());

    int differences = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differences += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differences;
}

int countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

/** One block with a note from the host; what the plug-in gives back is dropped. */
void playBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> audio (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 512);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 256);
    instance.processBlock (audio, midi);
}

struct Survival
{
    const BuildIdentity* staying;
    const BuildIdentity* going;
};

void PrintTo (const Survival& survival, std::ostream* out)
{
    *out << survival.staying->name << " stays, " << survival.going->name << " goes";
}

const Survival survivals[] { { &instrumentBuild, &controllerBuild }, { &controllerBuild, &instrumentBuild } };

std::string nameOfSurvival (const ::testing::TestParamInfo<Survival>& info)
{
    return info.param.staying->isInstrument ? "InstrumentStays" : "ControllerStays";
}

class BothBuildsInOneProcessTest : public ::testing::TestWithParam<Survival> {};

TEST_P (BothBuildsInOneProcessTest, EitherGoesOnWhenTheOtherIsGoneAndDrawsAsWhenAlone)
{
    const auto stayingDescription = describe (*GetParam().staying);
    const auto goingDescription = describe (*GetParam().going);

    if (stayingDescription == nullptr || goingDescription == nullptr)
        GTEST_SKIP() << "both bundles are needed";

    auto staying = createInstance (*stayingDescription);
    auto going = createInstance (*goingDescription);
    auto secondGoing = createInstance (*goingDescription);
    ASSERT_TRUE (staying != nullptr && going != nullptr && secondGoing != nullptr);

    for (auto* instance : { staying.get(), going.get(), secondGoing.get() })
        instance->prepareToPlay (44100.0, 512);

    const juce::String renderName = juce::String ("host-") + GetParam().staying->code;
    juce::Image drawnAlone;

    {
        ShownEditor alone (*staying);
        ASSERT_NE (alone.editor, nullptr);
        drawnAlone = alone.drawing (renderName + "-alone.png");
    }

   #if JUCE_LINUX
    ASSERT_TRUE (drawnAlone.isValid());
    EXPECT_GT (countColours (drawnAlone), 100) << "the editor drew nothing";
   #endif
    const auto pixelCount = drawnAlone.getWidth() * drawnAlone.getHeight();

    {
        // The going build's editor first, so that anything the two could share is made
        // by its library; then the staying build's, while the first is still open. A look
        // made by the other library would draw this editor's texts in another typeface.
        auto goingEditor = std::make_unique<ShownEditor> (*going);
        ShownEditor stayingEditor (*staying);
        ASSERT_NE (goingEditor->editor, nullptr);
        ASSERT_NE (stayingEditor.editor, nullptr);
        EXPECT_EQ (countDifferentPixels (drawnAlone, stayingEditor.drawing (renderName + "-beside-other.png")), 0)
            << "of " << pixelCount << " pixels";

        // The other build goes while this editor is open.
        goingEditor.reset();
        going->releaseResources();
        secondGoing->releaseResources();
        going.reset();
        secondGoing.reset();
        pump (100);

        stayingEditor.window.repaint();
        playBlock (*staying);
        pump (100);
    }

    // It goes on alone: a new editor, blocks, a parameter, and its state in a new instance.
    {
        ShownEditor again (*staying);
        ASSERT_NE (again.editor, nullptr);
        EXPECT_EQ (countDifferentPixels (drawnAlone, again.drawing (renderName + "-again.png")), 0)
            << "of " << pixelCount << " pixels";
        playBlock (*staying);
    }

    auto* parameter = staying->getParameters()[20];
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (1.0f);
    playBlock (*staying);
    pump (100);

    juce::MemoryBlock state;
    staying->getStateInformation (state);
    EXPECT_GT (state.getSize(), 33050u);

    auto reloaded = createInstance (*stayingDescription);
    ASSERT_NE (reloaded, nullptr);
    reloaded->setStateInformation (state.getData(), (int) state.getSize());
    pump (100);
    EXPECT_EQ (reloaded->getParameters()[20]->getValue(), 1.0f);

    staying->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Builds, BothBuildsInOneProcessTest, ::testing::ValuesIn (survivals), nameOfSurvival);

#if JUCE_LINUX
juce::File moduleOf (const BuildIdentity& build)
{
    const auto files = findBundle (build.name).getChildFile ("Contents")
                           .findChildFiles (juce::File::findFiles, true, juce::String (build.name) + ".so");
    return files.isEmpty() ? juce::File() : files.getFirst();
}

/** Loads the first module, then the second, unloads the first and exits with 0 when it
    has really gone. The first loaded is the one whose objects a second could share.
*/
[[noreturn]] void exitWithUnloadResult (const juce::File& firstModule, const juce::File& secondModule)
{
    const auto firstPath = firstModule.getFullPathName();
    auto* first = dlopen (firstPath.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    auto* second = dlopen (secondModule.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (first == nullptr || second == nullptr)
    {
        std::fprintf (stderr, "not loaded: %s\n", dlerror());
        _exit (2);
    }

    dlclose (first);
    const auto stillLoaded = dlopen (firstPath.toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) != nullptr;
    std::fprintf (stderr, stillLoaded ? "still loaded\n" : "unloaded\n");
    _exit (stillLoaded ? 1 : 0);
}

class ModuleUnloadTest : public ::testing::TestWithParam<Survival> {};

TEST_P (ModuleUnloadTest, TheFirstLoadedUnloadsWhileTheOtherStaysLoaded)
{
    const auto goingModule = moduleOf (*GetParam().going);
    const auto stayingModule = moduleOf (*GetParam().staying);

    if (! goingModule.existsAsFile() || ! stayingModule.existsAsFile())
        GTEST_SKIP() << "both bundles are needed";

    // In a process of its own: the framework's hosting keeps every module it loaded.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (exitWithUnloadResult (goingModule, stayingModule), ::testing::ExitedWithCode (0), "unloaded");
}

INSTANTIATE_TEST_SUITE_P (Builds, ModuleUnloadTest, ::testing::ValuesIn (survivals), nameOfSurvival);
#endif
} // namespace
