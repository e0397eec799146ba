/*
 * Builds Qt's application, the host and the core's App in that order, joins the two and runs the
 * event loop.
 */
#include "platform/qt/run_qt.h"

#include <QApplication>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/command_line.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/settings_folder.h"
#include "platform/qt/application_setup.h"
#include "platform/qt/qt_host.h"
#include "platform/secret_service/linux_login_store.h"

namespace kelvarin::qt {

int RunQt(int argc, char** argv) {
    // Qt removes the options it knows from argv.
    const std::vector<std::string> arguments = posix::ProgramArguments(argc, argv);
    QApplication application(argc, argv);
    PrepareApplication();
    // App is built from the host's parts, so the host is declared first and destroyed last of the
    // two; QApplication outlives both.
    QtHost host(posix::SettingsFolder(), secret_service::MakeLinuxLoginStore(true));
    App app(host.Parts(), ParseCommandLine(arguments));
    host.Attach(app);
    host.Start();
    return QApplication::exec();
}

}  // namespace kelvarin::qt
