// mouse_state.h - the pointing device as the mouse driver sees it: position
// on the 640 x 480 surface and the buttons, fed by the back end.
#pragma once

#include <cstdint>

namespace plat::mouse {

void Reset();
void Move(int x, int y);
// A button went down or up at time `now`.
void Button(uint8_t bit, bool down, uint64_t now);

}  // namespace plat::mouse
