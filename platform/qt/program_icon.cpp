#include "platform/qt/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace kelvarin::qt {

// A 32 x 32 flat-screen TV: black frame, red screen with a lighter diagonal sheen, a small red light at the
// bottom right of the frame and a black stand, on a transparent ground.
QIcon ProgramIcon() {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(1, 4, 30, 21, Qt::black);
    p.fillRect(3, 6, 26, 16, QColor(200, 16, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 110, 110));
    p.drawPolygon(QPolygon({QPoint(14, 6), QPoint(20, 6), QPoint(9, 22), QPoint(3, 22)}));
    p.fillRect(27, 23, 2, 1, QColor(255, 40, 40));
    p.fillRect(14, 25, 4, 3, Qt::black);
    p.fillRect(8, 28, 16, 2, Qt::black);
    p.end();
    return QIcon(image);
}

}  // namespace kelvarin::qt
