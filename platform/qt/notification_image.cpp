/*
 * Draws an icon into the raw pixels that a notification carries, and writes and reads that picture
 * as a D-Bus structure. Both operators must keep the same field order, since that order makes the
 * signature.
 */
#include "platform/qt/notification_image.h"

#include <QImage>

namespace kelvarin::qt {

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.rowstride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.rgba;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowstride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.rgba;
    argument.endStructure();
    return argument;
}

NotificationImage NotificationImageOf(const QIcon& icon, int size) {
    // This format keeps the bytes as R, G, B, A on either byte order, which fits the structure's
    // defaults of 8 bits and 4 channels.
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_RGBA8888);
    NotificationImage out;
    out.width = image.width();
    out.height = image.height();
    out.rowstride = static_cast<int>(image.bytesPerLine());
    // Copies the pixels, as `image` ends with this function.
    out.rgba = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return out;
}

}  // namespace kelvarin::qt
