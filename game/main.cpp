// main.cpp - program entry: the platform on the host's back end, the sound
// unit's start-up, then the main program.
#include "platform/backends/core/host.h"
#include "platform/hub/platform.h"
#include "sound/fm_sound.h"
#include "vantrel.h"

int main() {
    plat::Start(plat::HostBackend());
    FmInit();
    VantrelMain();
}
