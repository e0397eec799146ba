// The settings window drawn from the core's layout table: every control at its place, with its caption,
// font, tooltip and focus order. What the user does goes out through the events; the core's changes come in
// through ShowText and ShowTicked.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/app/window_layout.h"
#include "core/platform.h"

class QCheckBox;
class QLineEdit;

namespace kelvarin::qt {

struct SettingsWindowEvents {
    std::function<void(const std::string&)> addressEdited;
    std::function<void(const std::string&)> portEdited;
    std::function<void(bool)> saveClicked;
    std::function<void()> applyClicked;
    std::function<void()> exitClicked;
    std::function<void()> loginClicked;
    std::function<void()> aboutClicked;
    std::function<void()> closeRequested;  // the title bar's close button
};

class SettingsWindow final : public QWidget {
public:
    // `scale` turns the table's 96-dpi pixels into this screen's logical pixels.
    SettingsWindow(const WindowLayout& layout, double scale, SettingsWindowEvents events);

    void ShowText(ControlId id, const std::string& text);
    void ShowTicked(bool ticked);
    // The place of a control of the table in the window's client area, scaled.
    [[nodiscard]] QRect ControlRect(const ControlLayout& control) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* MakeControl(const ControlLayout& control, QWidget* parent);
    void SetTabOrder();
    void ClickButton(bool (*role)(const ControlLayout&));
    [[nodiscard]] const std::function<void()>& ButtonEvent(const ControlLayout& control) const;

    const WindowLayout& layout_;
    double scale_;
    SettingsWindowEvents events_;
    QLineEdit* address_ = nullptr;
    QLineEdit* port_ = nullptr;
    QCheckBox* save_ = nullptr;
};

}  // namespace kelvarin::qt
