#include <algorithm>

#include "core/commands/remote_commands.h"
#include "core/commands/text_to_int16.h"
#include "core/host/dialogs.h"

namespace kelvarin {
namespace {

// Moves a span [start, start + size) inside [low, high) where it fits.
int32_t KeepInside(int32_t start, int32_t size, int32_t low, int32_t high) {
    if (start + size > high) start = high - size;
    return std::max(start, low);
}

// Whole screen pixels, at least the layout's distance: the box never covers the pointer's place. Written out,
// so that a command from the command line does not load the maths library for it.
int32_t Scaled(double layoutPixels, double scale) {
    const double pixels = layoutPixels * scale;
    const auto whole = static_cast<int32_t>(pixels);
    return whole < pixels ? whole + 1 : whole;
}

}  // namespace

// Up and to the left of the pointer, kept on the screen's work area.
Point RemoteCommands::ChannelNumberBoxPlace() {
    const Point pointer = screen_.PointerPosition().value_or(Point{});
    const double scale = screen_.LayoutScale();
    const ScreenRect area = screen_.ScreenWorkArea();
    return {KeepInside(pointer.x - Scaled(kInputBoxLeftOfPointer, scale), Scaled(kInputBoxWidth, scale), area.left,
                       area.right),
            KeepInside(pointer.y - Scaled(kInputBoxAbovePointer, scale), Scaled(kInputBoxHeight, scale), area.top,
                       area.bottom)};
}

void RemoteCommands::EnterChannelNumber(const CommandQueue::Done& done) {
    SendChannelNumber(
        dialogs_.InputBox("Please enter the desired Channel Number.", "Channel Number", "", ChannelNumberBoxPlace()),
        done);
}

// The mode counts as it stands once the number is in: it may have changed while the box was open.
void RemoteCommands::SendChannelNumber(const std::string& entry, const CommandQueue::Done& done) {
    bool invalid = entry.size() > ChannelNumberDigits();
    if (!invalid && !entry.empty()) {
        const std::optional<int16_t> number = TextToInt16(entry);
        if (number && *number >= 0) {
            steps_.Send(digital_ ? "DTVD" + ZeroPadded(*number, 4) : "DCCH" + ZeroPadded(*number, 2) + "  ",
                        Telling::Everything, done);
            return;
        }
        invalid = true;
    }
    if (invalid) {
        messages_.ShowFailure("Invalid Channel Number for current Channel Mode.", "Kelvarin Error", BoxIcon::Warning);
    }
    done();
}

}  // namespace kelvarin
