// A notification's picture as the notification carries it (the image-data hint, (iiibiiay)), for servers that
// cannot find the program's icon by its theme name, as when the program runs from a folder of its own.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QIcon>
#include <QMetaType>

namespace kelvarin::qt {

struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowstride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray rgba;  // rows of non-premultiplied R, G, B, A bytes
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image);

// The icon drawn at size x size.
NotificationImage NotificationImageOf(const QIcon& icon, int size);

}  // namespace kelvarin::qt

Q_DECLARE_METATYPE(kelvarin::qt::NotificationImage)
