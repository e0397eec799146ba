// The driver's commands for the Find TV dialog (find-...): find-dialog, find-wait-end [seconds],
// find-wait-lines N [seconds], find-line N, find-focus, find-button CAPTION, find-line-text.
#pragma once

#include <string>

// Prints one line; 0, or 1 when what was asked for is not there (in time).
int FindDriverCommand(const std::string& command, const char* argument, double seconds);
