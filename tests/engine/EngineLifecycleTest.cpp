/*
 * Checks an engine's state right after construction, the late decoding of the keyboard pictures,
 * the controller-build option and what destruction does to ports and files. Each test builds its
 * own driver and engine through the shared helpers, and the fixture only empties the settings
 * folder before and after.
 */
#include "EngineTestHelpers.h"

#include <TavrelImages.h>

using namespace EngineTest;

namespace
{
    class EngineLifecycleTest : public ::testing::Test
    {
    protected:
        void SetUp() override       { clearSettingsFolder(); }
        void TearDown() override    { clearSettingsFolder(); }
    };
}

TEST_F (EngineLifecycleTest, ValuesAfterConstruction)
{
    auto driver = makeDriver();
    // The argument false skips the preset bank that makeEngine otherwise installs, which is why
    // getPresetBank is null.
    auto engine = makeEngine (driver, false);

    EXPECT_EQ (engine->getPresetBank(), nullptr);
    EXPECT_EQ (engine->getBank (0)->bankName, "Program Bank A");
    EXPECT_EQ (engine->getBank (1)->bankName, "Program Bank B");
    EXPECT_EQ (engine->getBank (2)->bankName, "Program Bank C");
    // Only indices 0 to 2 name banks; 3 and -1 give null.
    EXPECT_EQ (engine->getBank (3), nullptr);
    EXPECT_EQ (engine->getBank (-1), nullptr);

    EXPECT_EQ (engine->getNumSettingsItems(), 82);
    EXPECT_EQ (engine->portSettings.size(), 4);
    EXPECT_EQ (engine->paramInfo.getMaximum (25), 254);

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (engine->getSynthGlobal (i), 0);

    EXPECT_FALSE (engine->globalsReceived.load());
    EXPECT_EQ (engine->currentPresetIndex.load(), -1);
    EXPECT_EQ (engine->synthBank.load(), 0);
    EXPECT_EQ (engine->synthProgram.load(), 0);
    EXPECT_EQ (engine->transferMode.load(), TransferMode::idle);
    EXPECT_FALSE (engine->transferBusy.load());
    EXPECT_FALSE (engine->bankReceiving.load());
    EXPECT_EQ (engine->keyOctave.load(), 2);
    EXPECT_EQ (engine->keyVelocity.load(), 100);
    EXPECT_EQ (engine->uiScale.load(), 1.0f);
    EXPECT_EQ (engine->sampleRate.load(), 44100.0);
    EXPECT_FALSE (engine->getPorts().isInputOpen());
    EXPECT_FALSE (engine->getPorts().isOutputOpen());
    EXPECT_EQ (engine->getPorts().getNrpnCacheState().lastNrpnNumber, -1);
    EXPECT_TRUE (engine->eventList.takeAll().isEmpty());
    EXPECT_TRUE (engine->paramChangeList.takeAll().isEmpty());
    EXPECT_FALSE (engine->isControllerBuild());

    // Without a preset bank the edit-buffer operations have nothing to act on.
    engine->setEditBufferByte (3, 3);
    engine->loadCurrentProgram();
    // The copy is 256 zero bytes, so setEditBufferByte (3, 3) changed nothing.
    EXPECT_EQ (engine->getEditBufferCopy(), juce::Array<juce::uint8> (std::vector<juce::uint8> (256, 0).data(), 256));
}

TEST_F (EngineLifecycleTest, KeyboardPicturesHaveTheirSizes)
{
    QonsResor pictures;
    // Pictures 1 to 5 have these sizes; 0 and 6 are out of range and give invalid images.
    const struct { int k, width, height; } cases[] = { { 1, 1440, 78 }, { 2, 25, 152 }, { 3, 25, 152 }, { 4, 16, 100 }, { 5, 16, 100 } };

    for (auto& c : cases)
    {
        const auto image = pictures.getPicture (c.k);
        ASSERT_TRUE (image.isValid()) << c.k;
        EXPECT_EQ (image.getWidth(), c.width) << c.k;
        EXPECT_EQ (image.getHeight(), c.height) << c.k;
    }

    EXPECT_FALSE (pictures.getPicture (0).isValid());
    EXPECT_FALSE (pictures.getPicture (6).isValid());
}

TEST_F (EngineLifecycleTest, KeyboardPicturesAreDecodedOnlyWhenOneIsAskedFor)
{
    // An engine whose editor never opens has no use for them, and a project builds many.
    auto isDecoded = [] (int k)
    {
        // Finds the resource whose file name is picture k's and asks ImageCache for an image keyed
        // by its data pointer. The result is true only once that picture has been decoded and
        // cached under that key.
        for (int i = 0; i < TavrelImages::namedResourceListSize; ++i)
        {
            if (juce::String (TavrelImages::originalFilenames[i]) == QonsResor::getPictureFileName (k))
            {
                int size = 0;
                const auto* data = TavrelImages::getNamedResource (TavrelImages::namedResourceList[i], size);
                return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data).isValid();
            }
        }

        return false;
    };

    // Releasing unused cached images first keeps earlier tests from leaving pictures decoded.
    juce::ImageCache::releaseUnusedImages();
    auto engine = makeEngine (makeDriver());

    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE (isDecoded (k)) << k;

    // Asking for picture 2 alone decodes all five, as the loop below checks.
    EXPECT_TRUE (engine->qonsResor.getPicture (2).isValid());

    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE (isDecoded (k)) << k;
}

TEST_F (EngineLifecycleTest, TheControllerBuildIsARuntimeChoice)
{
    MidiCntrState::Options options;
    options.portDriver = makeDriver();
    options.controllerBuild = true;
    MidiCntrState engine (options);
    EXPECT_TRUE (engine.isControllerBuild());
}

TEST_F (EngineLifecycleTest, DestructionClosesThePortsAndWritesTheFiles)
{
    auto driver = makeDriver();

    {
        auto engine = makeEngine (driver);
        openSimPorts (*engine);
        EXPECT_EQ (driver->getNumOpenInputs(), 1);
        EXPECT_EQ (driver->getNumOpenOutputs(), 1);
        // The files are deleted while the engine lives, so their presence afterwards shows
        // destruction wrote them.
        MidiCntrState::getBankDataFile().deleteFile();
        MidiCntrState::getSettingsFile().deleteFile();
    }

    EXPECT_EQ (driver->getNumOpenInputs(), 0);
    EXPECT_EQ (driver->getNumOpenOutputs(), 0);
    // Closing the ports at destruction sends no message.
    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (MidiCntrState::getBankDataFile().getSize(), (juce::int64) MidiCntrState::bankDataFileSize);
    EXPECT_EQ (MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString()).size(), 82);
}
