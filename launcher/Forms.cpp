// SPDX-License-Identifier: GPL-2.0-or-later
// Forms.cpp - the application object and the form windows behind Forms.h.
#include "Forms.h"

namespace {
// Static storage, so its destructor deletes the forms, and with them their windows, only after
// WinMain has returned.
TApplication g_application;
}
TApplication* Application = &g_application;

COLORREF ColorToRGB(TColor color) {
    // The top bit marks a system colour and the low byte is its index: clBtnFace, 0x8000000F,
    // becomes GetSysColor(15).
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color);
}

TForm::~TForm() {
    // The window goes first: WM_NCDESTROY still needs a live form, and the brush and font must
    // outlast their user.
    if (handle_) DestroyWindow(handle_);
    if (font_) DeleteObject(font_);
    if (brush_) DeleteObject(brush_);
}

void TForm::AfterConstruction() {
    if (OnCreate) OnCreate(this);
}

void TForm::CreateHandle() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // Registered once per class name; a second form of the same class finds it here.
    if (!GetClassInfoA(instance, ClassName(), &wc)) {
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        wc.lpszClassName = ClassName();
        RegisterClassA(&wc);
    }
    brush_ = CreateSolidBrush(ColorToRGB(Color));
    font_ = CreateFontA(Font.Height, 0, 0, 0, (Font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                        (Font.Style & fsItalic) != 0, (Font.Style & fsUnderline) != 0,
                        (Font.Style & fsStrikeOut) != 0, Font.Charset, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Font.Name.c_str());
    // The last argument carries the form to WindowProc, which stores it at WM_NCCREATE.
    handle_ = CreateWindowExA(0, ClassName(), Caption.c_str(), WS_OVERLAPPEDWINDOW, Left, Top, Width, Height,
                              nullptr, nullptr, instance, this);
    if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void TForm::Show() {
    if (!handle_) CreateHandle();
    if (!handle_) return;
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
}

LRESULT CALLBACK TForm::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Windows can send messages ahead of WM_NCCREATE, when no form is attached yet.
    if (!form) return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, form->brush_);
        // Nonzero tells Windows that the background is already erased.
        return 1;
    }
    case WM_CLOSE:
        // Closing the main form ends the application.
        if (form != Application->MainForm()) break;
        // Returning without DefWindowProcA keeps the main window alive until its form is deleted;
        // other forms' windows are destroyed by the default handling.
        Application->Terminate();
        return 0;
    // Clearing the handle stops the destructor from destroying the window twice.
    case WM_NCDESTROY: form->handle_ = nullptr; break;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TApplication::~TApplication() {
    for (TForm* form : forms_) delete form;
}

void TApplication::Initialize() { terminated_ = false; }

void TApplication::Run() {
    if (main_form_) main_form_->Show();
    while (!terminated_) HandleMessage();
}

// Only queues the quit, so a call from OnCreate, before Run, still counts: the loop ends when
// HandleMessage retrieves it.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleMessage() {
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {  // WM_QUIT, or the queue failed
        terminated_ = true;
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}
