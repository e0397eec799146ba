#include "platform/qt/run_qt.h"

#include <QApplication>
#include <QFont>
#include <string>
#include <vector>

#include "core/app/frmMain.h"
#include "platform/posix/settings_folder.h"
#include "platform/qt/qt_host.h"
#include "platform/secret_service/linux_login_store.h"

namespace kelvarin::qt {

void PrepareApplication() {
    // Only the core ends the program: closing an About box while the window is in the tray must not.
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvarin"));
    // The layout was drawn for this face; these have its widths, where the system has them.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arimo"), QStringLiteral("Arial")});
}

int RunQt(int argc, char** argv) {
    // The core reads the command line as given; Qt removes the options it knows from argv.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication app(argc, argv);
    PrepareApplication();
    QtHost host(arguments, posix::SettingsFolder(), secret_service::MakeLinuxLoginStore(true));
    frmMain form(host);
    host.Attach(form);
    host.Load();
    return QApplication::exec();
}

}  // namespace kelvarin::qt
