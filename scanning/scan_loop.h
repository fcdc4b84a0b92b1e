#pragma once

constexpr int kUntilStopped = -1;

struct ScanRequest {
    int mode;
    int font;     // 0: no codeline
    int timeout;  // for the feeder, in milliseconds; 0: the default
    int docCount; // or kUntilStopped
};

// Empties the queue, starts the processing thread, and scans documents into the queue, all in the
// caller's thread and connection. No earlier processing thread may be at work; the caller stops
// the new one. Answers the last document's id, 0 if none was asked for, or an ERR_ code.
int ThreadScan(ScanRequest request);

// From any thread: ends the running loop before its next document.
void RequestScanStop();

// The three lines that show a request's arguments.
void TraceScanArguments(int mode, int font, int timeout);
