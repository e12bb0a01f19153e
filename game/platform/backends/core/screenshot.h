// SPDX-License-Identifier: GPL-2.0-or-later
// screenshot.h - Print Screen: the picture on the screen saved as a PNG file
// in the player's pictures folder, by a thread of its own so that the game
// never waits for the encoding or the disk.
#pragma once

#include <chrono>
#include <cstddef>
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

// At most this many shots wait or are being saved at once (1.2 MB each); a
// shot taken past them is dropped.
constexpr size_t kMaxPendingShots = 4;

// How long the end of the program waits for the shots still pending (a shot
// takes some 20 ms, its fsync included, on a disk that answers), and then for
// the removal of a given-up shot's temporary file: together well inside a
// second, so that no folder or disk keeps Esc or a quit signal from ending
// the program within 2 s.
constexpr std::chrono::milliseconds kShotsAtEnd{600};
constexpr std::chrono::milliseconds kCleanUpAtEnd{150};

// The name of the `n`th shot (from 1) taken in the second `when`, local time:
// "vantrel-YYYY-MM-DD-HHMMSS.png", with "-N" before ".png" from the second on.
std::string ShotName(const std::tm& when, int n);

// The `n`th temporary name (from 1) of a shot on its way: "." + ShotName(when,
// n) + ".part", a dot-name that file viewers and folder listings skip.
std::string PartName(const std::tm& when, int n);

// How a whole file gets its final name without replacing one that exists:
// the file system's no-replace rename, else a second link to the file and
// the first one removed, else (a file system with neither) the final name
// created empty and exclusively, then replaced by the file. Windows has the
// first alone: a move that fails on an existing name.
enum class Publish { Rename, Link, Claim };

// Gives the file `from` the name `to` unless `to` exists, by `how` or, where
// the file system refuses it, by the next one of Publish. False with errno
// set on a failure, EEXIST when `to` exists; `from` is then left as it was.
bool PublishNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                      Publish how = Publish::Rename);

// Told of the temporary file of WriteNewFile twice: when it has been created,
// still empty (`whole` false), and when it has been written whole and is on
// the disk, before it takes its final name (`whole` true). False stops there,
// and the temporary file is removed.
using PartWatch = std::function<bool(const std::filesystem::path& part, bool whole)>;

// Writes `bytes` into a file of `folder` that did not exist before: the first
// free ShotName(when, 1), ShotName(when, 2), ... The bytes go to a temporary
// file of the folder first (PartName), flushed to the disk, which then takes
// the final name whole by PublishNoReplace: no earlier file is ever replaced,
// not even by a race, and no final name ever shows a part of a picture.
// Returns the file's path, or an empty path with the reason in `error`; no
// temporary file is left behind by a failure where it can be removed.
std::filesystem::path WriteNewFile(const std::filesystem::path& folder, const std::tm& when,
                                   const std::vector<uint8_t>& bytes, std::string& error,
                                   const PartWatch& watch = {});

// Copies the 640 x 480 picture `argb` (0xAARRGGBB, as shown), takes the local
// time to name it by and returns. The saving thread then writes it as a PNG
// file into the Vantrel folder of `pictures()`, creating that folder. A shot
// that cannot be saved costs the game nothing: the first one of the run writes
// one line to standard error, and nothing else is ever written to it or to
// standard output, but for the line of WaitForShots giving up. A shot taken
// while kMaxPendingShots are pending is dropped; the first one of the run
// that is writes a line of its own.
void SaveShot(const uint32_t* argb, PicturesFolder pictures);

// Blocks until every shot handed to SaveShot has been written or has failed,
// for at most `limit`. True when they all were; else the shots not done are
// given up, with one line on standard error: the waiting ones are dropped,
// the one being saved never gets its final name, and its temporary file is
// removed, waiting at most `clean_up` for that (a hung folder keeps it).
bool WaitForShots(std::chrono::milliseconds limit = kShotsAtEnd,
                  std::chrono::milliseconds clean_up = kCleanUpAtEnd);

}  // namespace plat::backends
