#include "log/additional_logs.h"

#include <climits>

#include "common/guards.h"
#include "kr7lib.h"
#include "log/log_format.h"
#include "log/main_log.h"

namespace {

constexpr int kCannotOpen = 1;

// Handles are serial numbers, so a closed one never names a later log. They start high, so that no
// small number is one by accident.
constexpr int kFirstHandle = 0x10000;

struct ExLog {
    int handle; // 0: a free entry
    FILE* stream;
    int mode;
    LogCounters counters;
};

SRWLOCK Lock = SRWLOCK_INIT;
int ExLogLevel;
uint32_t ExLogMaxSize;
ExLog ExLogTable[512]; // as many as the C runtime has streams
int NextHandle = kFirstHandle;

ExLog* EntryWith(int handle)
{
    for (ExLog& log : ExLogTable) {
        if (log.handle == handle)
            return &log;
    }
    return nullptr;
}

ExLog* LFFindEx(int handle)
{
    return handle == 0 ? nullptr : EntryWith(handle);
}

// A stream opened for appending goes on writing at its end all the same.
void LFRewind(ExLog& log)
{
    if (MainLogLevel() != 0 && std::fseek(log.stream, 0, SEEK_SET) == 0)
        log.counters.LogSize = 0;
}

} // namespace

bool IsOpenLog(int handle)
{
    const auto locked = Locked(Lock);
    return LFFindEx(handle) != nullptr;
}

int LFOpenEx(const char* file, int mode, int maxKB, float version, int level)
{
    if (!file && level != 0)
        return 0;
    const auto locked = Locked(Lock);
    ExLogLevel = level;
    if (level == 0)
        return 0;
    ExLogMaxSize = static_cast<uint32_t>(maxKB) * 1024;

    ExLog* log = EntryWith(0);
    FILE* stream = log ? OpenLogStream(file, mode) : nullptr;
    if (!stream)
        return kCannotOpen;
    *log = {NextHandle, stream, mode, {}};
    NextHandle = NextHandle == INT_MAX ? kFirstHandle : NextHandle + 1;
    WriteStartBanner(stream, mode, version);
    return log->handle;
}

int LFWriteEx(int handle, int level, const char* text)
{
    const auto locked = Locked(Lock);
    ExLog* log = LFFindEx(handle);
    if (!log || !text || ExLogLevel == 0 || level > ExLogLevel)
        return 0;

    const bool written = WriteLogLine(log->stream, log->mode, log->counters, level, "", text, true);
    if (log->counters.LogSize >= ExLogMaxSize)
        LFRewind(*log);
    return written ? 1 : 0;
}

int LFCloseEx(int handle)
{
    const auto locked = Locked(Lock);
    ExLog* log = LFFindEx(handle);
    if (!log)
        return 0;
    CloseWithBanner(log->stream, log->mode);
    *log = {};
    return 1;
}
