// LFLogFunc and LFLogFuncEx: a title, then a line for each name and value of an argument list.
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kr7lib.h"
#include "log/additional_logs.h"

namespace {

constexpr int kMainLog = 0; // no additional log has this handle

void Write(int log, int level, const char* text)
{
    if (log == kMainLog)
        LFWrite(level, text);
    else
        LFWriteEx(log, level, text);
}

bool EndsList(int log, const char* name)
{
    return !name || reinterpret_cast<intptr_t>(name) == -1 || (log != kMainLog && !*name);
}

// The name's last letter in lower case; 0 for a name that is too short to have a type.
int TypeOf(const char* name)
{
    const size_t length = std::strlen(name);
    return length < 2 ? 0 : name[length - 1] | 0x20;
}

void Dump(int log, int level, int count, const char* title, va_list list)
{
    Write(log, level, title);
    const auto valueLevel = static_cast<int>(static_cast<unsigned>(level) + 1);
    const char* prefix = log == kMainLog ? "" : "Parametro ";

    bool stop = false;
    for (int taken = 0; taken < count && !stop; ++taken) {
        const char* name = va_arg(list, const char*);
        if (EndsList(log, name))
            return;

        char line[256];
        const int type = TypeOf(name);
        if (type == 'd' || type == 'f') {
            // A float comes as its bit pattern, in one slot of the list.
            const double value =
                type == 'd' ? va_arg(list, double) : std::bit_cast<float>(va_arg(list, uint32_t));
            std::snprintf(line, sizeof line, "%s = %f", name, value);
            stop = value == -1.0;
        } else if (type == 'i') {
            const int value = va_arg(list, int);
            std::snprintf(line, sizeof line, "%s%s = %d", prefix, name, value);
            stop = value == -1;
        } else if (type == 's') {
            const char* value = va_arg(list, const char*);
            std::snprintf(line, sizeof line, "%s%s = %s", prefix, name, value ? value : "(null)");
            stop = !value;
        } else {
            continue;
        }
        Write(log, valueLevel, line);
    }
}

} // namespace

int LFLogFunc(int level, int count, const char* title, ...)
{
    if (!title)
        return 0;
    va_list list;
    va_start(list, title);
    Dump(kMainLog, level, count, title, list);
    va_end(list);
    return 1;
}

int LFLogFuncEx(int handle, int level, int count, const char* title, ...)
{
    if (!title || !IsOpenLog(handle))
        return 0;
    va_list list;
    va_start(list, title);
    Dump(handle, level, count, title, list);
    va_end(list);
    return 1;
}
