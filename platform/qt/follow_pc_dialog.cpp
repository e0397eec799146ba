/*
 * Builds a dialog from the core's table and keeps `options_` in step with what the user does. The
 * constructor makes the controls through MakeControl, which shows the options' values and connects
 * the widgets' signals back to `options_`. A changed tick or input then runs ShowEnabled, which
 * asks the core again what to grey; a change of minutes does not. The learn button only calls out,
 * and its answer comes back later through InputLearned, which ends in the same path as a choice by
 * hand.
 */
#include "platform/qt/follow_pc_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "core/follow/follow_pc_dialog_choices.h"
#include "platform/qt/latin1.h"
#include "platform/qt/table_window.h"

namespace kelvarin::qt {
namespace {

// A caption as a screen reader says it: without the access key's mark.
QString Spoken(QString caption) { return caption.remove(QLatin1Char('&')); }

}  // namespace

FollowPcDialogView::FollowPcDialogView(QWidget* parent, const FollowPcOptions& options, double scale,
                                       std::function<void()> learnClicked)
    : QDialog(parent),
      scale_(scale),
      learnClicked_(std::move(learnClicked)),
      options_(options),
      inputs_(FollowPcInputChoices()) {
    const FollowPcDialogLayout& layout = FollowPcDialogTable();
    FrameFromTable(*this, layout, scale);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Made in the table's order, which is the order Tab goes through them; a group comes before what it holds.
    for (const FollowPcControlLayout& control : layout.controls) {
        // A container is found by the object name MakeControl gave it; a name that is not found
        // puts the control on the dialog itself.
        QWidget* parentWidget = this;
        if (control.container[0] != '\0') parentWidget = findChild<QWidget*>(QString::fromLatin1(control.container));
        controls_.emplace_back(control.control, MakeControl(control, parentWidget != nullptr ? parentWidget : this));
    }
    ShowEnabled();
}

QWidget* FollowPcDialogView::MakeControl(const FollowPcControlLayout& control, QWidget* parent) {
    const QString caption = FromLatin1(control.caption);
    const FollowPcControl id = control.control;
    QWidget* widget = nullptr;
    switch (control.kind) {
        case FollowPcControlKind::Group:
            widget = new QGroupBox(caption, parent);
            break;
        case FollowPcControlKind::Label: {
            auto* label = new QLabel(caption, parent);
            if (id == FollowPcControl::LearnStatus) {
                // The TV's answer, whatever it holds, and on two lines where it needs them.
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                status_ = label;
            }
            widget = label;
            break;
        }
        case FollowPcControlKind::CheckBox:
        case FollowPcControlKind::RadioButton: {
            QAbstractButton* box = control.kind == FollowPcControlKind::CheckBox
                                       ? static_cast<QAbstractButton*>(new QCheckBox(caption, parent))
                                       : new QRadioButton(caption, parent);
            // Set before the signal is connected, so the starting state is not written back as a
            // click. Radio buttons with the same parent exclude each other, so picking one reports
            // twice, once for the button going off and once for the one going on.
            box->setChecked(FollowPcTicked(options_, id));
            connect(box, &QAbstractButton::toggled, this, [this, id](bool ticked) {
                SetFollowPcTicked(options_, id, ticked);
                ShowEnabled();
            });
            widget = box;
            break;
        }
        case FollowPcControlKind::NumberBox:
            minutes_ = new QSpinBox(parent);
            minutes_->setRange(static_cast<int>(kMinIdleMinutes), static_cast<int>(kMaxIdleMinutes));
            minutes_->setValue(static_cast<int>(std::clamp(options_.idleMinutes, kMinIdleMinutes, kMaxIdleMinutes)));
            // Written back because the box may show another value than was passed in: a time below
            // kMinIdleMinutes becomes that minimum in `options_` even if the user touches nothing.
            options_.idleMinutes = static_cast<uint32_t>(minutes_->value());
            connect(minutes_, &QSpinBox::valueChanged, this,
                    [this](int minutes) { options_.idleMinutes = static_cast<uint32_t>(minutes); });
            widget = minutes_;
            break;
        case FollowPcControlKind::DropDown:
            input_ = new QComboBox(parent);
            for (const FollowPcInputChoice& choice : inputs_) input_->addItem(FromLatin1(choice.caption));
            input_->setCurrentIndex(static_cast<int>(FollowPcInputLine(options_.pcInput)));
            // Read back from the line shown, so that `options_` holds the input the user sees even
            // when the one passed in has no line of its own.
            options_.pcInput = inputs_[static_cast<std::size_t>(input_->currentIndex())].input;
            connect(input_, &QComboBox::currentIndexChanged, this, [this](int line) { InputChosen(line); });
            widget = input_;
            break;
        case FollowPcControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            // An auto-default button takes over Enter while it has the focus; without that, Enter
            // stays with the button the table marks as default.
            button->setAutoDefault(false);
            button->setDefault(control.defaultButton);
            if (control.defaultButton) connect(button, &QPushButton::clicked, this, &QDialog::accept);
            if (control.cancelButton) connect(button, &QPushButton::clicked, this, &QDialog::reject);
            if (id == FollowPcControl::Learn) connect(button, &QPushButton::clicked, this, [this] { learnClicked_(); });
            widget = button;
            break;
        }
    }
    widget->setObjectName(QString::fromLatin1(control.name));
    const auto s = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    QRect place(s(control.x), s(control.y), s(control.width), s(control.height));
    // The table counts from the dialog's corner, Qt from the parent's: a control at x 30 in a
    // group at x 12 goes to 18. pos() is itself relative to the group's parent, so this holds for
    // groups lying directly on the dialog.
    if (parent != this) place.translate(-parent->pos());
    widget->setGeometry(place);
    if (control.tooltip[0] != '\0') widget->setToolTip(FromLatin1(control.tooltip));
    // The labelling control must come earlier in the table to be found here. A label becomes the
    // buddy, so its access key moves the focus to this widget; a check box or radio button keeps
    // its key for itself and lends only its caption as the spoken name.
    if (control.labelledBy[0] != '\0') {
        QWidget* by = findChild<QWidget*>(QString::fromLatin1(control.labelledBy));
        if (auto* label = qobject_cast<QLabel*>(by)) {
            label->setBuddy(widget);
            widget->setAccessibleName(Spoken(label->text()));
        }
        if (auto* box = qobject_cast<QAbstractButton*>(by)) widget->setAccessibleName(Spoken(box->text()));
    }
    return widget;
}

void FollowPcDialogView::InputChosen(int line) {
    // QComboBox reports -1 when no line is current.
    if (line < 0 || static_cast<std::size_t>(line) >= inputs_.size()) return;
    options_.pcInput = inputs_[static_cast<std::size_t>(line)].input;
    ShowEnabled();
}

void FollowPcDialogView::ShowEnabled() {
    // Qt keeps a control grey while its group is disabled, whatever is set on it here, so the
    // order of the list does not matter.
    for (const auto& [control, widget] : controls_) widget->setEnabled(FollowPcEnabled(options_, control));
}

// Relies on the table holding the status label and the drop-down, as only their rows set `status_`
// and `input_`.
void FollowPcDialogView::InputLearned(uint8_t input, const std::string& status) {
    status_->setText(FromLatin1(status));
    // A screen reader hears the answer as the line's description, which changes with it.
    status_->setAccessibleDescription(status_->text());
    const std::size_t line = FollowPcInputLine(input);
    // Chosen only when the line really stands for `input`. Changing the index emits
    // currentIndexChanged, so InputChosen updates `options_` and the greying.
    if (input != kNoInput && inputs_[line].input == input) input_->setCurrentIndex(static_cast<int>(line));
}

}  // namespace kelvarin::qt
