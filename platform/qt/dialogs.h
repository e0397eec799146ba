// The core's modal boxes: a message box with an OK button, a question with Yes and No, and the one-line input
// box.
#pragma once

#include <QPoint>
#include <string>

#include "core/platform.h"

namespace kelvarin::qt {

void RunMessageBox(const std::string& text, const std::string& title, BoxIcon icon);
// A question box with Yes and No; Escape and the close button answer No.
QuestionAnswer RunQuestionBox(const std::string& text, const std::string& title);

// The box's top-left corner at `topLeft`, in screen pixels, its size the layout's scaled by `scale`; the text
// entered, or empty when cancelled.
std::string RunInputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                        QPoint topLeft, double scale);

}  // namespace kelvarin::qt
