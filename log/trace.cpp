#include "log/trace.h"

#include <cstdarg>
#include <cstdio>

#include "common/text.h"
#include "kr7lib.h"

namespace {

constexpr float kBannerVersion = 1.41F;

} // namespace

int LogWrite(int level, const char* text)
{
    return LFWrite(level, text);
}

int LogWriteStr(int level, const char* message, std::string_view string)
{
    char line[2048];
    return LogWriteCat(level, line, message, string);
}

// Counts, sizes and error codes of any type all show as signed 32-bit numbers.
int LogWriteInt(int level, const char* message, int64_t number)
{
    return LogFormat(level, "%s%d", message, static_cast<int>(number));
}

int LogWriteInt2(int level, const char* message, int64_t first, int64_t second)
{
    return LogFormat(level, "%s %d %d", message, static_cast<int>(first), static_cast<int>(second));
}

int LogFormat(int level, const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return LFWrite(level, line);
}

int LogWriteCat(int level, std::span<char> buffer, const char* first, std::string_view second)
{
    CopyText(buffer.subspan(CopyText(buffer, first)), second);
    return LFWrite(level, buffer.data());
}

void TraceEntry(const char* name, int level)
{
    LogWriteStr(level, name, " IN");
}

void TraceExit(const char* name, int level)
{
    LogWriteStr(level, name, " OUT");
}

int LogOpen(const char* file, int mode, int level, int sizeMB)
{
    const auto sizeKB = static_cast<int>(static_cast<uint32_t>(sizeMB) * 1024);
    const int opened = LFOpen(file, mode, sizeKB, kBannerVersion, level);
    if (mode == KR_TRACE_MODE_MASK)
        LFSetTraceMask(level);
    return opened;
}

int LogClose()
{
    return LFClose();
}

// The default text "NOBIN" keeps the level like any other that is no binary number.
int ParseBinLevel(const char* text, int* level)
{
    uint32_t sum = 0;
    for (const char digit : std::string_view(text)) {
        if (digit != '0' && digit != '1')
            return *level;
        sum = sum * 2 + (digit == '1' ? 1 : 0);
    }
    *level = static_cast<int>(sum);
    return *level;
}
