/*
 * Saves images of the bank page at two editor sizes, of the transfer overlay partway through a
 * receive, and of the write dialog with and without its rename box, into the render folder for a
 * person to inspect. Each render pumps the message loop, hands the editor to
 * RenderFiles::expectEditorRender, and checks that the image is as wide as the editor.
 */
#include "BankTestHelpers.h"

#include "common/RenderFiles.h"
#include "controls/RenameCnt.h"

using namespace BankTest;

namespace
{
    /** Renders the bank page, a receive in progress and the write dialog as the host shows
        them, for a person to look at, into build/test/editor-renders.
    */
    class BankRenderTest : public BankFixture
    {
    protected:
        static juce::File getRenderFolder()   { return RenderFiles::getEditorRenderFolder(); }

        void render (const juce::String& name)
        {
            // Pumping first lets layout and repaints finish, so the image shows the settled state.
            pump (60);
            const auto image = RenderFiles::expectEditorRender (*editor, name);
            EXPECT_EQ (image.getWidth(), editor->getWidth());
        }
    };
}

TEST_F (BankRenderTest, RendersTheBankPageATransferAndTheWriteDialog)
{
    ASSERT_TRUE (getRenderFolder().createDirectory());

    for (auto size : { juce::Point<int> (1148, 700), juce::Point<int> (975, 595) })
    {
        openEditor (size.x, size.y);
        engine().selectProgram (1, 6, false, false);
        settle();
        openBankPage();
        render ("bank-page-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");
    }

    openEditor();
    openBankPage();

    // A silent synthesizer answers nothing, so the overlay's progress comes only from the 80
    // events fed in by hand below.
    synth->setSilent (true);
    main->startTransfer (TransferMode::receiveOneBank, 1);

    for (int program = 0; program < 80; ++program)
        main->handleCntrEvent (CntrEventWord::make (EventType::bankReceiveProgress, 0, 1, program));

    render ("bank-receive-B80.png");
    // CANCEL ends the receive before the write dialog is opened.
    pressButton (*main->getTransferOverlay()->cancelButton);
    pump();

    main->qonsbutClicked (969);
    pump();
    auto* dialog = main->getWriteDialog();
    ASSERT_NE (dialog, nullptr);
    render ("write-dialog.png");

    dialog->openRenameBox();
    render ("write-dialog-rename.png");
}
