// SPDX-License-Identifier: GPL-2.0-or-later
/* standin_vantrel.c - a stand-in for Vantrel.exe in the launcher's tests: each
   start leaves a file start-<process id>.txt in the current folder holding the
   command line it was given, then the program ends with exit code 0. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR args, int show) {
    (void)instance;
    (void)previous;
    (void)show;
    char name[64];
    snprintf(name, sizeof name, "start-%lu.txt", (unsigned long)GetCurrentProcessId());
    HANDLE f = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(f, args, (DWORD)strlen(args), &written, NULL);
    CloseHandle(f);
    return 0;
}
