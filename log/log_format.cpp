#include "log/log_format.h"

#include <windows.h>

#include <cstring>

#include "kr7lib.h"

namespace {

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

} // namespace

FILE* OpenLogStream(const char* file, int mode)
{
    return std::fopen(file, mode & LF_MODE_TRUNCATE ? "w+t" : "a+t");
}

void WriteStartBanner(FILE* stream, float version)
{
    const Now now;
    std::fprintf(stream,
                 "\n***************** Starting Session: Version: %4.2f %s  %s *****************\n",
                 static_cast<double>(version), now.date, now.time);
    std::fflush(stream);
}

void CloseWithBanner(FILE* stream)
{
    const Now now;
    std::fprintf(stream, "*****************  Closing Session: %s  %s *****************\n", now.date,
                 now.time);
    std::fclose(stream);
}

bool WriteLogLine(FILE* stream, LogCounters& counters, int level, const char* threadField,
                  const char* text, bool lineEnd)
{
    const Now now;
    const uint32_t tick = GetTickCount();
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%s-%s,%08u,%d,%s", now.date, now.time,
                  tick - counters.LogLastTick, level, threadField);
    counters.LogLastTick = tick;

    std::clearerr(stream); // a disk that was full for the last line may have room for this one
    counters.LogSize += Put(stream, stamp);
    counters.LogSize += Put(stream, text);
    if (lineEnd)
        Put(stream, "\n");
    return std::fflush(stream) == 0 && !std::ferror(stream);
}
