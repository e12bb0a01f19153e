// SPDX-License-Identifier: GPL-2.0-or-later
// Unit1.cpp - TForm1: its stored properties and its OnCreate handler.
#include "Unit1.h"

#include <shellapi.h>

TForm1* Form1 = nullptr;

TForm1::TForm1() {
    Left = 323;
    Top = 240;
    Width = 112;
    Height = 27;
    Caption = "Form1";
    Color = clBtnFace;
    Font.Charset = DEFAULT_CHARSET;
    Font.Color = clWindowText;
    Font.Height = -11;
    Font.Name = "MS Sans Serif";
    Font.Style = 0;
    OldCreateOrder = false;
    OnCreate = [this](TForm* Sender) { FormCreate(Sender); };
    PixelsPerInch = 96;
    TextHeight = 13;
}

void TForm1::FormCreate(TForm*) {
    // The bare file name: the shell finds it in the launcher's current folder.
    // Whether the game started is not looked at; the launcher ends either way.
    ShellExecuteA(nullptr, nullptr, "Vantrel.exe", nullptr, nullptr, SW_SHOWNORMAL);
    Application->Terminate();
}
