// The calls through which the library writes its own lines into the main log. Each answers 1 if the
// line was written. Support staff search logs for these texts: they stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum TraceLevel {
    kError = 1,      // errors and configuration
    kCall = 2,       // entry, exit and results of exports; device replies
    kDiagnostic = 3, // refusals, commands and their bytes, the queue, barcodes
    kPipeline = 7,   // steps of scanning and of image processing
    kUsb = 8,        // the setup API, handles, transfers, the USB semaphore
    kProtocolLock = 9,
    kFrame = 12, // frame transfers and their byte counts
};

int LogWrite(int level, const char* text);

// `string` shows up to its first zero byte. The line is cut at 2047 characters.
int LogWriteStr(int level, const char* message, std::string_view string);

// "message42" and "message 4 2". These lines, and those of LogFormat, are cut at 511 characters.
int LogWriteInt(int level, const char* message, int64_t number);
int LogWriteInt2(int level, const char* message, int64_t first, int64_t second);
[[gnu::format(printf, 2, 3)]] int LogFormat(int level, const char* format, ...);

// LogWriteStr in the caller's buffer, for a line of any length.
int LogWriteCat(int level, std::span<char> buffer, const char* first, std::string_view second);

// "name IN" and "name OUT".
void TraceEntry(const char* name, int level = kCall);
void TraceExit(const char* name, int level = kCall);

int LogOpen(const char* file, int mode, int level, int sizeMB);
int LogClose();

// Replaces *level with the binary number that `text` spells, if it spells one. Answers *level.
int ParseBinLevel(const char* text, int* level);
