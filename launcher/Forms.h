// SPDX-License-Identifier: GPL-2.0-or-later
// Forms.h - a small application and form framework over the Win32 API, in the
// shape of the VCL's: an application object that owns the forms and runs the
// message loop, and a form class whose stored properties make its window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A colour: 0x00BBGGRR, or a system colour number with the top bit set.
using TColor = uint32_t;
constexpr TColor clBtnFace = 0x80000000u | COLOR_BTNFACE;
constexpr TColor clWindowText = 0x80000000u | COLOR_WINDOWTEXT;

// The RGB value a colour shows as now (system colours looked up).
COLORREF ColorToRGB(TColor color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    BYTE Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    int Height = -11;  // negative: character height in pixels, without leading
    std::string Name = "MS Sans Serif";
    unsigned Style = 0;  // TFontStyle bits
};

class TForm;
using TNotifyEvent = std::function<void(TForm* Sender)>;

class TForm {
public:
    virtual ~TForm();
    // Fires OnCreate once construction is complete (the order OldCreateOrder
    // False asks for: the derived constructors have all run).
    void AfterConstruction();
    // Creates the window if need be and shows it in its stored place.
    void Show();
    // The form's window, or nullptr before Show.
    HWND Handle() const { return handle_; }

    // Stored properties.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Caption;
    TColor Color = clBtnFace;
    TFont Font;
    bool OldCreateOrder = false;
    TNotifyEvent OnCreate;
    int PixelsPerInch = 96;  // the designer's screen; Windows scales for other ones
    int TextHeight = 13;     // the designer's font height, kept with the form

protected:
    TForm() = default;
    // The window class name: the form class's own name, as form windows are named.
    virtual const char* ClassName() const = 0;

private:
    // Paints the form's colour and turns closing the main form into Terminate.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // Makes the window from the stored properties: place, size, caption, colour, font.
    void CreateHandle();
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH brush_ = nullptr;
};

class TApplication {
public:
    ~TApplication();
    // Readies the application before any form is made.
    void Initialize();
    // Makes a form of class T, stores it in `reference` and fires its OnCreate;
    // the first form made becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        T* form = new T();
        forms_.push_back(form);
        reference = form;
        if (!main_form_) main_form_ = form;
        form->AfterConstruction();
    }
    // Shows the main form and handles messages until the application is told to end.
    void Run();
    // Tells the application to end: posts the quit message to the queue.
    void Terminate();
    // True once the quit message has been handled.
    bool Terminated() const { return terminated_; }
    // The first form made, or nullptr before it.
    TForm* MainForm() const { return main_form_; }

private:
    // Waits for one message and handles it; the quit message ends the run.
    void HandleMessage();
    std::vector<TForm*> forms_;
    TForm* main_form_ = nullptr;
    bool terminated_ = false;
};

// The program's one application object.
extern TApplication* Application;
