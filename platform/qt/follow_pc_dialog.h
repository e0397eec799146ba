// The dialog "With this PC..." drawn from the core's table: every control at its place, the options shown in
// them and changed as the user clicks, the controls that cannot count greyed as the core says.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/follow/follow_pc_dialog_layout.h"
#include "core/host/follow_pc_options.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace kelvarin::qt {

class FollowPcDialogView final : public QDialog {
public:
    // `scale` turns the table's 96-dpi pixels into this screen's logical pixels; `learnClicked`: the button that
    // asks the TV which input it shows.
    FollowPcDialogView(QWidget* parent, const FollowPcOptions& options, double scale,
                       std::function<void()> learnClicked);

    // The options as the user has left them so far.
    [[nodiscard]] const FollowPcOptions& Options() const { return options_; }
    // The TV's answer to the learn button: its input chosen (none: the choice stays), and the line saying so.
    void InputLearned(uint8_t input, const std::string& status);

private:
    QWidget* MakeControl(const FollowPcControlLayout& control, QWidget* parent);
    void InputChosen(int line);
    // Greys what cannot count as the options stand.
    void ShowEnabled();

    double scale_;
    std::function<void()> learnClicked_;
    FollowPcOptions options_;
    std::vector<FollowPcInputChoice> inputs_;
    std::vector<std::pair<FollowPcControl, QWidget*>> controls_;
    QComboBox* input_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace kelvarin::qt
