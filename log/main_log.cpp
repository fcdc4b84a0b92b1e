#include "log/main_log.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "common/buffer.h"
#include "common/guards.h"
#include "common/stopwatch.h"
#include "kr7lib.h"
#include "log/log_format.h"

namespace {

constexpr float kLogLibraryVersion = 2.04F;
constexpr uint32_t kBusyWaitMs = 1000;
constexpr char kBackupSuffix[] = ".bak";

// Settings: single words that any thread may change at any time.
std::atomic<int> LogLevel;
std::atomic<int> LogMode;
std::atomic<int> TraceMask;
std::atomic<uint32_t> LogMaxSize;
std::atomic<float> LogVersion;

// The open log, touched only by the thread that has set LogBusy. These are plain pointers, since a
// destructor would run at process exit without that protection.
std::atomic<bool> LogBusy;
bool LogIsOpen;
FILE* LogStream; // a rotation that fails leaves it to the next line to open this again
int StreamMode;  // what it was opened with, whatever LogMode has become
char* LogFileName;
LogCounters Counters;

// The wait is bounded even for LFClose: at process exit the holder may have been killed mid-line.
bool MarkBusy()
{
    const Stopwatch waiting;
    while (LogBusy.exchange(true)) {
        if (waiting.Elapsed() > kBusyWaitMs)
            return false;
        Sleep(1);
    }
    return true;
}

// Runs `work` as the log's only user and answers its result, or 0 if the wait ran out.
template <typename Work>
int Exclusively(Work work)
{
    if (!MarkBusy())
        return 0;
    const OnExit unmark([] { LogBusy = false; });
    return work() ? 1 : 0;
}

bool Passes(int level)
{
    if (const auto mask = static_cast<uint32_t>(TraceMask))
        return (mask >> ((static_cast<uint32_t>(level) - 1) % 32)) & 1;
    const int threshold = LogLevel;
    return threshold != 0 && level <= threshold;
}

Buffer<char> Joined(const char* first, const char* second)
{
    const size_t size = std::strlen(first) + std::strlen(second) + 1;
    Buffer<char> joined = Allocate<char>(static_cast<int64_t>(size));
    if (joined)
        std::snprintf(joined.get(), size, "%s%s", first, second);
    return joined;
}

uint32_t LFGetFileSize(const char* name)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

bool OpenStream(int mode)
{
    Counters.LogSize = mode & LF_MODE_TRUNCATE ? 0 : LFGetFileSize(LogFileName);
    LogStream = OpenLogStream(LogFileName, mode);
    StreamMode = mode;
    return LogStream != nullptr;
}

bool StartSession(int mode)
{
    if (!OpenStream(mode))
        return false;
    WriteStartBanner(LogStream, mode, LogVersion);
    return true;
}

bool HasStream()
{
    return LogStream || (LogIsOpen && OpenStream(0));
}

// The rename replaces the old backup in one step, so when it fails (another process has either
// file open) both are intact: the log goes on, and a later line tries again. That is also why the
// closing banner is written only after the rename.
void LFRotate()
{
    if (LogLevel == 0)
        return;
    const Buffer<char> backup = Joined(LogFileName, kBackupSuffix);
    if (!backup)
        return;

    std::fclose(LogStream);
    LogStream = nullptr;
    if (!MoveFileExA(LogFileName, backup.get(), MOVEFILE_REPLACE_EXISTING))
        return;
    if (FILE* full = OpenLogStream(backup.get(), 0))
        CloseWithBanner(full, 0);
    StartSession(0); // for appending, or we would write over the lines that another process adds
}

} // namespace

int MainLogLevel()
{
    return LogLevel;
}

float LFGetVersion()
{
    return kLogLibraryVersion;
}

int LFOpen(const char* file, int mode, int maxKB, float version, int level)
{
    if (!file && level != 0)
        return 0;
    LogLevel = level;
    LogVersion = version;
    if (level == 0)
        return 0;

    return Exclusively([&] {
        if (LogStream)
            std::fclose(LogStream);
        LogStream = nullptr;
        LFSetMode(mode);
        LFSetSetMaxSize(maxKB);
        std::free(LogFileName);
        LogFileName = Joined(file, "").release();
        LogIsOpen = LogFileName && StartSession(mode);
        return LogIsOpen;
    });
}

int LFClose()
{
    return Exclusively([] {
        if (HasStream())
            CloseWithBanner(LogStream, StreamMode);
        LogStream = nullptr;
        std::free(LogFileName);
        LogFileName = nullptr;
        return std::exchange(LogIsOpen, false);
    });
}

int LFWrite(int level, const char* text)
{
    if (!Passes(level) || !text)
        return 0;

    // Callers trace a failed system call and then go on to report its error code.
    const OnExit keepError([error = GetLastError()] { SetLastError(error); });
    return Exclusively([&] {
        if (!HasStream())
            return false;
        char thread[16];
        std::snprintf(thread, sizeof thread, ",%x,", static_cast<unsigned>(GetCurrentThreadId()));
        const bool written = WriteLogLine(LogStream, StreamMode, Counters, level, thread, text,
                                          LogMode & LF_MODE_LINE_END);
        // On a full disk a rotation would replace the backup with a log of refused lines.
        if (written && Counters.LogSize >= LogMaxSize)
            LFRotate();
        return written;
    });
}

int LFGetMode()
{
    return LogMode;
}

int LFSetMode(int mode)
{
    LogMode = mode;
    return 1;
}

int LFGetMaxSize()
{
    return static_cast<int>(LogMaxSize / 1024);
}

int LFSetSetMaxSize(int kb)
{
    LogMaxSize = static_cast<uint32_t>(kb) * 1024;
    return 1;
}

int LFSetTraceMask(int mask)
{
    TraceMask = mask;
    return 1;
}
