// The program's process: its folder, its working directory, its end.
#pragma once

#include <string>

namespace kelvarin {

class Process {
public:
    virtual ~Process() = default;

    virtual std::string ProgramFolder() = 0;
    virtual bool SetWorkingDirectory(const std::string& folder) = 0;
    // Ends the process. The core has already run the unload steps.
    [[noreturn]] virtual void EndProgram(int exitStatus) = 0;
};

}  // namespace kelvarin
