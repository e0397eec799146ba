/*
 * Turns messages to a hidden child window into calls to the App. Procedure finds the object behind
 * the window, and Handle makes events of tray callbacks and menu choices for AppEvents, which runs
 * them at once or keeps them while a request is under way. PostMenuChoice and PostWake only post,
 * so their effect comes when the message loop dispatches the message.
 */
#include "platform/win32/event_window.h"

#include <utility>

#include "platform/win32/popup_menu.h"
#include "platform/win32/tray_callbacks.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/window_classes.h"
#include "platform/win32/window_owner.h"

namespace kelvarin::win32 {
namespace {

Point PointerNow() {
    POINT p{};
    if (!GetCursorPos(&p)) return {};
    return {p.x, p.y};
}

}  // namespace

EventWindow::EventWindow(HINSTANCE instance, HWND parent, AppEvents& events) : events_(events) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kEventWindowClass;
    RegisterClassExA(&windowClass);
    // Without WS_VISIBLE and without a size it is never seen. `this` travels as the creation
    // parameter, from which WindowOwner can learn the object.
    window_ = CreateWindowExA(0, kEventWindowClass, "", WS_CHILD, 0, 0, 0, 0, parent, nullptr, instance, this);
}

EventWindow::~EventWindow() { DestroyWindow(window_); }

LRESULT CALLBACK EventWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = WindowOwner<EventWindow>(window, message, lParam);
    // window_ is set only once CreateWindowExA has returned, so messages sent during the creation
    // get the default handling.
    if (self == nullptr || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT EventWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kTrayCallbackMessage:
            WatchTrayCallback(LOWORD(lParam));
            if (const std::optional<TrayEvent> event = TrayEventFromCallback(LOWORD(lParam), PointerNow())) {
                // The event is copied into the lambda, which may run after this call has returned.
                events_.ToApp([e = *event](App& app) { app.TrayEventArrived(e); });
            }
            return 0;
        case kMenuChoiceMessage: {
            const MenuEntryChosen chosen{static_cast<MenuEntryId>(wParam), MenuSource::ProgramPopup};
            events_.ToApp([chosen](App& app) { app.TrayEventArrived(chosen); });
            return 0;
        }
        case kWakeMessage:
            events_.DeliverWaiting();
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void EventWindow::PostMenuChoice(MenuEntryId id) {
    PostMessageA(window_, kMenuChoiceMessage, static_cast<WPARAM>(id), 0);
}

void EventWindow::PostWake() { PostMessageA(window_, kWakeMessage, 0, 0); }

}  // namespace kelvarin::win32
