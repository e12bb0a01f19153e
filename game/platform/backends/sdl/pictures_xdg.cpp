// SPDX-License-Identifier: GPL-2.0-or-later
// pictures_xdg.cpp - reads the user-dirs file as data, never through a shell.
#include "platform/backends/sdl/pictures_xdg.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace plat::sdl {
namespace {

namespace fs = std::filesystem;

// Finds the pictures folder by reading user-dirs.dirs line by line, with a folder under the home
// directory as the fallback. The environment is copied once into the returned finder, which picks
// the configuration folder, hands the file's text to the parser and takes an empty path from it to
// mean that the fallback applies.
constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
constexpr std::string_view kHome = "$HOME";

// The value after the key: up to the closing quote, or up to a blank or a comment.
std::string Value(std::string_view rest) {
    std::string v;
    if (!rest.empty() && rest.front() == '"') {
        for (size_t i = 1; i < rest.size() && rest[i] != '"'; ++i) {
            // The backslash is dropped and the next character kept, so an escaped quote does not
            // end the value. A backslash that ends the line stays as it is.
            if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
            v += rest[i];
        }
        return v;
    }
    for (char c : rest) {
        if (c == ' ' || c == '\t' || c == '#') break;
        v += c;
    }
    return v;
}

// A copy of the variable `name`; none when it is unset.
std::optional<std::string> Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

fs::path PicturesFromUserDirs(std::string_view text, std::string_view home) {
    fs::path found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::string_view l = line;
        // On a blank line the search gives npos; min cuts that to the length, since remove_prefix
        // must not go past the end.
        l.remove_prefix(std::min(l.find_first_not_of(" \t"), l.size()));
        if (l.substr(0, kKey.size()) != kKey) continue;
        std::string v = Value(l.substr(kKey.size()));
        std::string_view sv = v;
        // $HOME must be the whole value or be followed by a slash, so $HOMEWORK/x does not match.
        if (sv.substr(0, kHome.size()) == kHome && (sv.size() == kHome.size() || sv[kHome.size()] == '/')) {
            if (home.empty()) continue;
            // Skips the slash too, because joining a path that starts with one would replace home:
            // $HOME/Pics leaves Pics.
            std::string_view below = sv.substr(std::min(sv.size(), kHome.size() + 1));
            found = below.empty() ? fs::path(home) : fs::path(home) / below;
        } else if (!sv.empty() && sv.front() == '/') {
            found = fs::path(v);
        }
    }
    return found;
}

fs::path XdgPicturesFolder(const char* home, const char* config_home) {
    std::string_view h = home ? home : "";
    fs::path config;
    if (config_home && config_home[0] == '/') {
        config = config_home;
    } else if (!h.empty()) {
        config = fs::path(h) / ".config";
    }
    if (!config.empty()) {
        std::ifstream file(config / "user-dirs.dirs");
        std::stringstream text;
        // A file that cannot be opened leaves the text empty, which names no folder and leads to
        // the fallback.
        text << file.rdbuf();
        fs::path named = PicturesFromUserDirs(text.str(), h);
        if (!named.empty()) return named;
    }
    if (h.empty()) return {};
    return fs::path(h) / "Pictures";
}

backends::PicturesFolder XdgPicturesFromEnvironment() {
    return [home = Environment("HOME"), config_home = Environment("XDG_CONFIG_HOME")] {
        return XdgPicturesFolder(home ? home->c_str() : nullptr,
                                 config_home ? config_home->c_str() : nullptr);
    };
}

}  // namespace plat::sdl
