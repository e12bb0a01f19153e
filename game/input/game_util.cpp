// SPDX-License-Identifier: GPL-2.0-or-later
// game_util.cpp - the unit GameUtil.
#include "input/game_util.h"

#include "platform/graphics/graph.h"
#include "platform/hub/runtime.h"
#include "sound/fm_sound.h"

void Wait(uint16_t n) {
    // The game's unit is 25 ms; the product is a 16-bit word, so large counts wrap.
    Delay(static_cast<uint16_t>(n * 25u));
}

void FlushKeys() {
    // KeyPressed also reports an extended key's owed scan code, so both bytes go.
    while (KeyPressed()) ReadKey();
}

void WaitKey() {
    FlushKeys();
    while (!KeyPressed()) {
    }
}

void DrawNumber(int16_t x, int16_t y, int16_t value) { OutTextXY(x, y, NumberText(value)); }

void Tone(uint16_t hz) { PlayTone(hz); }

void Silence() { StopTone(); }
