// The remote window's layout in pixels at 96 dots per inch, as a host that places the controls itself draws it:
// the buttons on the table's grid, the "Keep on top" check box in the row below, then the status line.
#pragma once

namespace kelvarin {

// Three lines of the status line's text.
inline constexpr int kRemoteStatusHeight = 52;

// The rows of the table's grid of buttons.
int RemoteGridRows();
// The top of a row: of the grid's, and of those below it (the check box's, the status line's).
int RemoteRowTop(int row);
// The window's inside, all of it.
int RemoteClientWidth();
int RemoteClientHeight();

}  // namespace kelvarin
