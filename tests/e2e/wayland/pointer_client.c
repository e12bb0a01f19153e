// SPDX-License-Identifier: GPL-2.0-or-later
// pointer_client.c - a virtual pointer on a wlroots compositor's seat for the
// Wayland end-to-end cases: reads one command a line from standard input and
// answers "ok" on standard output once the compositor has had it.
//   move DX DY           relative motion
//   abs X Y W H          absolute motion to (X, Y) of a W x H extent
//   press B, release B   button B: left, right or middle
// The pointer stays on the seat until standard input ends.
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void global(void* data, struct wl_registry* reg, uint32_t id, const char* name, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(name, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(reg, id, &wl_seat_interface, 1);
    else if (strcmp(name, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(reg, id, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void global_remove(void* data, struct wl_registry* reg, uint32_t id) {
    (void)data;
    (void)reg;
    (void)id;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static uint32_t button_of(const char* name) {
    if (strcmp(name, "right") == 0) return BTN_RIGHT;
    if (strcmp(name, "middle") == 0) return BTN_MIDDLE;
    return BTN_LEFT;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "pointer_client: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "pointer_client: the compositor has no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    printf("ok\n");
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        double dx, dy;
        unsigned x, y, w, h;
        char name[32];
        if (sscanf(line, "move %lf %lf", &dx, &dy) == 2) {
            zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(dx),
                                           wl_fixed_from_double(dy));
        } else if (sscanf(line, "abs %u %u %u %u", &x, &y, &w, &h) == 4) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, w, h);
        } else if (sscanf(line, "press %31s", name) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_of(name),
                                           WL_POINTER_BUTTON_STATE_PRESSED);
        } else if (sscanf(line, "release %31s", name) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_of(name),
                                           WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            fprintf(stderr, "pointer_client: unknown command: %s", line);
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
