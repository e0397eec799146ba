// The remote window on Qt: a grid of push buttons drawn from the core's table, each with its tooltip and the
// accessible name a screen reader speaks (over AT-SPI), the "Keep on top" check box and the status line below.
// The keys of the core's remote go out as key presses, wherever the focus is in the window; Tab and Space stay
// Qt's. The title bar's close button asks, and the core closes the window.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/host/remote_window_host.h"
#include "core/remote/remote_buttons.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace kelvarin::qt {

struct RemoteWindowEvents {
    std::function<void(RemoteButtonId)> buttonClicked;
    std::function<void(const RemoteKeyPress&)> keyPressed;
    std::function<void(bool)> onTopClicked;
    std::function<void()> closeRequested;
};

// The core's key for a key press of Qt's; none for the keys the window leaves to Qt.
std::optional<RemoteKeyPress> RemoteKeyFromQt(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

class RemoteWindow final : public QWidget {
public:
    RemoteWindow(const RemoteWindowView& view, RemoteWindowEvents events);

    // Brings the window up (at the view's place, when it has one) and to the front.
    void Show(const RemoteWindowView& view);
    void SetOnTop(bool onTop);
    void ShowStatus(const std::string& text);
    // The frame's top-left; none when hidden, or where the desktop does not tell (Wayland).
    [[nodiscard]] std::optional<Point> Place() const;

    [[nodiscard]] QPushButton* Button(RemoteButtonId id) const;
    [[nodiscard]] QCheckBox* OnTopBox() const { return onTop_; }
    [[nodiscard]] QLabel* StatusLine() const { return status_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool TakeKey(QKeyEvent* event);
    void KeepOnTop(bool onTop);

    RemoteWindowEvents events_;
    std::vector<std::pair<RemoteButtonId, QPushButton*>> buttons_;
    QCheckBox* onTop_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace kelvarin::qt
