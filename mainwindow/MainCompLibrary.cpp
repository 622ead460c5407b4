// The library window: opened by the top bar's menu button, hidden by its close button.
// Until it exists, these hooks do nothing.

#include "MainComp.h"

void MainComp::PageDeleter::operator() (Lib_Manager_Win*) const noexcept {}

void MainComp::showLibraryWindow()
{
}

void MainComp::winToolClicked (WinMovCan*, int)
{
}

void MainComp::selectCurrentPresetInLibrary()
{
}
