#include "platform/qt/remote_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "core/remote/remote_layout.h"
#include "platform/qt/frame_place.h"
#include "platform/qt/latin1.h"

namespace kelvarin::qt {
namespace {

// Qt numbers the digit keys in a row, so the distance from Key_0 is the digit: Key_7 gives
// DigitKey(7). A letter has one key code with or without Shift, so case is left to the modifiers.
RemoteKey KeyFor(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return DigitKey(key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Up:
            return RemoteKey::Up;
        case Qt::Key_Down:
            return RemoteKey::Down;
        case Qt::Key_Left:
            return RemoteKey::Left;
        case Qt::Key_Right:
            return RemoteKey::Right;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return RemoteKey::Enter;
        case Qt::Key_Backspace:
            return RemoteKey::Backspace;
        case Qt::Key_Escape:
            return RemoteKey::Escape;
        case Qt::Key_PageUp:
            return RemoteKey::PageUp;
        case Qt::Key_PageDown:
            return RemoteKey::PageDown;
        case Qt::Key_Home:
            return RemoteKey::Home;
        case Qt::Key_Plus:
            return RemoteKey::Plus;
        case Qt::Key_Minus:
            return RemoteKey::Minus;
        case Qt::Key_D:
            return RemoteKey::D;
        case Qt::Key_I:
            return RemoteKey::I;
        case Qt::Key_M:
            return RemoteKey::M;
        case Qt::Key_P:
            return RemoteKey::P;
        case Qt::Key_T:
            return RemoteKey::T;
        default:
            return RemoteKey::None;
    }
}

// Wayland tells no program where its windows are, and lets none place them.
bool InWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

std::optional<RemoteKeyPress> RemoteKeyFromQt(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    const RemoteKey remoteKey = KeyFor(key);
    // With Ctrl, Alt or Meta held the key stays with Qt, so Ctrl+P is no remote key. The keypad
    // modifier is not tested, so the number pad's digits count like the others.
    if (remoteKey == RemoteKey::None || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return std::nullopt;
    }
    // Shift counts with the letters only: "+" and, on some layouts, the digits need it to be typed at all.
    const bool shift = (modifiers & Qt::ShiftModifier) != 0 && IsLetterKey(remoteKey);
    return RemoteKeyPress{remoteKey, shift, autoRepeat};
}

RemoteWindow::RemoteWindow(const RemoteWindowView& view, RemoteWindowEvents events) : events_(std::move(events)) {
    setWindowTitle(FromLatin1(view.title));
    auto* grid = new QGridLayout;
    grid->setSpacing(kRemoteGap);
    // Made in the table's order, which is the order Tab goes through them.
    for (const RemoteButtonView& b : view.buttons) {
        auto* button = new QPushButton(FromLatin1(b.caption), this);
        button->setToolTip(FromLatin1(b.tooltip));
        button->setAccessibleName(FromLatin1(b.accessibleName));
        button->setAutoDefault(false);
        button->setMinimumSize(kRemoteButtonWidth, kRemoteButtonHeight);
        button->installEventFilter(this);
        const RemoteButtonId id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { events_.buttonClicked(id); });
        grid->addWidget(button, b.row, b.column, 1, b.columnSpan);
        buttons_.emplace_back(id, button);
    }
    onTop_ = new QCheckBox(FromLatin1(view.onTopCaption), this);
    onTop_->setToolTip(FromLatin1(view.onTopTooltip));
    onTop_->installEventFilter(this);
    connect(onTop_, &QCheckBox::clicked, this, [this](bool ticked) { events_.onTopClicked(ticked); });
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for three lines, as on Windows, so that the window keeps its size as the line changes: a new size
    // before the window manager has told where it put the window makes Qt move it by the frame's borders.
    status_->setMinimumHeight(kRemoteStatusHeight);
    status_->setAccessibleName(QStringLiteral("Status"));
    auto* layout = new QVBoxLayout(this);
    // The layout's gaps all round, as on Windows: the core keeps a window of the layout's size on the screen.
    layout->setContentsMargins(kRemoteGap, kRemoteGap, kRemoteGap, kRemoteGap);
    layout->setSpacing(kRemoteGap);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(onTop_);
    layout->addWidget(status_);
    ShowStatus(view.status);
}

QPushButton* RemoteWindow::Button(RemoteButtonId id) const {
    const auto found = std::find_if(buttons_.begin(), buttons_.end(), [id](const auto& b) { return b.first == id; });
    return found == buttons_.end() ? nullptr : found->second;
}

void RemoteWindow::Show(const RemoteWindowView& view) {
    onTop_->setChecked(view.onTop);
    KeepOnTop(view.onTop);
    ShowStatus(view.status);
    if (view.place) PlaceFrame(*this, QPoint(view.place->x, view.place->y));
    show();
    raise();
    activateWindow();
}

void RemoteWindow::SetOnTop(bool onTop) {
    onTop_->setChecked(onTop);
    KeepOnTop(onTop);
}

// Told to the native window as it is: new flags would otherwise make Qt hide the window and make another, which
// the window manager places anew.
void RemoteWindow::KeepOnTop(bool onTop) {
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == windowFlags()) return;
    QWindow* native = windowHandle();
    if (native == nullptr) {
        setWindowFlags(flags);
        return;
    }
    overrideWindowFlags(flags);
    native->setFlags(flags);
}

void RemoteWindow::ShowStatus(const std::string& text) {
    status_->setText(FromLatin1(text));
    // Screen readers hear the line as its description, which changes with it.
    status_->setAccessibleDescription(status_->text());
}

std::optional<Point> RemoteWindow::Place() const {
    if (!isVisible() || InWayland()) return std::nullopt;
    // The frame's corner, not the client area's, because move() in Show places the frame; a place
    // kept from here and given back does not drift by the title bar's height.
    const QPoint at = frameGeometry().topLeft();
    return Point{at.x(), at.y()};
}

bool RemoteWindow::TakeKey(QKeyEvent* event) {
    const std::optional<RemoteKeyPress> press =
        RemoteKeyFromQt(event->key(), event->modifiers(), event->isAutoRepeat());
    if (!press) return false;
    event->accept();
    events_.keyPressed(*press);
    return true;
}

// Returning true keeps the key from the focused child. A key that TakeKey refuses goes on to the
// child, and if the child ignores it too, Qt offers it to keyPressEvent.
bool RemoteWindow::eventFilter(QObject* watched, QEvent* event) {
    // The buttons would take the arrows and Enter for themselves.
    if (event->type() == QEvent::KeyPress && TakeKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

void RemoteWindow::keyPressEvent(QKeyEvent* event) {
    if (!TakeKey(event)) QWidget::keyPressEvent(event);
}

// Qt hides a window whose close event stays accepted, so the event is refused before the request
// goes out.
void RemoteWindow::closeEvent(QCloseEvent* event) {
    // The core keeps the window's place, then closes it.
    event->ignore();
    events_.closeRequested();
}

}  // namespace kelvarin::qt
