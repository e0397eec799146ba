/*
 * Holds the window chores that aren't tied to one window: registering a class, sizing a window
 * from its client area, and making tooltips. A class must be registered before a window of it is
 * created, and a tooltip window must exist before tips are added to it.
 */
#include "platform/win32/window_frame.h"

#include "platform/win32/process_info.h"
#include "platform/win32/resource_ids.h"

namespace kelvarin::win32 {

void RegisterProgramWindowClass(HINSTANCE instance, HICON programIcon, WNDPROC procedure, const char* className) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = programIcon;
    // The title bar and the taskbar take the icon file's own small image rather than a shrunk large one.
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour in place of a brush must be passed as its number plus one, so that colour 0
    // differs from no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

void FitWindowToClient(HWND window, int clientWidth, int clientHeight, DWORD style, DWORD exStyle, uint32_t dpi,
                       const RECT* suggested) {
    RECT frame{0, 0, ScaleToDpi(clientWidth, dpi), ScaleToDpi(clientHeight, dpi)};
    // Grows the rectangle outwards by borders and title bar, so left and top turn negative; width
    // and height are therefore taken as differences. FALSE means that the window has no menu bar.
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (suggested != nullptr) {
        // Just the suggested corner is used; the size comes from the client area, which keeps
        // rounding from adding up over several changes of screen.
        SetWindowPos(window, nullptr, suggested->left, suggested->top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // SWP_NOMOVE makes the call ignore the two zeros for the position.
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND MakeTooltipWindow(HWND parent, HINSTANCE instance) {
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance,
                           nullptr);
}

void AddTooltip(HWND tooltips, HWND parent, HWND control, const char* text) {
    TTTOOLINFOA tool{};
    // The size without the structure's last field, which common controls version 5 accepts as well
    // as version 6.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tool is named by its window handle rather than by a rectangle, and the tooltip window
    // subclasses it to see the mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace kelvarin::win32
