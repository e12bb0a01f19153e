// SPDX-License-Identifier: GPL-2.0-or-later
// pictures_xdg_test.cpp - the pictures folder chosen from the XDG user-dirs
// file, HOME and XDG_CONFIG_HOME.
#include "platform/backends/sdl/pictures_xdg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(XdgPictures, FromTheUserDirsFileElseHomePictures) {
    struct Case {
        const char* name;
        bool home;              // HOME is set
        bool config_home;       // XDG_CONFIG_HOME is set (to a folder outside HOME)
        const char* user_dirs;  // the file's text; none when null
        const char* want;       // "~" stands for HOME; "" for no folder
    };
    const Case cases[] = {
        {"no file", true, false, nullptr, "~/Pictures"},
        {"$HOME value", true, false, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
        {"absolute value", true, false, "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
        {"relative value", true, false, "XDG_PICTURES_DIR=\"Pictures2\"\n", "~/Pictures"},
        {"quoted blanks and escapes", true, false, "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" # 1\"  # c\n",
         "~/My \"Shots\" # 1"},
        {"plain value", true, false, "  XDG_PICTURES_DIR=$HOME/Plain # comment\n", "~/Plain"},
        {"$HOME alone", true, false, "XDG_PICTURES_DIR=\"$HOME\"\n", "~"},
        {"$HOMER is no $HOME", true, false, "XDG_PICTURES_DIR=\"$HOMER/x\"\n", "~/Pictures"},
        {"commented out", true, false, "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", "~/Pictures"},
        {"other folders only", true, false, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES=\"/x\"\n",
         "~/Pictures"},
        {"the last line wins", true, false, "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
         "~/B"},
        {"no line end", true, false, "XDG_PICTURES_DIR=\"/no/newline\"", "/no/newline"},
        {"from XDG_CONFIG_HOME", true, true, "XDG_PICTURES_DIR=\"$HOME/Cfg\"\n", "~/Cfg"},
        {"HOME unset, nothing else", false, false, nullptr, ""},
        {"HOME unset, $HOME value", false, true, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
        {"HOME unset, absolute value", false, true, "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
    };
    const fs::path root = fs::temp_directory_path() / ("vantrel-xdg-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        const fs::path home = root / "home", config = c.config_home ? root / "config" : home / ".config";
        fs::create_directories(config);
        if (c.user_dirs) std::ofstream(config / "user-dirs.dirs") << c.user_dirs;
        std::string want = c.want;
        if (want.rfind("~", 0) == 0) want = home.string() + want.substr(1);
        const std::string home_text = home.string(), config_text = (root / "config").string();
        fs::path got = plat::sdl::XdgPicturesFolder(c.home ? home_text.c_str() : nullptr,
                                                    c.config_home ? config_text.c_str() : nullptr);
        EXPECT_EQ(got.string(), want);
    }
    fs::remove_all(root);
}

// A relative XDG_CONFIG_HOME is not taken: the file under HOME is.
TEST(XdgPictures, ARelativeConfigHomeIsIgnored) {
    const fs::path home = fs::temp_directory_path() / ("vantrel-xdg-rel-" + std::to_string(getpid()));
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Home\"\n";
    EXPECT_EQ(plat::sdl::XdgPicturesFolder(home.string().c_str(), "relative/config"), home / "Home");
    fs::remove_all(home);
}

// The saving thread calls the finder while the game's thread may change the
// environment: the finder keeps HOME and XDG_CONFIG_HOME as they were when it
// was made, and a later change reaches only a later finder.
TEST(XdgPictures, TheEnvironmentIsReadWhenTheFinderIsMade) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved[] = {{"HOME", {}}, {"XDG_CONFIG_HOME", {}}};
    for (Saved& v : saved)
        if (const char* now = std::getenv(v.name)) v.value = now;
    const fs::path root = fs::temp_directory_path() / ("vantrel-xdg-env-" + std::to_string(getpid()));
    setenv("HOME", (root / "then").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    plat::backends::PicturesFolder then = plat::sdl::XdgPicturesFromEnvironment();
    setenv("HOME", (root / "now").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    EXPECT_EQ(then(), root / "then" / "Pictures");
    EXPECT_EQ(plat::sdl::XdgPicturesFromEnvironment()(), root / "now" / "Pictures");
    for (const Saved& v : saved) v.value ? setenv(v.name, v.value->c_str(), 1) : unsetenv(v.name);
}

}  // namespace
