// What a window drawn from one of the core's tables takes from it as a whole: its title, its fixed size and
// its font.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <cmath>

namespace kelvarin::qt {

// `scale` turns the table's 96-dpi pixels into this screen's logical pixels.
template <typename Table>
void FrameFromTable(QWidget& window, const Table& table, double scale) {
    window.setWindowTitle(QString::fromLatin1(table.title));
    window.setFixedSize(static_cast<int>(std::lround(table.clientWidth * scale)),
                        static_cast<int>(std::lround(table.clientHeight * scale)));
    QFont font(QString::fromLatin1(table.fontName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(table.fontPoints);
    window.setFont(font);
}

}  // namespace kelvarin::qt
