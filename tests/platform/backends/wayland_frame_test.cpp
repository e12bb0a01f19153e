// SPDX-License-Identifier: GPL-2.0-or-later
// wayland_frame_test.cpp - who draws the Wayland window's frame, by what the
// compositor offers and answers: its own where it offers xdg-decoration and
// keeps to server-side mode, else libdecor's.
#include <gtest/gtest.h>

#include "platform/backends/wayland/frame.h"

namespace {

using plat::wayland::ChooseFrame;
using plat::wayland::Frame;

TEST(WaylandFrame, Cases) {
    const struct {
        bool offered, client_side;
        Frame want;
    } cases[] = {
        {true, false, Frame::kServer},   // sway, KDE: the compositor's frame
        {true, true, Frame::kClient},    // offered, but it answers client-side mode
        {false, false, Frame::kClient},  // GNOME's mutter: no xdg-decoration
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseFrame(c.offered, c.client_side), c.want)
            << "offered " << c.offered << ", client-side answer " << c.client_side;
}

}  // namespace
