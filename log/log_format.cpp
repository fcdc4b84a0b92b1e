#include "log/log_format.h"

#include <io.h>
#include <windows.h>

#include <cstring>

#include "common/stopwatch.h"
#include "kr7lib.h"

namespace {

constexpr uint32_t kLockWaitMs = 1000;
// Other processes rely on this place. It is far beyond any file's end, since a lock bars readers.
constexpr DWORD kLockOffsetHigh = 0x40000000;

struct Now {
    char date[24];
    char time[24];

    Now()
    {
        SYSTEMTIME now;
        GetLocalTime(&now);
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", now.wMonth, now.wDay, now.wYear % 100);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    }
};

uint32_t Put(FILE* stream, const char* text)
{
    return static_cast<uint32_t>(std::fwrite(text, 1, std::strlen(text), stream));
}

// The C runtime appends with a seek and then a write, so processes that append take turns, by a
// lock on one byte that Windows gives back if its holder is killed. `write` does all of its output
// inside the lock, since a stream may reach its file ahead of the flush. False if the wait ran out
// or the stream refused anything.
template <typename Write>
bool WriteInTurn(FILE* stream, int mode, Write write)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    const Stopwatch waiting;
    bool locked = false;
    while (!(mode & LF_MODE_TRUNCATE)) {
        locked = LockFile(file, 0, kLockOffsetHigh, 1, 0);
        if (locked || GetLastError() != ERROR_LOCK_VIOLATION) // or the file system has no locks
            break;
        if (waiting.Elapsed() >= kLockWaitMs)
            return false;
        Sleep(1);
    }

    std::clearerr(stream); // a disk that was full for the last line may have room for this one
    write();
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    if (locked)
        UnlockFile(file, 0, kLockOffsetHigh, 1, 0);
    return written;
}

} // namespace

FILE* OpenLogStream(const char* file, int mode)
{
    return std::fopen(file, mode & LF_MODE_TRUNCATE ? "w+t" : "a+t");
}

void WriteStartBanner(FILE* stream, int mode, float version)
{
    WriteInTurn(stream, mode, [&] {
        const Now now;
        std::fprintf(
            stream,
            "\n***************** Starting Session: Version: %4.2f %s  %s *****************\n",
            static_cast<double>(version), now.date, now.time);
    });
}

void CloseWithBanner(FILE* stream, int mode)
{
    WriteInTurn(stream, mode, [&] {
        const Now now;
        std::fprintf(stream, "*****************  Closing Session: %s  %s *****************\n",
                     now.date, now.time);
    });
    std::fclose(stream);
}

bool WriteLogLine(FILE* stream, int mode, LogCounters& counters, int level, const char* threadField,
                  const char* text, bool lineEnd)
{
    return WriteInTurn(stream, mode, [&] {
        const Now now;
        const uint32_t tick = GetTickCount();
        char stamp[96];
        std::snprintf(stamp, sizeof stamp, "%s-%s,%08u,%d,%s", now.date, now.time,
                      tick - counters.LogLastTick, level, threadField);
        counters.LogLastTick = tick;

        counters.LogSize += Put(stream, stamp);
        counters.LogSize += Put(stream, text);
        if (lineEnd)
            Put(stream, "\n");
    });
}
