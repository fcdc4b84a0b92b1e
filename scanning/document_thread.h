// The thread that processes queued documents, in the order of their keys, during a scan. There is
// never more than one. It can outlive its scan, when krScan gives up waiting for it.
#pragma once

#include <cstdint>

constexpr uint32_t kThreadLimitMs = 500;

// Starts the thread at key 1; no earlier one may be at work. Answers 1, or -1 if it could not be
// created or has not come up in time.
int StartThreadDocument(uint32_t limitMs);

// Asks the thread to end once the queue holds no next document. Answers 1 if it has ended or had
// not been running, -1 if it is still at work.
int StopThreadDocument(uint32_t limitMs);

// Waits a few seconds for a thread that has outlived its scan. True if no thread is at work.
bool AwaitEarlierThread();

// Empties the queue, unless that would free the buffers under such a thread.
void ClearQueueWhenIdle();

// For the unload, which cannot wait for a thread: the loader's lock keeps it from ending.
void ForgetThreadDocument();
