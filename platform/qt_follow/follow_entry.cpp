// `kelvarin /FOLLOWPC` on Qt's event loop without a display: QCoreApplication, QtDBus and logind's watch.
#include "platform/qt_follow/follow_entry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/command_line.h"
#include "platform/console/console_host.h"
#include "platform/posix/posix_process.h"
#include "platform/qt_follow/follow_host.h"
#include "platform/qt_power/logind_bus.h"
#include "platform/secret_service/linux_login_store.h"

namespace {

// Without it the program would wait for ever for what nobody will tell it.
bool LogindOnTheBus() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kelvarin::qt::logind::kService).value();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kelvarin_follow_pc(int argc, char** argv) noexcept {
    try {
        // Qt removes the options it knows from argv.
        const std::vector<std::string> arguments = kelvarin::posix::ProgramArguments(argc, argv);
        kelvarin::qt::StopSignals::Block();
        QCoreApplication application(argc, argv);
        if (!LogindOnTheBus()) {
            kelvarin::ReportOnStderr(
                "/FOLLOWPC cannot hear when the PC sleeps or shuts down: logind is not on the system bus.",
                "Kelvarin Error");
            return 1;
        }
        // No display: a keyring that cannot give the login without an unlock prompt gives way to the file.
        kelvarin::qt::FollowHost host(
            kelvarin::posix::PosixProcess(kelvarin::secret_service::MakeLinuxLoginStore(false)));
        kelvarin::App app(host.Parts(), kelvarin::ParseCommandLine(arguments));
        host.Start(app);
        return QCoreApplication::exec();
    } catch (...) {  // nothing may be thrown across into the program
        std::fputs("Kelvarin: following the PC failed to start.\n", stderr);
        return 1;
    }
}
