/*
 * Works out the window's size from the button table and the layout constants, so added rows make
 * it taller.
 */
#include "core/remote/remote_layout.h"

#include <algorithm>

#include "core/remote/remote_buttons.h"

namespace kelvarin {

int RemoteGridRows() {
    int rows = 0;
    for (const RemoteButton& button : RemoteButtonTable()) rows = std::max(rows, button.row + 1);
    return rows;
}

int RemoteRowTop(int row) { return kRemoteGap + row * (kRemoteButtonHeight + kRemoteGap); }

int RemoteClientWidth() { return kRemoteColumns * kRemoteButtonWidth + (kRemoteColumns + 1) * kRemoteGap; }

// With 14 button rows, row 15 starts at 5 + 15 * 31 = 470, and 52 + 5 more make 527.
int RemoteClientHeight() { return RemoteRowTop(RemoteGridRows() + 1) + kRemoteStatusHeight + kRemoteGap; }

}  // namespace kelvarin
