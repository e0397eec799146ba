// kelvarin-minimal-tray PORT: the yardstick of the tray benchmark, the tray job written the plain Qt way.
// A QSystemTrayIcon with the program's icon and a QMenu of the same lines, built once: a left press pops it up
// at the pointer (Qt's "activated" on the press), a right press shows it as the icon's context menu. A choice
// runs its command over a fresh TCP connection to the TV on loopback, done when the reply's CR has come, else
// after 0.2 s. Volume Up reads the volume, sets it 5 higher and pops the menu up again at the press after
// 50 ms; Channel Up sends its frame; "Settings..." shows the same settings window as the program's, which
// Enter hides again; Exit ends. The other entries do nothing: the benchmark does not choose them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/app/window_layout.h"
#include "core/product/version.h"
#include "core/tray/tray_menu.h"
#include "platform/qt/application_setup.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/settings_window.h"

namespace {

constexpr int kReplyWindowMs = 200;
constexpr int kReopenDelayMs = 50;
constexpr int kVolumeStep = 5;

// One command: connect, send the frame, and the reply once its CR has come or the window has passed.
class Command final : public QObject {
public:
    using Done = std::function<void(const std::string& reply)>;

    Command(uint16_t port, const std::string& command8, Done done) : done_(std::move(done)) {
        socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ < 0 || ::connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            Finish();
            return;
        }
        const std::string frame = command8 + "\r";
        send(socket_, frame.data(), frame.size(), MSG_NOSIGNAL);
        readable_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
        connect(readable_, &QSocketNotifier::activated, this, [this] {
            char buffer[512];
            const ssize_t n = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) reply_.assign(buffer, static_cast<std::size_t>(n));
            if (n == 0 || (n > 0 && reply_.back() == '\r')) Finish();
        });
        window_.setSingleShot(true);
        connect(&window_, &QTimer::timeout, this, [this] { Finish(); });
        window_.start(kReplyWindowMs);
    }

private:
    void Finish() {
        window_.stop();
        if (readable_ != nullptr) readable_->setEnabled(false);
        if (socket_ >= 0) {
            shutdown(socket_, SHUT_RDWR);
            close(socket_);
        }
        socket_ = -1;
        done_(reply_);
        deleteLater();
    }

    int socket_ = -1;
    QSocketNotifier* readable_ = nullptr;
    QTimer window_;
    std::string reply_;
    Done done_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kelvarin-minimal-tray PORT\n", stderr);
        return 2;
    }
    const auto port = static_cast<uint16_t>(std::atoi(argv[1]));
    QApplication application(argc, argv);
    kelvarin::qt::PrepareApplication();

    kelvarin::qt::SettingsWindowEvents events;
    kelvarin::qt::SettingsWindow* window = nullptr;
    events.applyClicked = [&window] { window->hide(); };
    kelvarin::qt::SettingsWindow settings(kelvarin::SettingsWindowLayout(), 1.0, std::move(events));
    window = &settings;

    QMenu menu;
    kelvarin::qt::FillMenu(menu, kelvarin::TrayMenuLines("Current Channel Mode: TV"));
    QSystemTrayIcon icon(kelvarin::qt::ProgramIcon());
    icon.setToolTip(QString::fromStdString(kelvarin::ProductNameAndVersion()));
    icon.setContextMenu(&menu);
    QPoint pressedAt;
    QObject::connect(&icon, &QSystemTrayIcon::activated, [&](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger) return;
        pressedAt = QCursor::pos();
        menu.popup(pressedAt);
    });
    const auto reopen = [&] {
        QTimer::singleShot(kReopenDelayMs, [&] {
            QCursor::setPos(pressedAt);
            menu.popup(pressedAt);
        });
    };
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* action) {
        switch (static_cast<kelvarin::MenuEntryId>(action->data().toInt())) {
            case kelvarin::MenuEntryId::ChannelUp:
                new Command(port, "CHUP    ", [](const std::string&) {});
                break;
            case kelvarin::MenuEntryId::VolumeUp:
                new Command(port, "VOLM????", [&, port](const std::string& reply) {
                    char frame[32];
                    std::snprintf(frame, sizeof frame, "VOLM%03d ", std::atoi(reply.c_str()) + kVolumeStep);
                    new Command(port, frame, [&](const std::string&) { reopen(); });
                });
                break;
            case kelvarin::MenuEntryId::Settings:
                settings.show();
                settings.raise();
                settings.activateWindow();
                break;
            case kelvarin::MenuEntryId::Exit:
                QApplication::quit();
                break;
            default:
                break;
        }
    });
    QApplication::setQuitOnLastWindowClosed(false);
    icon.show();
    return QApplication::exec();
}
