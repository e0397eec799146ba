// The console's login dialog: the TV's login name and password read from stdin. On a terminal it
// asks for each on stderr and reads the password without echo; from a pipe it reads two lines, so
// that scripts can store a login without putting the password in an argument.
#pragma once

#include <string>

#include "core/platform.h"

namespace kelvarin {

struct StdinLogin {
    // Store when both lines were read (a last line may lack its LF, or end in CR LF); Cancelled when stdin
    // ended before the name, or a line was longer than any login (1024 bytes).
    LoginAnswer answer = LoginAnswer::Cancelled;
    std::string problem;  // why it was cancelled when not for want of input, in words for the user
};

StdinLogin ReadLoginFromStdin(TvLogin& login);

}  // namespace kelvarin
