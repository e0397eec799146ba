#include "platform/qt/application_setup.h"

#include <QApplication>
#include <QFont>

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

}  // namespace kelvarin::qt
