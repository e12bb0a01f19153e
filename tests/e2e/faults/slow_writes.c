// SPDX-License-Identifier: GPL-2.0-or-later
// slow_writes.c - a preload library for the fault cases: each write() into a
// file of the folder SLOW_WRITES_DIR is held for SLOW_WRITES_SECONDS (60
// unless set) before it is made, as a disk that does not answer holds it.
// Signals that come meanwhile are handled and the wait goes on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*WriteFn)(int, const void*, size_t);

// True when `fd` is open on a file below SLOW_WRITES_DIR (an absolute path).
static int InFolder(int fd) {
    const char* dir = getenv("SLOW_WRITES_DIR");
    if (!dir || !*dir) return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return 0;
    path[n] = '\0';
    size_t len = strlen(dir);
    return strncmp(path, dir, len) == 0 && path[len] == '/';
}

ssize_t write(int fd, const void* buf, size_t count) {
    static WriteFn real;
    if (!real) {
        void* found = dlsym(RTLD_NEXT, "write");
        memcpy(&real, &found, sizeof real);  // an object pointer to a function's, as POSIX allows
    }
    int saved = errno;
    if (InFolder(fd)) {
        const char* s = getenv("SLOW_WRITES_SECONDS");
        struct timespec left = {s ? atoi(s) : 60, 0};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    errno = saved;
    return real(fd, buf, count);
}
