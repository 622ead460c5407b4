// The library window goes on the desktop of the bare virtual X server too.
#include "controls/BareDisplaySupport.cpp"
