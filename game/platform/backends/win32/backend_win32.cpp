// SPDX-License-Identifier: GPL-2.0-or-later
// backend_win32.cpp - the Win32 back end (Windows), on the shared host base of
// backends/core (host_base.h). It implements:
// - platform: a window titled "Vantrel", borderless full screen or at a whole
//   factor as the settings ask, switched by Alt+Enter; the end on the
//   window's close and on the console's requests to end; the command line's
//   texts in the console or a message box (show_lines).
// - renderer: the kept picture blitted letterboxed by GDI, whole factors
//   stretched there and sharp scaling drawn here.
// - input: keys as set-1 scan codes, the hidden pointer confined to the
//   picture and its buttons, F12 and Print Screen saving into the Pictures
//   known folder.
// - clock: the steady clock; waits on the window's messages or the console.
// - sound outputs: waveOut.
#include <windows.h>

#include <mmsystem.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/backends/core/host.h"
#include "platform/backends/core/host_base.h"
#include "platform/backends/core/set1.h"
#include "platform/backends/win32/show_lines.h"
#include "platform/backends/win32/steady_clock.h"
#include "platform/hub/hub.h"
#include "platform/outputs/waveout/output_waveout.h"

namespace plat::win32 {
namespace {

using backends::KeyKind;
using backends::Layout;
using backends::Point;

constexpr char kClassName[] = "VantrelWindow";
constexpr char kTitle[] = "Vantrel";
constexpr DWORD kFullStyle = WS_POPUP;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
// Longer waits than this (a day) are waits for input alone.
constexpr uint64_t kForeverUs = 86400ull * 1000000;

// Set when the console asks the program to end: Ctrl+C, Ctrl+Break, the
// console closed, the user logging off, the machine shutting down. The
// game's thread waits on the event beside its messages and looks at the
// flag whenever it handles them.
HANDLE g_console_end = nullptr;
std::atomic<bool> g_console_ended{false};

BOOL WINAPI OnConsoleEnd(DWORD what) {
    g_console_ended.store(true);
    SetEvent(g_console_end);
    // The process is ended once the handler returns from the others: the
    // game's thread ends it first, as it ends on a closed window.
    if (what != CTRL_C_EVENT && what != CTRL_BREAK_EVENT) Sleep(INFINITE);
    return TRUE;
}

// The user's Pictures known folder; empty when the shell has none.
std::filesystem::path PicturesKnownFolder() {
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = path;
    CoTaskMemFree(path);
    return folder;
}

class Win32Backend final : public backends::HostBase {
public:
    explicit Win32Backend(const HostSettings& settings);
    uint64_t Now() override { return SteadyUs(); }
    void Pump() override { Dispatch(); }
    void WaitEvent(uint64_t deadline) override;
    bool OpenScreen() override;
    void CloseScreen() override;
    bool HasPointer() override { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }
    void WarpPointer(int x, int y) override;
    uint32_t TimeOfDay() override;
    void WriteOut(std::string_view text) override;

private:
    void ShowPicture() override;
    void SwitchScreen() override { SetFullScreen(!full_screen_); }
    backends::PicturesFolder Pictures() override { return PicturesKnownFolder; }
    [[noreturn]] void EndProcess(int code) override;

    // Handles every pending message; true when there was one.
    bool Dispatch();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    // A key message; false when it goes on to DefWindowProc.
    bool KeyMessage(UINT msg, WPARAM vk, LPARAM lp);
    void ButtonMessage(UINT msg, LPARAM lp);
    void Key(WPARAM vk, LPARAM lp);
    void Send(uint8_t code, bool extended);
    void Pointer(LPARAM lp);
    void ReleaseHeld();
    void SetFullScreen(bool full);
    void Relayout();
    void Confine();
    void Paint(HDC dc);
    // Draws the kept picture where it is placed, the letterbox left as it is.
    void Blit(HDC dc);

    const HostSettings settings_;
    HWND hwnd_ = nullptr;
    bool full_screen_ = true;
    bool active_ = false;
    bool quit_ = false;
    bool presented_ = false;  // the window has shown a picture
    int last_x_ = -1, last_y_ = -1;
    uint8_t buttons_ = 0;
    bool held_[2][128] = {};  // keys down now, [extended][code]
    BITMAPINFO bmi_ = {};
    BITMAPINFO scaled_bmi_ = {};  // of the sharp picture, as placed
};

Win32Backend::Win32Backend(const HostSettings& settings) : HostBase(settings.scaling), settings_(settings) {
    SetOutputs({&WaveOutOutput(SteadyUs)});
    // Waits are in whole milliseconds: ask for a timer that keeps to them.
    timeBeginPeriod(1);
    // The picture is scaled here; Windows must not scale the window again.
    SetProcessDPIAware();
    bmi_.bmiHeader.biSize = sizeof bmi_.bmiHeader;
    bmi_.bmiHeader.biWidth = kWidth;
    bmi_.bmiHeader.biHeight = -kHeight;  // top row first
    bmi_.bmiHeader.biPlanes = 1;
    bmi_.bmiHeader.biBitCount = 32;
    bmi_.bmiHeader.biCompression = BI_RGB;
    scaled_bmi_ = bmi_;
    g_console_end = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
}

bool Win32Backend::Dispatch() {
    bool any = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        any = true;
    }
    // The close is acted on here, outside the window procedure, so that the
    // window is not torn down while it is still handling a message.
    if (quit_ || g_console_ended.load()) {
        quit_ = false;
        HostQuit();
    }
    return any;
}

void Win32Backend::WaitEvent(uint64_t deadline) {
    for (;;) {
        if (Dispatch()) return;
        uint64_t now = Now();
        if (now >= deadline) return;
        // With no deadline (an idle poll's UINT64_MAX), a wait for input or
        // the console's end alone.
        uint64_t left = deadline - now;
        DWORD ms = left > kForeverUs ? INFINITE : static_cast<DWORD>((left + 999) / 1000);
        MsgWaitForMultipleObjectsEx(1, &g_console_end, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

bool Win32Backend::OpenScreen() {
    if (hwnd_) return true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));  // the program's icon resource
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // fails harmlessly when the class is there already
    hwnd_ = CreateWindowExA(0, kClassName, kTitle, kFullStyle, 0, 0, kWidth, kHeight, nullptr, nullptr,
                            instance, this);
    if (!hwnd_) return false;
    SetFullScreen(!settings_.window);
    Pump();
    return true;
}

void Win32Backend::CloseScreen() {
    if (!hwnd_) return;
    ClipCursor(nullptr);
    HWND h = hwnd_;
    hwnd_ = nullptr;
    presented_ = false;
    DestroyWindow(h);
}

void Win32Backend::ShowPicture() {
    if (!hwnd_) return;
    HDC dc = GetDC(hwnd_);
    Paint(dc);
    ReleaseDC(hwnd_, dc);
    presented_ = true;
}

void Win32Backend::Paint(HDC dc) {
    const Layout& box = Picture().Placed();
    RECT client;
    GetClientRect(hwnd_, &client);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT bars[4] = {{0, 0, client.right, box.y},
                    {0, box.y + box.h, client.right, client.bottom},
                    {0, box.y, box.x, box.y + box.h},
                    {box.x + box.w, box.y, client.right, box.y + box.h}};
    for (const RECT& r : bars) {
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
    }
    Blit(dc);
}

void Win32Backend::Blit(HDC dc) {
    const Layout& box = Picture().Placed();
    if (box.w <= 0 || box.h <= 0) return;
    if (box.enlarge == 0) {
        // Each surface pixel becomes a block of whole device pixels: no smoothing.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, box.x, box.y, box.w, box.h, 0, 0, kWidth, kHeight, Picture().Argb(), &bmi_,
                      DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // Sharp: scaled here, the same picture as on every back end, and put
    // pixel for pixel.
    const uint32_t* scaled = Picture().Scaled();
    scaled_bmi_.bmiHeader.biWidth = box.w;
    scaled_bmi_.bmiHeader.biHeight = -box.h;  // top row first
    SetDIBitsToDevice(dc, box.x, box.y, static_cast<DWORD>(box.w), static_cast<DWORD>(box.h), 0, 0, 0,
                      static_cast<UINT>(box.h), scaled, &scaled_bmi_, DIB_RGB_COLORS);
}

void Win32Backend::WarpPointer(int x, int y) {
    last_x_ = x;
    last_y_ = y;
    if (!hwnd_) return;
    Point c = Picture().ToWindow(x, y);
    POINT p = {c.x, c.y};
    ClientToScreen(hwnd_, &p);
    SetCursorPos(p.x, p.y);
}

uint32_t Win32Backend::TimeOfDay() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return ((t.wHour * 60u + t.wMinute) * 60u + t.wSecond) * 100u + t.wMilliseconds / 10u;
}

// Every line the game writes comes just before it ends with an error.
void Win32Backend::WriteOut(std::string_view text) { ShowLines(text, true); }

void Win32Backend::EndProcess(int code) {
    timeEndPeriod(1);
    ExitProcess(static_cast<UINT>(code));
}

void Win32Backend::SetFullScreen(bool full) {
    full_screen_ = full;
    HMONITOR mon = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(mon, &mi);
    RECT r;
    if (full) {
        r = mi.rcMonitor;
    } else {
        // A whole multiple of 640 x 480, frame and all within the work area.
        RECT work = mi.rcWork;
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRect(&frame, kWindowStyle, FALSE);
        int scale = backends::WindowFactor(settings_.scale, work.right - work.left, work.bottom - work.top,
                                           frame.right - frame.left, frame.bottom - frame.top);
        r = {0, 0, kWidth * scale, kHeight * scale};
        AdjustWindowRect(&r, kWindowStyle, FALSE);
        int w = r.right - r.left, h = r.bottom - r.top;
        r.left = work.left + ((work.right - work.left) - w) / 2;
        r.top = work.top + ((work.bottom - work.top) - h) / 2;
        if (r.left < work.left) r.left = work.left;
        if (r.top < work.top) r.top = work.top;
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    // The window is hidden while its frame changes: a window manager then
    // takes it as a new window with the new frame, instead of fighting the
    // change with the size it had.
    ShowWindow(hwnd_, SW_HIDE);
    SetWindowLongPtrA(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(full ? kFullStyle : kWindowStyle));
    SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd_);
    Relayout();
}

void Win32Backend::Relayout() {
    if (!hwnd_) return;
    RECT c;
    GetClientRect(hwnd_, &c);
    Picture().Fit(c.right, c.bottom);
    Confine();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Keeps the pointer over the picture while the window is in front, as the
// mouse driver keeps it on the screen; lets it go when the window is left.
void Win32Backend::Confine() {
    const Layout& box = Picture().Placed();
    if (!hwnd_ || !active_ || box.w <= 0) {
        ClipCursor(nullptr);
        return;
    }
    POINT tl = {box.x, box.y}, br = {box.x + box.w, box.y + box.h};
    ClientToScreen(hwnd_, &tl);
    ClientToScreen(hwnd_, &br);
    RECT r = {tl.x, tl.y, br.x, br.y};
    ClipCursor(&r);
}

void Win32Backend::Send(uint8_t code, bool extended) {
    bool up = code & 0x80;
    held_[extended][code & 0x7F] = !up;
    HostKey(code, extended);
}

// Turns one key message into what a PC keyboard sends in scan code set 1.
// Windows hands over the set-1 code itself in bits 16-23 of lParam, with bit 24
// for the keys that come after an E0h prefix; only a few keys differ.
void Win32Backend::Key(WPARAM vk, LPARAM lp) {
    uint32_t bits = static_cast<uint32_t>(lp);
    bool up = bits & 0x80000000u;
    bool extended = bits & 0x01000000u;
    uint8_t code = static_cast<uint8_t>((bits >> 16) & 0x7F);
    if (vk == VK_PAUSE) {
        // Pause sends its whole sequence on the way down and nothing on the way up.
        backends::PauseKey(!up, false).SendTo(HostKey);
        return;
    }
    if (vk == VK_NUMLOCK) extended = false;  // Windows marks it extended; the keyboard sends 45h alone
    if (code == 0) code = static_cast<uint8_t>(MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC) & 0x7F);
    if (code == 0) return;
    Send(static_cast<uint8_t>(code | (up ? 0x80 : 0)), extended);
}

// A key or button let go while another window had the input never comes
// back as a release: let go of all of them when the window loses the input.
void Win32Backend::ReleaseHeld() {
    for (int e = 0; e < 2; ++e) {
        for (int c = 0; c < 128; ++c) {
            if (held_[e][c]) Send(static_cast<uint8_t>(c | 0x80), e != 0);
        }
    }
    for (uint8_t b = 0; b < 3; ++b) {
        if (buttons_ & (1u << b)) HostButton(b, false);
    }
    buttons_ = 0;
}

void Win32Backend::Pointer(LPARAM lp) {
    int px = static_cast<short>(LOWORD(lp)), py = static_cast<short>(HIWORD(lp));
    Point s = Picture().ToSurface(px, py);
    int x = s.x, y = s.y;
    if (x == last_x_ && y == last_y_) return;
    last_x_ = x;
    last_y_ = y;
    HostPointer(x, y);
}

LRESULT CALLBACK Win32Backend::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || self->hwnd_ != hwnd) return DefWindowProcA(hwnd, msg, wp, lp);
    return self->Handle(msg, wp, lp);
}

// The back end's own keys go by the rule of backends/core; the rest, auto-
// repeats too (a keyboard repeats the make code), to the game. Alt's other
// keys go on to DefWindowProc as well, for Alt+F4.
bool Win32Backend::KeyMessage(UINT msg, WPARAM vk, LPARAM lp) {
    bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    bool repeat = down && (lp & (1 << 30));
    bool alt = (lp & (1 << 29)) != 0;
    KeyKind kind = vk == VK_RETURN                     ? KeyKind::Enter
                   : vk == VK_F12 || vk == VK_SNAPSHOT ? KeyKind::Shot
                                                       : KeyKind::Other;
    if (vk == VK_SNAPSHOT) {
        // Windows reports Print Screen as it is let go: that is its press.
        if (down) return true;
        down = true;
    }
    if (TakeKey(kind, down, repeat, alt)) return true;
    Key(vk, lp);
    return msg == WM_KEYDOWN || msg == WM_KEYUP;
}

void Win32Backend::ButtonMessage(UINT msg, LPARAM lp) {
    Pointer(lp);
    uint8_t bit = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)   ? 0
                  : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 1
                                                                   : 2;
    bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    if (down)
        buttons_ |= static_cast<uint8_t>(1u << bit);
    else
        buttons_ &= static_cast<uint8_t>(~(1u << bit));
    HostButton(bit, down);
}

LRESULT Win32Backend::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (KeyMessage(msg, wp, lp)) return 0;
        break;
    case WM_SYSCOMMAND:
        // Alt or F10 alone would open the (absent) window menu in a modal
        // loop that stops the game; the screen saver would hide it.
        if ((wp & 0xFFF0) == SC_KEYMENU || (wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        break;
    case WM_MOUSEMOVE: Pointer(lp); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: ButtonMessage(msg, lp); return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
            SetCursor(nullptr);  // the pointer is never shown over the game
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        active_ = LOWORD(wp) != WA_INACTIVE;
        Confine();
        break;
    case WM_KILLFOCUS: ReleaseHeld(); break;
    case WM_SIZE:
    case WM_MOVE:
    case WM_DISPLAYCHANGE: Relayout(); break;
    case WM_ERASEBKGND: return 1;  // Paint covers the whole client area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        // Nothing is drawn before the game's first present, which paints
        // the window whole: its first picture is the game's.
        if (presented_) Paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_CLOSE:
        quit_ = true;  // acted on by the next Pump
        return 0;
    default: break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

}  // namespace
}  // namespace plat::win32

namespace plat {

Backend& HostBackend(const HostSettings& settings) {
    static win32::Win32Backend backend(settings);
    return backend;
}

void HostMessage(std::string_view text, bool error) {
    win32::ShowLines(text, error, error ? win32::Stream::Error : win32::Stream::Output);
}

}  // namespace plat
