#include "platform/qt/qt_host.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "core/app/frmMain.h"
#include "core/app/window_layout.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_wait.h"
#include "platform/qt/login_dialog.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/tray_record.h"

namespace kelvarin::qt {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kLayoutDpi = 96.0;

}  // namespace

QtHost::QtHost(std::vector<std::string> arguments, std::string programFolder, std::unique_ptr<LoginStore> loginStore)
    : arguments_(std::move(arguments)),
      programFolder_(std::move(programFolder)),
      icon_(ProgramIcon()),
      loginStore_(std::move(loginStore)) {
    QObject::connect(&popupTimer_, &QTimer::timeout, [this] { Deliver([](frmMain& f) { f.tmrPopup_Timer(); }); });
}

QtHost::~QtHost() = default;

void QtHost::Attach(frmMain& form) {
    form_ = &form;
    SettingsWindowEvents events;
    events.addressEdited = [this](const std::string& t) { Deliver([&t](frmMain& f) { f.txtTVAddr_Change(t); }); };
    events.portEdited = [this](const std::string& t) { Deliver([&t](frmMain& f) { f.txtTVPort_Change(t); }); };
    events.saveClicked = [this](bool ticked) { Deliver([ticked](frmMain& f) { f.chkSave_Click(ticked); }); };
    events.applyClicked = [this] { Deliver([](frmMain& f) { f.cmdInit_Click(); }); };
    events.exitClicked = [this] { Deliver([](frmMain& f) { f.cmdExit_Click(); }); };
    events.loginClicked = [this] { Deliver([](frmMain& f) { f.cmdLogin_Click(); }); };
    events.aboutClicked = [this] { Deliver([](frmMain& f) { f.lblInfo_Click(); }); };
    events.closeRequested = [this] { Post([](frmMain& f) { f.Window_Close(); }); };
    window_ = std::make_unique<SettingsWindow>(SettingsWindowLayout(), LogicalDpi() / kLayoutDpi, std::move(events));
    window_->setWindowIcon(icon_);
    window_->ShowTicked(form.chkSave);
    tray_ = std::make_unique<TrayShell>(
        [this](uint32_t handle) { return handle == kProgramIconHandle ? icon_ : QIcon(); },
        [this](uint32_t message, uint32_t event, std::optional<QPoint> at) { TrayCallback(message, event, at); });
}

void QtHost::Load() {
    Deliver([](frmMain& f) { f.Form_Load(); });
}

void QtHost::Deliver(const std::function<void(frmMain&)>& handler) noexcept {
    if (ending_ || form_ == nullptr) return;
    handler(*form_);
}

void QtHost::Post(std::function<void(frmMain&)> handler) {
    QMetaObject::invokeMethod(
        window_.get(), [this, h = std::move(handler)] { Deliver(h); }, Qt::QueuedConnection);
}

// The callback message 512 reaches picTray as a mouse move whose X is the event number.
void QtHost::TrayCallback(uint32_t message, uint32_t event, std::optional<QPoint> pressedAt) {
    if (message != WM_MOUSEMOVE) return;
    pressedAt_ = pressedAt;
    Deliver([event](frmMain& f) { f.picTray_MouseMove(static_cast<double>(event)); });
    pressedAt_.reset();
}

double QtHost::LogicalDpi() const { return QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }

WindowState QtHost::GetWindowState() {
    const Qt::WindowStates state = window_->windowState();
    if ((state & Qt::WindowMinimized) != 0) return WindowState::Minimized;
    if ((state & Qt::WindowMaximized) != 0) return WindowState::Maximized;
    return WindowState::Normal;
}

void QtHost::SetWindowState(WindowState state) {
    switch (state) {
        case WindowState::Normal:
            window_->setWindowState(Qt::WindowNoState);
            break;
        case WindowState::Minimized:
            window_->setWindowState(Qt::WindowMinimized);
            break;
        case WindowState::Maximized:
            window_->setWindowState(Qt::WindowMaximized);
            break;
    }
}

void QtHost::SetWindowVisible(bool visible) {
    if (!visible) {
        window_->hide();
        return;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtHost::ControlChanged(ControlId id) {
    if (id == ControlId::chkSave) {
        window_->ShowTicked(form_->chkSave);
        return;
    }
    window_->ShowText(id, id == ControlId::txtTVAddr ? form_->txtTVAddr : form_->txtTVPort);
}

void QtHost::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    RunMessageBox(text, title, icon);
}

std::string QtHost::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                             int32_t leftTwips, int32_t topTwips) {
    const QPoint topLeft(static_cast<int>(std::lround(static_cast<double>(leftTwips) / TwipsPerPixelX())),
                         static_cast<int>(std::lround(static_cast<double>(topTwips) / TwipsPerPixelY())));
    return RunInputBox(prompt, title, defaultText, topLeft);
}

LoginAnswer QtHost::LoginDialog(TvLogin& login) { return RunLoginDialog(login); }

// The core's pixels are Qt's logical pixels; at 96 logical dots per inch that is 15 twips each.
int32_t QtHost::TwipsPerPixelX() { return static_cast<int32_t>(std::lround(kTwipsPerInch / LogicalDpi())); }

int32_t QtHost::TwipsPerPixelY() {
    return static_cast<int32_t>(std::lround(kTwipsPerInch / QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
}

ScreenRect QtHost::ScreenWorkArea() {
    const QScreen* screen = QGuiApplication::screenAt(Pointer());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

int QtHost::PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) {
    const QPoint at = Pointer();
    pressedAt_.reset();
    return RunPopupMenu(items, flags, at);
}

void QtHost::SetTimer(bool enabled, uint32_t intervalMs) {
    if (!enabled) {
        popupTimer_.stop();
        return;
    }
    popupTimer_.start(static_cast<int>(intervalMs));
}

void QtHost::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void QtHost::WaitForEvents(double seconds) { WaitForEventsOrTimeout(seconds); }

double QtHost::Clock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void QtHost::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool QtHost::SetWorkingDirectory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

std::string QtHost::CommandLine() {
    std::string line;
    for (const std::string& argument : arguments_) {
        if (!line.empty()) line += ' ';
        line += argument;
    }
    return line;
}

void QtHost::EndProgram(int exitStatus) {
    ending_ = true;
    popupTimer_.stop();
    tray_->Remove();
    window_->hide();
    // The window system hears of the icon's removal before the process goes.
    QGuiApplication::sync();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitStatus);
}

bool QtHost::ShellNotifyIcon(uint32_t message, const NotifyIconData& record) {
    return tray_->Notify(message, DecodeTrayRecord(record.Bytes()));
}

QPoint QtHost::Pointer() const { return pressedAt_.value_or(QCursor::pos()); }

bool QtHost::GetCursorPos(Point& point) {
    const QPoint at = Pointer();
    point = {at.x(), at.y()};
    return true;
}

bool QtHost::SetCursorPos(int32_t x, int32_t y) {
    QCursor::setPos(x, y);
    return true;
}

// Client coordinates of picTray: its place in the settings window, wherever the window is.
std::optional<QPoint> QtHost::ClientOrigin(uint32_t window) const {
    if (window != kTrayWindowHandle) return std::nullopt;
    const ControlLayout* picTray = FindControl("picTray");
    return window_->mapToGlobal(window_->ControlRect(*picTray).topLeft());
}

bool QtHost::ScreenToClient(uint32_t window, Point& point) {
    const std::optional<QPoint> origin = ClientOrigin(window);
    if (!origin) return false;
    point = {point.x - origin->x(), point.y - origin->y()};
    return true;
}

bool QtHost::ClientToScreen(uint32_t window, Point& point) {
    const std::optional<QPoint> origin = ClientOrigin(window);
    if (!origin) return false;
    point = {point.x + origin->x(), point.y + origin->y()};
    return true;
}

}  // namespace kelvarin::qt
