// SPDX-License-Identifier: GPL-2.0-or-later
// screenshot.h - Print Screen: the picture on the screen saved as a PNG file
// in the player's pictures folder, by a thread of its own so that the game
// never waits for the encoding or the disk.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plat::backends {

// Finds the host's folder for the user's pictures; empty when there is none.
// Called on the saving thread, so it reads nothing that another thread may
// change meanwhile, the environment least of all: what it needs of that is
// read when it is made, on the caller's thread.
using PicturesFolder = std::function<std::filesystem::path()>;

// The name of the `n`th shot (from 1) taken in the second `when`, local time:
// "vantrel-YYYY-MM-DD-HHMMSS.png", with "-N" before ".png" from the second on.
std::string ShotName(const std::tm& when, int n);

// Writes `bytes` into a file of `folder` that did not exist before: the first
// free ShotName(when, 1), ShotName(when, 2), ... Each is created exclusively,
// so that no earlier file is ever replaced, not even by a race. Returns the
// file's path, or an empty path with the reason in `error`.
std::filesystem::path WriteNewFile(const std::filesystem::path& folder, const std::tm& when,
                                   const std::vector<uint8_t>& bytes, std::string& error);

// Copies the 640 x 480 picture `argb` (0xAARRGGBB, as shown), takes the local
// time to name it by and returns. The saving thread then writes it as a PNG
// file into the Vantrel folder of `pictures()`, creating that folder. A shot
// that cannot be saved costs the game nothing: the first one of the run writes
// one line to standard error, and nothing else is ever written to it or to
// standard output.
void SaveShot(const uint32_t* argb, PicturesFolder pictures);

// Blocks until every shot handed to SaveShot has been written or has failed.
void WaitForShots();

}  // namespace plat::backends
