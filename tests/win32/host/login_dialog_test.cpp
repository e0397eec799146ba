// The TV login dialog and the settings window's login button under Wine: the fields and the masked
// password, what each button answers, and the round trip from the button into the Credential Manager.
#include "platform/win32/login_dialog.h"

#include <gtest/gtest.h>
#include <wincred.h>

#include <string>

#include "platform/win32/process_info.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/win32_host.h"
#include "platform/win32/window_classes.h"
#include "platform/win32/window_text.h"
#include "tests/win32/host/child_windows.h"

namespace kelvarin::win32 {
namespace {

// Drives the real dialog from a thread timer, since RunLoginDialog blocks its caller until a
// button ends it. AnswerNextDialog has to come first: it sets the file-wide `answer`, clears
// `seen` and starts the timer; AnswerWhenOpen then records the fields in `seen`, types the answer
// and clicks. The first test calls the dialog directly, the second reaches it through the settings
// window's button and reads the outcome back with HeldByWindows.
struct DialogAnswer {
    const char* name;  // null: the field is left as it is
    const char* password;
    int button;  // IDOK, IDCANCEL or IDC_LOGIN_FORGET
};

struct DialogSeen {
    bool opened = false;
    std::string title;
    std::string nameLabel;
    std::string passwordLabel;
    std::string name;
    std::string password;
    bool nameMasked = false;
    bool passwordMasked = false;
};

// The timer fires inside the dialog's own modal loop, as a user's typing would arrive.
DialogAnswer answer;
// File-wide because a timer callback has no parameter for the caller's data; AnswerNextDialog
// resets it, so a dialog that was not caught shows as `opened` false.
DialogSeen seen;

void CALLBACK AnswerWhenOpen(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    HWND dialog = FindWindowA("#32770", kLoginDialogTitle);
    // Leaves the timer running, so the look is repeated at the next tick until the dialog is on
    // the screen.
    if (dialog == nullptr || !IsWindowVisible(dialog)) return;
    // Stopped before the click, or a later tick could answer a second time. With no window given
    // to SetTimer, the system picks the id, and it is known here from the callback's own
    // parameter.
    KillTimer(nullptr, timer);
    const auto masked = [dialog](int id) {
        return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & ES_PASSWORD) != 0 &&
               SendDlgItemMessageA(dialog, id, EM_GETPASSWORDCHAR, 0, 0) != 0;
    };
    // Taken before anything is typed, so `name` and `password` are what the dialog itself put into
    // the fields. The values stand in the order of DialogSeen's members.
    seen = {true,
            WindowText(dialog),
            WindowText(GetDlgItem(dialog, IDC_LOGIN_NAME_LABEL)),
            WindowText(GetDlgItem(dialog, IDC_LOGIN_PASSWORD_LABEL)),
            WindowText(GetDlgItem(dialog, IDC_LOGIN_NAME)),
            WindowText(GetDlgItem(dialog, IDC_LOGIN_PASSWORD)),
            masked(IDC_LOGIN_NAME),
            masked(IDC_LOGIN_PASSWORD)};
    if (answer.name != nullptr) SetDlgItemTextA(dialog, IDC_LOGIN_NAME, answer.name);
    if (answer.password != nullptr) SetDlgItemTextA(dialog, IDC_LOGIN_PASSWORD, answer.password);
    SendMessageA(GetDlgItem(dialog, answer.button), BM_CLICK, 0, 0);
}

void AnswerNextDialog(const DialogAnswer& a) {
    answer = a;
    seen = {};
    SetTimer(nullptr, 0, 20, AnswerWhenOpen);
}

TEST(LoginDialog, FieldsMaskedPasswordAndTheThreeAnswers) {
    struct Case {
        const char* name;
        DialogAnswer answer;
        LoginAnswer expected;
        TvLogin after;
    };
    // Cancel types into both fields and still expects "admin" and an empty password: the caller's
    // login may change on OK alone. The \xe4 is a single byte above 0x7F, which has to come
    // through the ANSI calls unaltered.
    const Case cases[] = {
        {"OK", {"tv-user", "p\xe4ss word", IDOK}, LoginAnswer::Store, {"tv-user", "p\xe4ss word"}},
        {"OK with the name as it came", {nullptr, "pw", IDOK}, LoginAnswer::Store, {"admin", "pw"}},
        {"Cancel", {"other", "typed", IDCANCEL}, LoginAnswer::Cancelled, {"admin", ""}},
        {"Forget", {nullptr, nullptr, IDC_LOGIN_FORGET}, LoginAnswer::Forget, {"admin", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvLogin login{"admin", ""};
        AnswerNextDialog(c.answer);
        EXPECT_EQ(RunLoginDialog(GetModuleHandleA(nullptr), nullptr, login), c.expected);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.title, "Kelvarin TV Login");
        EXPECT_EQ(seen.nameLabel, "Login name:");
        EXPECT_EQ(seen.passwordLabel, "Password:");
        EXPECT_EQ(seen.name, "admin");
        EXPECT_EQ(seen.password, "");
        EXPECT_TRUE(seen.passwordMasked);
        EXPECT_FALSE(seen.nameMasked);
        EXPECT_EQ(login.name, c.after.name);
        EXPECT_EQ(login.password, c.after.password);
    }
}

// Reads the credential straight from Windows, past the host's own store. A failed read of whatever
// cause gives nullopt.
std::optional<TvLogin> HeldByWindows() {
    PCREDENTIALA held = nullptr;
    if (!CredReadA(kCredentialTarget, CRED_TYPE_GENERIC, 0, &held)) return std::nullopt;
    // The blob carries its length and no promised terminator, hence the sized string. Both texts
    // are copied here because CredFree releases the whole record, the strings it points to
    // included.
    TvLogin login{held->UserName != nullptr ? held->UserName : "",
                  std::string(reinterpret_cast<const char*>(held->CredentialBlob), held->CredentialBlobSize)};
    CredFree(held);
    return login;
}

TEST(LoginButton, AtItsPlaceAndIntoTheCredentialManager) {
    Win32Host host(GetModuleHandleA(nullptr));
    App app(host.Parts(), CommandLineRequest{});
    host.Attach(app);
    // The credential outlives the process, so one left by an earlier run would otherwise fill in
    // the first dialog.
    host.TvLoginStore().Forget();
    HWND window = FindWindowA(kSettingsWindowClass, "Kelvarin Settings");
    ASSERT_NE(window, nullptr);
    HWND button = ChildWithText(window, "TV &login...");
    ASSERT_NE(button, nullptr);
    const RECT place = PlaceIn(window, button);
    const uint32_t dpi = GetDpiForWindow(window);
    EXPECT_EQ(place.left, ScaleToDpi(224, dpi));
    EXPECT_EQ(place.top, ScaleToDpi(252, dpi));
    EXPECT_EQ(place.right - place.left, ScaleToDpi(89, dpi));
    EXPECT_EQ(place.bottom - place.top, ScaleToDpi(25, dpi));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, ScaleToDpi(349, dpi));
    // The same WM_COMMAND a button sends its parent: id in the low word, BN_CLICKED in the high
    // word. SendMessageA returns after the handler has, so the dialog is already answered when the
    // next line reads the Credential Manager.
    const auto click = [window, button] {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    };

    AnswerNextDialog({"tv-user", "s3cret", IDOK});
    click();
    ASSERT_TRUE(HeldByWindows().has_value());
    EXPECT_EQ(HeldByWindows()->name, "tv-user");
    EXPECT_EQ(HeldByWindows()->password, "s3cret");

    AnswerNextDialog({nullptr, nullptr, IDC_LOGIN_FORGET});
    click();
    EXPECT_EQ(seen.name, "tv-user") << "the stored name comes back";
    EXPECT_EQ(seen.password, "") << "the stored password never does";
    EXPECT_FALSE(HeldByWindows().has_value());
    EXPECT_FALSE(app.FailureReported());
}

}  // namespace
}  // namespace kelvarin::win32
