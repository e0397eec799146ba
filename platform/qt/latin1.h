// The core's texts are 8-bit, one byte per character; Qt's are Unicode. Latin-1 maps one to the other.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace kelvarin::qt {

inline QString FromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters beyond Latin-1 become "?", as the system's 8-bit conversion would make them.
inline std::string ToLatin1(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace kelvarin::qt
