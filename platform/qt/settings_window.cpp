/*
 * Turns each visible row of the layout table into a Qt widget, once, in the constructor, and names
 * the widget after its row; frames, labels, tab order and key handling find it by that name later.
 * The widgets' signals call the functions in `events_`, while values set from outside raise none
 * of them. Until the native window exists, field texts and the window state are held back, and the
 * first setVisible(true) applies them.
 */
#include "platform/qt/settings_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/qt/latin1.h"
#include "platform/qt/table_window.h"

namespace kelvarin::qt {
namespace {

// A label that reports a click, as the About link does.
class ClickableLabel final : public QLabel {
public:
    ClickableLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release counts only while the pointer is still over the label, so a press can be taken
        // back by dragging off it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked_();
    }

private:
    std::function<void()> clicked_;
};

// 0x00BBGGRR, as the table holds colours.
QColor TableColor(uint32_t bgr) { return {int(bgr & 0xFFU), int((bgr >> 8) & 0xFFU), int((bgr >> 16) & 0xFFU)}; }

// ClickButton takes these two as plain function pointers to choose a button by its role.
bool IsDefaultButton(const ControlLayout& control) { return control.defaultButton; }
bool IsCancelButton(const ControlLayout& control) { return control.cancelButton; }

}  // namespace

// The layout is kept by reference and read again by the key handling and the button handlers, so
// it must outlive the window. The events are called without a test, and an empty std::function
// throws when called.
SettingsWindow::SettingsWindow(const WindowLayout& layout, double scale, SettingsWindowEvents events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      layout_(layout),
      scale_(scale),
      events_(std::move(events)) {
    // Comes before the controls, which take over the window's font; MakeControl then changes only
    // weight and underline.
    FrameFromTable(*this, layout, scale);
    // Containers come before what they hold, so that a control finds its frame by name.
    for (const ControlLayout& control : layout.controls) {
        // A hidden row gets no widget at all, so a later search for its name finds nothing.
        if (!control.visible) continue;
        QWidget* parent = this;
        if (control.container[0] != '\0') parent = findChild<QWidget*>(QString::fromLatin1(control.container));
        // A control whose frame was not made goes straight into the window.
        MakeControl(control, parent != nullptr ? parent : this);
    }
    // Looks the widgets up by name, so all of them must exist by now.
    SetTabOrder();
}

QRect SettingsWindow::ControlRect(const ControlLayout& control) const {
    // Each value is rounded on its own, halves away from zero: at scale 1.25 an x of 10 gives 12.5
    // and becomes 13.
    const auto s = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    return {s(control.x), s(control.y), s(control.width), s(control.height)};
}

QWidget* SettingsWindow::MakeControl(const ControlLayout& control, QWidget* parent) {
    const QString caption = FromLatin1(control.caption);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::Label:
        case ControlKind::Link: {
            auto* label = control.kind == ControlKind::Link
                              ? new ClickableLabel(caption, parent, [this] { events_.aboutClicked(); })
                              : new QLabel(caption, parent);
            if (control.control == Control::FindStatus) findStatus_ = label;
            // Keeps Qt from reading a text that looks like markup as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment((control.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            if (control.kind == ControlKind::Link) {
                QPalette palette = label->palette();
                // The lowest byte is red: 0x00CC6600 gives red 0x00, green 0x66 and blue 0xCC.
                palette.setColor(QPalette::WindowText, TableColor(control.textColor));
                label->setPalette(palette);
            }
            widget = label;
            break;
        }
        case ControlKind::Frame:
            widget = new QGroupBox(caption, parent);
            break;
        case ControlKind::TextBox: {
            auto* edit = new QLineEdit(parent);
            // A length of 0 leaves Qt's own limit in place.
            if (control.maxLength > 0) edit->setMaxLength(control.maxLength);
            // Any text box other than Address is taken for the port field; the check boxes below
            // are told apart the same way.
            const bool isAddress = control.control == Control::Address;
            (isAddress ? address_ : port_) = edit;
            // textEdited comes only from the user's editing, not from setText, so a text the core
            // shows is not reported back to it.
            connect(edit, &QLineEdit::textEdited, this, [this, isAddress](const QString& text) {
                (isAddress ? events_.addressEdited : events_.portEdited)(ToLatin1(text));
            });
            widget = edit;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, parent);
            const bool isSave = control.control == Control::SaveSettings;
            (isSave ? saveSettings_ : startAtSignIn_) = box;
            // clicked, unlike toggled, is not emitted by setChecked, so ShowTicked does not come
            // back as a click.
            connect(box, &QCheckBox::clicked, this, [this, isSave](bool ticked) {
                (isSave ? events_.saveSettingsClicked : events_.startAtSignInClicked)(ticked);
            });
            widget = box;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            button->setDefault(control.defaultButton);
            // The lambda holds a reference to the table's row and looks up the event at the time
            // of the click.
            connect(button, &QPushButton::clicked, this, [this, &control] { ButtonEvent(control)(); });
            widget = button;
            break;
        }
    }
    widget->setObjectName(QString::fromLatin1(control.name));
    QRect place = ControlRect(control);
    // The table counts from the window's client area, Qt from the parent. With a frame at (20,
    // 30), a control at (28, 50) goes to (8, 20) inside it.
    if (parent != this) place.translate(-parent->pos());
    widget->setGeometry(place);
    if (control.tooltip[0] != '\0') widget->setToolTip(FromLatin1(control.tooltip));
    if (control.bold || control.underlined) {
        QFont f = widget->font();
        f.setBold(control.bold);
        f.setUnderline(control.underlined);
        widget->setFont(f);
    }
    if (control.handCursor) widget->setCursor(Qt::PointingHandCursor);
    // The label says what the field is to a screen reader too; it comes before the field in the table. Qt
    // names a field by its label only when both are in the same frame, so the name is given as well.
    if (control.labelledBy[0] != '\0') {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(control.labelledBy))) {
            label->setBuddy(widget);
            widget->setAccessibleName(label->text());
        }
    }
    // A negative tab index keeps the control from taking the focus by Tab or by click.
    widget->setFocusPolicy(control.tabIndex >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    return widget;
}

const std::function<void()>& SettingsWindow::ButtonEvent(const ControlLayout& control) const {
    switch (control.control) {
        case Control::Apply:
            return events_.applyClicked;
        case Control::Exit:
            return events_.exitClicked;
        case Control::Login:
            return events_.loginClicked;
        case Control::FindTv:
            return events_.findTvClicked;
        case Control::FollowPc:
            return events_.followPcClicked;
        default: {
            // Static, because the function returns a reference that must stay valid after it
            // returns; a button without an event of its own does nothing.
            static const std::function<void()> none = [] {};
            return none;
        }
    }
}

void SettingsWindow::SetTabOrder() {
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& control : layout_.controls) {
        // The same visibility test as in the constructor, so that only rows that were given a
        // widget are looked up.
        if (control.tabIndex >= 0 && control.visible) order.push_back(&control);
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    QWidget* previous = nullptr;
    for (const ControlLayout* control : order) {
        QWidget* widget = findChild<QWidget*>(QString::fromLatin1(control->name));
        // Qt links the order in pairs: indexes 0, 1 and 2 give the calls (0, 1) and (1, 2). The
        // first widget gets the focus instead.
        if (previous != nullptr) setTabOrder(previous, widget);
        if (previous == nullptr) widget->setFocus();
        previous = widget;
    }
}

void SettingsWindow::ShowText(Control control, const std::string& text) {
    if (control == Control::FindStatus) {
        findStatus_->setText(FromLatin1(text));
        return;
    }
    QLineEdit* field = control == Control::Address ? address_ : port_;
    if (!HasNativeWindow()) {
        // One text waits per field, so a later one replaces an earlier one that was never shown.
        textsUntilShown_[field] = FromLatin1(text);
        return;
    }
    SetFieldText(field, FromLatin1(text));
}

void SettingsWindow::SetFieldText(QLineEdit* field, const QString& text) {
    // Silences all of the field's signals during the change, and lets them through again when the
    // function returns.
    const QSignalBlocker quiet(field);
    field->setText(text);
}

void SettingsWindow::ShowTicked(Control control, bool ticked) {
    QCheckBox* box = control == Control::SaveSettings ? saveSettings_ : startAtSignIn_;
    const QSignalBlocker quiet(box);
    box->setChecked(ticked);
}

// Qt sets this attribute when it creates the native window, and hiding does not clear it, so
// nothing is held back after the first show.
bool SettingsWindow::HasNativeWindow() const { return testAttribute(Qt::WA_WState_Created); }

Qt::WindowStates SettingsWindow::State() const { return HasNativeWindow() ? windowState() : stateUntilShown_; }

void SettingsWindow::SetState(Qt::WindowStates state) {
    if (HasNativeWindow()) {
        setWindowState(state);
        return;
    }
    stateUntilShown_ = state;
}

void SettingsWindow::setVisible(bool visible) {
    // Must run before QWidget::setVisible, which creates the native window; after that this branch
    // is skipped and held texts would never reach their fields.
    if (visible && !HasNativeWindow()) {
        for (const auto& [field, text] : textsUntilShown_) SetFieldText(field, text);
        textsUntilShown_.clear();
        if (stateUntilShown_ != Qt::WindowNoState) setWindowState(stateUntilShown_);
    }
    QWidget::setVisible(visible);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // The core decides what closing means; the window itself stays until the program ends.
    event->ignore();
    events_.closeRequested();
}

// Presses the first button in the table that `role` accepts. click() takes the same path as the
// mouse and does nothing on a disabled button; without a match, or when the button has no widget,
// nothing happens.
void SettingsWindow::ClickButton(bool (*role)(const ControlLayout&)) {
    for (const ControlLayout& control : layout_.controls) {
        if (control.kind != ControlKind::Button || !role(control)) continue;
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(control.name))) button->click();
        return;
    }
}

// A dialog's keys in a plain window: Enter presses the button that has the focus, else the default button;
// Escape presses the cancel button.
void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main keyboard's key, Key_Enter the keypad's.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
        } else {
            ClickButton(IsDefaultButton);
        }
    } else if (event->key() == Qt::Key_Escape) {
        ClickButton(IsCancelButton);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace kelvarin::qt
