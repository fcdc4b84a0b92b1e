// kr7sim FRONT.ppm REAR.ppm CODELINE PROGRAM
//
// Runs a host program with a simulated KR7 attached. The feeder holds a passbook, and after it the
// cheque with these two sides (300 dpi) and this codeline. Ends with the program's exit code.
#include <cstdio>
#include <exception>
#include <sstream>

#include "simulator/wine/pipe_server.h"

namespace {

DWORD Run(char* program)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, program, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        throw std::runtime_error(std::string("cannot start ") + program);
    DWORD code = 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

void ShowPrinted(std::string printed)
{
    std::erase(printed, '\r');
    std::istringstream lines(printed);
    std::puts("\nThe simulated printer has printed:");
    for (std::string line; std::getline(lines, line);)
        std::printf("  | %s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv)
try {
    if (argc != 5)
        throw std::runtime_error("usage: kr7sim FRONT.ppm REAR.ppm CODELINE PROGRAM");
    const sim::Document passbook;
    const sim::Document cheque = {sim::LoadPicture(argv[1]), sim::LoadPicture(argv[2]), 300, 60,
                                  argv[3]};
    sim::PipeServer device;
    device->feeder = {passbook, cheque};

    const DWORD code = Run(argv[4]);
    ShowPrinted(device->printed);
    return static_cast<int>(code);
} catch (const std::exception& error) {
    std::fprintf(stderr, "kr7sim: %s\n", error.what());
    return 2;
}
