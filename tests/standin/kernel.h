// What the stand-in's own files share.
#pragma once

#include <memory>

#include "standin.h"

namespace standin {

// Guards all of the stand-in's state; it may be taken recursively. ThreadSanitizer is told to see
// neither it nor what happens under it. Otherwise every Sleep would order the threads, and no race
// in the library would ever show.
class KernelLock {
public:
    KernelLock();
    KernelLock(const KernelLock&) = delete;
    ~KernelLock();
};

// Counts a call and runs its action. True, with the last error set, if it is to fail.
bool Fails(const char* name);
BOOL Failure(DWORD error);

// For a use of Windows that a real one would punish later, or silently.
[[noreturn]] void Misuse(const char* what);

// What a handle stands for.
struct Object {
    int signals = 0;      // a wait needs one
    bool consumed = true; // and uses it up
    std::string semaphoreName;
    int descriptor = -1; // of a file
    std::filesystem::path path;
    int pipe = -1; // of the device
    std::vector<std::string> interfaces;
};
HANDLE NewHandle(std::shared_ptr<Object> object);
Object* ObjectOf(HANDLE handle); // null for one that is not open

// Kept up to date by the file that owns each kind, under the lock.
Resources& Counts();

// In files.cpp, for CloseHandle.
void CloseDescriptor(const Object& file);

// In usb.cpp. A cancelled transfer ends only when time passes.
HANDLE OpenUsbPath(const std::string& path);
BOOL ReadPipe(Object& pipe, void* bytes, DWORD count, DWORD* read, OVERLAPPED* record);
BOOL WritePipe(const void* bytes, DWORD count, DWORD* written, OVERLAPPED* record);
void EndCancelledTransfer();

} // namespace standin
