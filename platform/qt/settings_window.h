// The settings window drawn from the core's layout table: every control at its place, with its caption,
// font, tooltip and focus order. What the user does goes out through the events; the core's changes come in
// through ShowText and ShowTicked.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "core/app/window_layout.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kelvarin::qt {

struct SettingsWindowEvents {
    std::function<void(const std::string&)> addressEdited;
    std::function<void(const std::string&)> portEdited;
    std::function<void(bool)> saveSettingsClicked;
    std::function<void(bool)> startAtSignInClicked;
    std::function<void()> applyClicked;
    std::function<void()> exitClicked;
    std::function<void()> loginClicked;
    std::function<void()> findTvClicked;
    std::function<void()> followPcClicked;
    std::function<void()> aboutClicked;
    std::function<void()> closeRequested;  // the title bar's close button
};

class SettingsWindow final : public QWidget {
public:
    // `scale` turns the table's 96-dpi pixels into this screen's logical pixels.
    SettingsWindow(const WindowLayout& layout, double scale, SettingsWindowEvents events);

    // Control::Address, Control::Port or Control::FindStatus.
    void ShowText(Control control, const std::string& text);
    // Control::SaveSettings or Control::StartAtSignIn.
    void ShowTicked(Control control, bool ticked);
    // Minimized, maximized or neither. Qt makes a window of the window system for a change of state, so until the
    // window is first shown the state is only kept here, and a program that starts in the tray makes none.
    [[nodiscard]] Qt::WindowStates State() const;
    void SetState(Qt::WindowStates state);
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Made when the window is first shown.
    [[nodiscard]] bool HasNativeWindow() const;
    static void SetFieldText(QLineEdit* field, const QString& text);
    // The place of a control of the table in the window's client area, scaled.
    [[nodiscard]] QRect ControlRect(const ControlLayout& control) const;
    QWidget* MakeControl(const ControlLayout& control, QWidget* parent);
    void SetTabOrder();
    void ClickButton(bool (*role)(const ControlLayout&));
    [[nodiscard]] const std::function<void()>& ButtonEvent(const ControlLayout& control) const;

    const WindowLayout& layout_;
    double scale_;
    SettingsWindowEvents events_;
    QLineEdit* address_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QCheckBox* saveSettings_ = nullptr;
    QCheckBox* startAtSignIn_ = nullptr;
    Qt::WindowStates stateUntilShown_ = Qt::WindowNoState;
    // A field lays its text out as soon as it is given it: until the window is first shown, the texts wait here.
    std::map<QLineEdit*, QString> textsUntilShown_;
};

}  // namespace kelvarin::qt
