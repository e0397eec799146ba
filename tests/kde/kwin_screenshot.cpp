// kelvarin-kwin-screenshot WIDTH HEIGHT: the screen of a kwin_wayland session from (0, 0), as a binary PPM on
// standard output. KWin writes the image into a pipe handed over with the call; it serves any caller when
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 is in its environment.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>
#include <cstdio>

namespace {

constexpr int kAnswerMs = 10000;

int Fail(const char* why) {
    std::fprintf(stderr, "kelvarin-kwin-screenshot: %s\n", why);
    return 1;
}

// Reads until the last write end of the pipe is closed, since only then does read return 0. An
// error gives an empty array and drops what had come so far; main's size check then turns it away.
QByteArray ReadAll(int fd) {
    QByteArray data;
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) return {};
        data.append(buffer, got);
    }
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return Fail("usage: kelvarin-kwin-screenshot WIDTH HEIGHT");
    const uint width = QByteArray(argv[1]).toUInt();
    const uint height = QByteArray(argv[2]).toUInt();
    int pipeEnds[2];
    // toUInt gives 0 for text that is no number, so a bad argument ends here too, before a pipe is
    // made.
    if (width == 0 || height == 0 || pipe(pipeEnds) != 0) return Fail("no pipe, or no size");

    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                       QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
    call << 0 << 0 << width << height << QVariantMap{} << QVariant::fromValue(QDBusUnixFileDescriptor(pipeEnds[1]));
    close(pipeEnds[1]);  // the message holds its own copy; kwin's is the last writer
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return Fail(qPrintable(reply.errorMessage()));
    }
    // Drops the message's copy of the write end. While this process still held it, ReadAll would
    // wait for an end of file that never comes.
    call = QDBusMessage();
    const QByteArray data = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);

    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().first());
    const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    const int stride = results.value(QStringLiteral("stride")).toInt();
    // The QImage borrows the bytes without copying them, so data has to stay alive and unchanged
    // while image is in use.
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), results.value(QStringLiteral("width")).toInt(),
                       results.value(QStringLiteral("height")).toInt(), stride, format);
    // QImage is not told how long the buffer is; comparing stride times height with the bytes
    // received catches a picture cut short.
    if (image.isNull() || data.size() < static_cast<qsizetype>(stride) * image.height()) {
        return Fail("kwin sent no whole image");
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::printf("P6\n%d %d\n255\n", rgb.width(), rgb.height());
    // Written row by row because QImage pads its lines to a multiple of 4 bytes and a PPM has no
    // padding: 10 pixels are 30 bytes of a 32-byte line.
    for (int y = 0; y < rgb.height(); ++y)
        std::fwrite(rgb.constScanLine(y), 3, static_cast<size_t>(rgb.width()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
