// Program and bank files of the bank page.

#include "MainComp.h"

void MainComp::saveProgramFile (int, int) {}
void MainComp::loadProgramIntoSlot (int, int) {}
void MainComp::saveBankFile (int) {}
void MainComp::loadBankFile (int) {}
