// main.cpp - program entry: the platform on the host's back end, the sound
// unit's start-up, then the main program.
#include "fm_sound.h"
#include "host.h"
#include "platform.h"
#include "vantrel.h"

int main() {
    plat::Start(plat::HostBackend());
    FmInit();
    VantrelMain();
}
