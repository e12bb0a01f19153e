// SPDX-License-Identifier: GPL-2.0-or-later
// Pomrell.cpp - the launcher's program entry: the application, its main form, the run.
#include <windows.h>

#include "Forms.h"
#include "Unit1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application->Initialize();
    Application->CreateForm(Form1);  // FormCreate runs here, before the message loop
    Application->Run();
    return 0;  // the launcher always ends with exit code 0
}
