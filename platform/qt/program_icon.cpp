#include "platform/qt/program_icon.h"

#include <QString>

namespace kelvarin::qt {

// tools/icon/kelvarin.png, built into the program.
QIcon ProgramIcon() { return QIcon(QStringLiteral(":/kelvarin/kelvarin.png")); }

}  // namespace kelvarin::qt
