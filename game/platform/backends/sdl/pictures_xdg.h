// SPDX-License-Identifier: GPL-2.0-or-later
// pictures_xdg.h - the user's pictures folder on a freedesktop.org desktop,
// as the XDG user-dirs file names it.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/backends/core/screenshot.h"

namespace plat::sdl {

// The folder that the last XDG_PICTURES_DIR line of a user-dirs file's `text`
// names: a "$HOME/..." value with `home` put in, or an absolute path. The value
// is double-quoted (with backslash escapes) or plain. Empty when no line names
// one, when the value is relative, or when it needs `home` and `home` is empty.
std::filesystem::path PicturesFromUserDirs(std::string_view text, std::string_view home);

// The user's pictures folder: from user-dirs.dirs in `config_home`
// ($XDG_CONFIG_HOME, taken only when absolute; `home`/.config otherwise), else
// `home`/Pictures. Empty when neither can be had. Either argument may be null.
std::filesystem::path XdgPicturesFolder(const char* home, const char* config_home);

// XdgPicturesFolder for HOME and XDG_CONFIG_HOME as they are at this call: the
// environment is read here, on the caller's thread, since the SDL back end
// changes it on the game's thread; the finder reads only the disk.
backends::PicturesFolder XdgPicturesFromEnvironment();

}  // namespace plat::sdl
