#include <algorithm>
#include <exception>

#include "core/app/frmMain.h"
#include "core/app/window_layout.h"
#include "core/commands/text_to_int16.h"

namespace kelvarin {
namespace {

// Moves a span [start, start + size) inside [low, high) where it fits.
int32_t KeepInside(int32_t start, int32_t size, int32_t low, int32_t high) {
    if (start + size > high) start = high - size;
    return std::max(start, low);
}

}  // namespace

void frmMain::EnterChannelNumber() {
    bool invalid = false;
    try {
        const int32_t tx = host_.TwipsPerPixelX();
        const int32_t ty = host_.TwipsPerPixelY();
        const int32_t x = Api.GetCursorX(0) * tx;
        const int32_t y = Api.GetCursorY(0) * ty;
        const ScreenRect area = host_.ScreenWorkArea();
        const int32_t left = KeepInside(x - 5000, kInputBoxWidthTwips, area.left * tx, area.right * tx);
        const int32_t top = KeepInside(y - 1800, kInputBoxHeightTwips, area.top * ty, area.bottom * ty);
        const std::string entry =
            host_.InputBox("Please enter the desired Channel Number.", "Channel Number", "", left, top);
        if (entry.size() > 4 || (!ChanModeDTV && entry.size() > 2)) {
            invalid = true;
        } else if (!entry.empty()) {
            const std::optional<int16_t> number = TextToInt16(entry);
            if (!number || *number < 0) {
                invalid = true;
            } else {
                SendTVCommand(ChanModeDTV ? "DTVD" + ZeroPadded(*number, 4) : "DCCH" + ZeroPadded(*number, 2) + "  ");
            }
        }
    } catch (const std::exception&) {
        invalid = true;
    }
    if (invalid) {
        ShowMessage("Invalid Channel Number for current Channel Mode.", "Kelvarin Error", BoxIcon::Warning);
    }
}

}  // namespace kelvarin
