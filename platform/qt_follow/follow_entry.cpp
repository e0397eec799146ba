// `kelvarin /FOLLOWPC` on Qt's event loop without a display: QCoreApplication, QtDBus and logind's watch.
#include "platform/qt_follow/follow_entry.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/command_line.h"
#include "platform/posix/posix_process.h"
#include "platform/qt_follow/follow_host.h"
#include "platform/secret_service/linux_login_store.h"

extern "C" __attribute__((visibility("default"))) int kelvarin_follow_pc(int argc, char** argv) noexcept {
    try {
        // Qt removes the options it knows from argv.
        const std::vector<std::string> arguments = kelvarin::posix::ProgramArguments(argc, argv);
        kelvarin::qt::StopSignals::Block();
        QCoreApplication application(argc, argv);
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
