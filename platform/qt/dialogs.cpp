/*
 * Runs the core's modal boxes on Qt's widgets, turning its 8-bit texts into Qt's and the answer
 * back; each function blocks in exec() until its box is closed.
 */
#include "platform/qt/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <cmath>

#include "core/host/dialogs.h"
#include "platform/qt/latin1.h"

namespace kelvarin::qt {
namespace {

// The core breaks lines with CR LF; Qt with LF alone.
QString BoxText(const std::string& text) { return FromLatin1(text).replace(QStringLiteral("\r\n"), "\n"); }

}  // namespace

void RunMessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    QMessageBox box(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::Information, FromLatin1(title),
                    BoxText(text), QMessageBox::Ok);
    // Left to itself, Qt guesses the format and would draw a text that looks like markup as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QuestionAnswer RunQuestionBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Question, FromLatin1(title), BoxText(text), QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? QuestionAnswer::Yes : QuestionAnswer::No;
}

std::string RunInputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        QPoint topLeft, double scale) {
    QInputDialog box;
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(FromLatin1(title));
    box.setLabelText(BoxText(prompt));
    box.setTextValue(FromLatin1(defaultText));
    // Each side is rounded on its own: 301 at a scale of 1.5 is 451.5 and becomes 452.
    box.resize(static_cast<int>(std::lround(kInputBoxWidth * scale)),
               static_cast<int>(std::lround(kInputBoxHeight * scale)));
    box.move(topLeft);
    // A cancel gives the same empty string as OK on an empty field.
    if (box.exec() != QDialog::Accepted) return {};
    return ToLatin1(box.textValue());
}

}  // namespace kelvarin::qt
