// The part of Win32 that the library uses, for the native test bench. See standin.h.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI

using BOOL = int;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using HANDLE = void*;
using HMODULE = struct Module*;
using HINSTANCE = HMODULE;
using FARPROC = int (*)();

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
// Not constexpr, because a constant expression cannot hold a reinterpret_cast. It differs from
// null, so a check for null does not catch a failed open.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1); // NOLINT

// Errors
constexpr DWORD ERROR_FILE_NOT_FOUND = 2, ERROR_INVALID_HANDLE = 6, ERROR_GEN_FAILURE = 31,
                ERROR_SHARING_VIOLATION = 32, ERROR_LOCK_VIOLATION = 33, ERROR_DISK_FULL = 112,
                ERROR_INSUFFICIENT_BUFFER = 122, ERROR_NO_MORE_ITEMS = 259,
                ERROR_OPERATION_ABORTED = 995, ERROR_IO_INCOMPLETE = 996, ERROR_IO_PENDING = 997;
// ERROR_IO_PENDING arrives here as well, after a ReadFile or WriteFile that returned FALSE
// although its transfer has started. Read the error before another call can replace it.
DWORD GetLastError();
void SetLastError(DWORD error);

// Time
struct SYSTEMTIME {
    // The real structure also has a day of the week and milliseconds, so set and read the fields
    // by name, not by position.
    WORD wYear, wMonth, wDay, wHour, wMinute, wSecond;
};
void GetLocalTime(SYSTEMTIME* time);
// Subtract two counts as DWORDs and the difference holds even if the count wraps in between: from
// 0xFFFFFFF0 to 0x10 is 32 ms.
DWORD GetTickCount();
void Sleep(DWORD ms);

// Threads and synchronisation
constexpr DWORD INFINITE = ~0U, WAIT_OBJECT_0 = 0, WAIT_TIMEOUT = 258, WAIT_FAILED = ~0U;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x1F0003;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
struct SRWLOCK {
    bool held;
};
// A constant, so a static lock is ready before any code runs.
constexpr SRWLOCK SRWLOCK_INIT = {false};
// WINAPI is empty here, so a routine declared with it matches this plain function pointer.
HANDLE CreateThread(void*, size_t, DWORD (*routine)(void*), void* argument, DWORD, DWORD*);
BOOL SetThreadPriority(HANDLE thread, int priority);
DWORD GetCurrentThreadId();
HANDLE CreateEventA(void*, BOOL manualReset, BOOL signalled, const char*);
BOOL ResetEvent(HANDLE event);
HANDLE OpenSemaphoreA(DWORD, BOOL, const char* name);
HANDLE CreateSemaphoreA(void*, LONG count, LONG maximum, const char* name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG*);
// Success is 0, unlike the calls that return BOOL, so compare the result with WAIT_OBJECT_0.
DWORD WaitForSingleObject(HANDLE object, DWORD ms);
void AcquireSRWLockExclusive(SRWLOCK* lock);
void ReleaseSRWLockExclusive(SRWLOCK* lock);
BOOL CloseHandle(HANDLE handle);

// Files and pipes
constexpr DWORD GENERIC_READ = 1U << 31, GENERIC_WRITE = 1U << 30;
constexpr DWORD FILE_SHARE_READ = 1, FILE_SHARE_WRITE = 2;
constexpr DWORD CREATE_ALWAYS = 2, OPEN_EXISTING = 3, OPEN_ALWAYS = 4;
// FILE_FLAG_OVERLAPPED has the same bit as GENERIC_WRITE. They do not clash, since one goes into
// CreateFileA's flags and the other into its access.
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80, FILE_FLAG_OVERLAPPED = 1U << 30;
constexpr DWORD FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = ~0U, MOVEFILE_REPLACE_EXISTING = 1;
struct LARGE_INTEGER {
    int64_t QuadPart;
};
// Set hEvent before the start, which overwrites Internal. The record is then in use until Internal
// is no longer ERROR_IO_PENDING.
struct OVERLAPPED {
    DWORD Internal;     // here: the transfer's error code
    DWORD InternalHigh; // its byte count
    HANDLE hEvent;
};
// Completed does not mean succeeded: a transfer that ended with ERROR_GEN_FAILURE counts too. A
// record whose start failed does not, as it still reads pending.
inline bool HasOverlappedIoCompleted(const OVERLAPPED* record)
{
    return record->Internal != ERROR_IO_PENDING;
}
HANDLE CreateFileA(const char* path, DWORD access, DWORD, void*, DWORD creation, DWORD flags,
                   HANDLE);
BOOL ReadFile(HANDLE file, void* bytes, DWORD count, DWORD* read, OVERLAPPED* record);
BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written, OVERLAPPED* record);
BOOL GetOverlappedResult(HANDLE, OVERLAPPED* record, DWORD* count, BOOL);
BOOL CancelIo(HANDLE file);
// The result has only 32 bits; GetFileSizeEx is the one for files of 4 GiB and more.
DWORD GetFileSize(HANDLE file, DWORD*);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD origin);
BOOL SetEndOfFile(HANDLE file);
BOOL LockFile(HANDLE, DWORD, DWORD, DWORD, DWORD);
BOOL UnlockFile(HANDLE, DWORD, DWORD, DWORD, DWORD);
BOOL DeleteFileA(const char* path);
BOOL MoveFileExA(const char* from, const char* to, DWORD);
unsigned GetPrivateProfileIntA(const char* section, const char* key, int fallback,
                               const char* path);
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback,
                               char* buffer, DWORD size, const char* path);

// Modules
constexpr DWORD DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 4;
HMODULE LoadLibraryA(const char* name);
BOOL FreeLibrary(HMODULE module);
// One call for both steps, because a thread that runs the module's own code could not return into
// it from FreeLibrary.
[[noreturn]] void FreeLibraryAndExitThread(HMODULE module, DWORD);
FARPROC GetProcAddress(HMODULE module, const char* name);
HMODULE GetModuleHandleA(const char*);
// With the flag above, the second argument is an address inside the module and not a name.
BOOL GetModuleHandleExA(DWORD, const char*, HMODULE* module);
DWORD GetModuleFileNameA(HMODULE, char* buffer, DWORD size);
