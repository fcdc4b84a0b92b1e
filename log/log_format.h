// What the main log and the additional logs have in common: the stream, the banners, the stamp.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens a log in text mode, emptied or for appending as the mode says. Null on failure.
FILE* OpenLogStream(const char* file, int mode);

// Below, `mode` is the one that the stream was opened with. A stream that appends waits up to a
// second for another process's line, and then goes without its own line or banner.
void WriteStartBanner(FILE* stream, int mode, float version);
void CloseWithBanner(FILE* stream, int mode);

// What a log remembers from one line to the next.
struct LogCounters {
    uint32_t LogSize;     // characters written, without banners and line ends
    uint32_t LogLastTick; // when the previous line was written
};

// Writes and flushes "date-time,elapsed,level," + `threadField` + `text`, and counts it. False if
// it was dropped, or the stream refused any of it.
bool WriteLogLine(FILE* stream, int mode, LogCounters& counters, int level, const char* threadField,
                  const char* text, bool lineEnd);
