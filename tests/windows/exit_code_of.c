// SPDX-License-Identifier: GPL-2.0-or-later
/* exit_code_of.c - a test helper: waits for the running process whose program
   file is named argv[1] (started by someone else, so its parent cannot be
   asked) to end, and prints its exit code. Prints "none" and ends with 2 when
   no such process is running. */
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <tlhelp32.h>

static DWORD FindProcess(const char* name) {
    DWORD id = 0;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snap, &entry); more; more = Process32Next(snap, &entry)) {
        if (_stricmp(entry.szExeFile, name) == 0) {
            id = entry.th32ProcessID;
            break;
        }
    }
    CloseHandle(snap);
    return id;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DWORD id = FindProcess(argv[1]);
    HANDLE process = id ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id) : NULL;
    if (!process) {
        printf("none\n");
        return 2;
    }
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    printf("%lu\n", (unsigned long)code);
    fflush(stdout);
    return 0;
}
