// The remote window as one table: each button's stable id, caption, place in a grid laid out like a real
// remote, the key that presses it, the words for its tooltip, and the action it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/actions/actions.h"
#include "core/host/remote_button_view.h"
#include "core/remote/remote_keys.h"

namespace kelvarin {

struct RemoteButton {
    RemoteButtonId id;
    const char* caption;      // on the button; on Windows also what a screen reader says
    const char* description;  // the tooltip, before the key's name
    uint8_t row;
    uint8_t column;
    uint8_t columnSpan;
    RemoteKey key;  // None: only a click (or Tab and Space) presses it
    bool shift;
    ActionId action;  // its caption is what a screen reader says where the toolkit takes a name of its own
};

inline constexpr int kRemoteColumns = 3;
// For hosts that place the buttons themselves: a cell of the grid and the gaps, in pixels at 96 dots per inch.
inline constexpr int kRemoteButtonWidth = 96;
inline constexpr int kRemoteButtonHeight = 26;
inline constexpr int kRemoteGap = 5;

std::span<const RemoteButton> RemoteButtonTable();
// Null for an id the table does not hold.
const RemoteButton* FindRemoteButton(RemoteButtonId id);
// The button that a key presses; null when none does.
const RemoteButton* RemoteButtonForKey(RemoteKey key, bool shift);
// The buttons in table order, which is the order Tab goes through them.
std::vector<RemoteButtonView> RemoteButtonViews();

}  // namespace kelvarin
