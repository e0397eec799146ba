// logind's names on the system bus, and the switching of one of its signals on and off.
#pragma once

#include <QString>

class QObject;

namespace kelvarin::qt::logind {

inline const QString kService = QStringLiteral("org.freedesktop.login1");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
inline const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

// Connects `slot` of `receiver` to logind's signal `name` on `path` while `on`, and disconnects it otherwise;
// `connected` says where it stands, and is kept true only when the bus took the connection.
void ListenTo(const QString& path, const QString& interface, const QString& name, QObject* receiver, const char* slot,
              bool on, bool& connected);

}  // namespace kelvarin::qt::logind
