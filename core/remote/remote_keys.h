// The keys the remote window answers, in the core's own words: a host turns its toolkit's key codes into
// these and hands every other key (Tab, Space on a focused button ...) to its toolkit as usual.
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin {

enum class RemoteKey : uint8_t {
    None,
    Up,
    Down,
    Left,
    Right,
    Enter,  // the main Enter key and the keypad's
    Backspace,
    Escape,
    PageUp,
    PageDown,
    Home,
    Plus,    // "+" however typed: the keypad's, or Shift with the key that has it
    Minus,   // "-", the keypad's too
    Digit0,  // the row above the letters and the keypad alike; Digit1 .. Digit9 follow in order
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    D,  // the letters come last: see IsLetterKey
    I,
    M,
    P,
    T,
};

constexpr bool IsLetterKey(RemoteKey key) { return key >= RemoteKey::D; }

struct RemoteKeyPress {
    RemoteKey key = RemoteKey::None;
    // Shift was held with a letter. Hosts leave it unset for characters that may need Shift to be typed at all
    // ("+", the digits on some layouts).
    bool shift = false;
    // The system repeats the key because it is held down.
    bool repeat = false;
};

// The digit key for 0..9.
constexpr RemoteKey DigitKey(int digit) { return static_cast<RemoteKey>(static_cast<int>(RemoteKey::Digit0) + digit); }

// What a tooltip calls the key: "Up arrow", "Page Up", "+", "Shift+P".
std::string RemoteKeyName(RemoteKey key, bool shift);

}  // namespace kelvarin
