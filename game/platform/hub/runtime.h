// SPDX-License-Identifier: GPL-2.0-or-later
// runtime.h - the run-time services the game is written against: waits, the
// PC speaker, the keyboard buffer, random numbers, heap, text output, exit.
// They work over the modelled PC devices behind PortOut/PortIn (ports.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Blocks for ms milliseconds against the platform's steady clock; Delay(0) returns at once.
void Delay(uint16_t ms);
// Square wave on the speaker through timer channel 2, divisor 1193181 div hz; hz <= 18 does nothing.
void Sound(uint16_t hz);
// Clears bits 0 and 1 of port 61h: the speaker falls silent.
void NoSound();
// True while a key waits in the buffer, or ReadKey owes an extended key's scan code.
bool KeyPressed();
// Takes the next key, waiting for one; 0 then the scan code for a key without a character.
// After Ctrl+Break it empties the buffer, prints "^C" and ends with exit code 255.
char ReadKey();
// Uniform over 0 .. n - 1 (0 when n is 0).
uint16_t Random(uint16_t n);
// Seeds the generator from the time of day.
void Randomize();
// A heap block of size bytes, never freed; ends the program with 203 when none is left.
void* GetMem(uint32_t size);
// Decimal text of a 32-bit signed integer, "-" before a negative one.
std::string NumberText(int32_t value);
// Writes text and a line end to standard output, flushed at once.
void WriteLine(std::string_view text);
// Ends the program at once with the exit code; graphics mode and the speaker are left as they are.
[[noreturn]] void Halt(int code);
