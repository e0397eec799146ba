/*
 * Starts the console program with the arguments behind the program's name and returns RunConsole's
 * exit status.
 */
#include <string>
#include <vector>

#include "platform/console/console_host.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return kelvarin::RunConsole(arguments);
}
