// SPDX-License-Identifier: GPL-2.0-or-later
/* run_without_console.c - a test helper: starts the program argv[1], with
   the arguments after it, as a desktop or the launcher would, with no console
   of its own, none to borrow from its parent and no standard handles; waits
   for it to end and prints its exit code. Prints "none" and ends with 2 when
   it cannot be started. */
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    /* Each word quoted; the tests' arguments hold no quotes of their own. */
    char command[4096];
    size_t used = 0;
    for (int i = 1; i < argc && used < sizeof command; ++i)
        used +=
            (size_t)snprintf(command + used, sizeof command - used, "%s\"%s\"", i > 1 ? " " : "", argv[i]);
    if (used >= sizeof command) return 2;
    // Without a console here, the child's attempt to borrow its parent's fails.
    FreeConsole();
    STARTUPINFOA start = {0};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;  // all three left empty
    PROCESS_INFORMATION info;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start, &info)) {
        printf("none\n");
        return 2;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    printf("%lu\n", (unsigned long)code);
    fflush(stdout);
    return 0;
}
