// A stand-in for Windows, so that the library's sources run natively under the sanitizers. This
// header is what a test can do to that machine.
//
// Its clock never really waits: when every thread is asleep or blocked, it jumps to the earliest
// wake-up. It stands still while any thread works.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "simulator/device.h"

namespace standin {

struct Machine {
    sim::Device device;
    std::vector<std::string> otherInterfaces; // device paths that are listed ahead of the device's
    bool completeAtOnce = false;              // else every transfer goes by way of its event
    std::string dllPath = "C:\\lib\\kr7lib.dll";
    int64_t diskSpace = INT64_MAX; // bytes by which files can still grow
    DWORD filesLockedUntil = 0;    // the tick count at which another process lets go
    double secondsInDevice = 0;    // real time, for benchmarks
};
Machine& TheMachine();

// The real place of a Windows path. Drive C: is a temporary folder, and no path leads out of it.
// The current folder is C:\host.
std::filesystem::path RealPath(std::string path);

// The host's LoadLibrary and FreeLibrary of kr7lib.dll; they run DllMain.
void LoadDll();
void FreeDll();

// Runs `work` on a thread that the clock knows of. Wait for the handle, and close it.
HANDLE StartThread(std::function<void()> work);

void SetTickCount(DWORD ticks);

// Calls are known by their names. Those of the C runtime are malloc (also for calloc),
// fopen and fclose, and fread and fwrite for each time that a stream reaches its file. Calls that
// only give something back, or cannot fail on Windows, cannot fail here.
constexpr int kAlways = INT32_MAX;
void FailCall(const std::string& name, int nthFromNow = 1, int times = 1);
void FailAnyCall(int nthFromNow);
// Ends all planned failures. Answers the name of the last call that was made to fail, if any.
std::string StopFailing();

// Runs `action` ahead of every such call, on the caller's thread.
void BeforeCall(const std::string& name, std::function<void()> action);
int CallsOf(const std::string& name);

// Semaphore handles are not among them: the library keeps those for good.
struct Resources {
    int handles;
    int streams;
    int allocations;
    int semaphoresHeld;
    int fileLocks;
    int moduleReferences;
    int pendingTransfers;

    bool operator==(const Resources&) const = default;
};
Resources InUse();
std::ostream& operator<<(std::ostream& out, const Resources& resources);

} // namespace standin
