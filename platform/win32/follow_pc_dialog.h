// The dialog "With this PC..." drawn from the core's table: native controls at the table's places, scaled to
// the screen's dots per inch, the options shown in them and changed as the user clicks, the controls that
// cannot count greyed as the core says. Modal on the system's dialog loop, which goes on dispatching the
// thread's messages: the host's sockets and timers, and so the learn button's exchange with the TV.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_api.h"
// After win32_api.h, which brings in the core's headers before <windows.h>.
#include "core/follow/follow_pc_dialog_layout.h"
#include "core/host/follow_pc_options.h"

namespace kelvarin::win32 {

class FollowPcDialogView {
public:
    // `learnClicked`: the button that asks the TV which input it shows.
    FollowPcDialogView(HINSTANCE instance, std::function<void()> learnClicked);
    FollowPcDialogView(const FollowPcDialogView&) = delete;
    FollowPcDialogView& operator=(const FollowPcDialogView&) = delete;
    ~FollowPcDialogView();

    // Shows the dialog over `owner` until OK or Cancel: the options on OK, none on Cancel.
    std::optional<FollowPcOptions> Run(HWND owner, const FollowPcOptions& options);
    // The TV's answer to the learn button while the dialog is open: its input chosen (none: the choice stays),
    // and the line saying so. Nothing while it is closed.
    void InputLearned(uint8_t input, const std::string& status);

private:
    struct Shown {
        const FollowPcControlLayout* layout;
        HWND window;
        int id;
    };

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Begin(HWND dialog);
    void MakeControls();
    void ShowOptions();
    void Command(int id, int code);
    void InputChosen(LRESULT line);
    void ReadMinutes();
    // Greys what cannot count as the options stand.
    void ShowEnabled();
    [[nodiscard]] HWND WindowOf(FollowPcControl control) const;
    void End();

    HINSTANCE instance_;
    std::function<void()> learnClicked_;
    HWND dialog_ = nullptr;
    HWND minutesArrows_ = nullptr;
    HFONT font_ = nullptr;
    FollowPcOptions options_;
    std::vector<FollowPcInputChoice> inputs_;
    std::vector<Shown> controls_;
};

}  // namespace kelvarin::win32
