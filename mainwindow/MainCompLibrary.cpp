// The library window: built at the first press of the top bar's menu button and kept
// until MainComp goes; its close button and the views' DONE hide it.

#include "MainComp.h"

#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"

void MainComp::PageDeleter::operator() (Lib_Manager_Win* window) const noexcept
{
    delete window;
}

void MainComp::showLibraryWindow()
{
    if (libraryWindow == nullptr)
    {
        libraryWindow.reset (new Lib_Manager_Win (processor));
        libraryWindow->getContent().getWindowButtons().addListener (this);
    }

    libraryWindow->bringUp();
}

void MainComp::winToolClicked (WinMovCan*, int toolId)
{
    if (toolId == WinToolId::close && libraryWindow != nullptr)
        libraryWindow->setVisible (false);
}

void MainComp::selectCurrentPresetInLibrary()
{
    if (libraryWindow == nullptr)
        return;

    if (auto* presetBank = libraryWindow->getContent().getPresetBankView())
        presetBank->selectCurrentPreset();
}
