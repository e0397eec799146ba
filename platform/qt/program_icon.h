// The program's one image: the settings window's icon and the tray icon.
#pragma once

#include <QIcon>

namespace kelvarin::qt {

QIcon ProgramIcon();

}  // namespace kelvarin::qt
