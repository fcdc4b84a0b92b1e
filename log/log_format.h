// What the main log and the additional logs have in common: the stream, the banners, the stamp.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens a log in text mode, emptied or for appending as the mode says. Null on failure.
FILE* OpenLogStream(const char* file, int mode);

void WriteStartBanner(FILE* stream, float version);
void CloseWithBanner(FILE* stream);

// What a log remembers from one line to the next.
struct LogCounters {
    uint32_t LogSize;     // characters written, without banners and line ends
    uint32_t LogLastTick; // when the previous line was written
};

// Writes and flushes "date-time,elapsed,level," + `threadField` + `text`, and counts it. False if
// the stream refused any of it.
bool WriteLogLine(FILE* stream, LogCounters& counters, int level, const char* threadField,
                  const char* text, bool lineEnd);
