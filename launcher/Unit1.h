// SPDX-License-Identifier: GPL-2.0-or-later
// Unit1.h - the launcher's one form: it starts the game and ends the launcher.
#pragma once

#include "Forms.h"

class TForm1 : public TForm {
public:
    // Sets the form's stored properties, OnCreate among them.
    TForm1();
    // OnCreate: starts "Vantrel.exe" from the current folder and tells the application to end.
    void FormCreate(TForm* Sender);

protected:
    // "TForm1", the name of the form's window class.
    const char* ClassName() const override { return "TForm1"; }
};

// The application's main form.
extern TForm1* Form1;
