#include "scanning/document_thread.h"

#include <windows.h>

#include <atomic>
#include <utility>

#include "common/stopwatch.h"
#include "log/trace.h"
#include "scanning/processing.h"
#include "scanning/queue.h"

namespace {

constexpr DWORD kQueuePollMs = 20;
constexpr DWORD kStatePollMs = 10;
constexpr uint32_t kEarlierThreadLimitMs = 5000;

//             start               thread              stop                thread
//   kStopped -------> kStarting --------> kRunning --------> kStopped ----------> kEnded
//                         |                                     ^
//                         +---------------- stop ---------------+
//
// A stop can overtake a thread that is slow to come up. Such a thread must not set kRunning, or
// nothing would ever end it.
enum State { kStopped = 0, kRunning = 1, kEnded = 2, kStarting = 3 };
std::atomic<State> ThreadDocumentState;

// Kept until the thread is seen to be gone. The state word cannot say that: the thread still runs
// library code after its last store.
HANDLE Thread;

DWORD WINAPI ThreadDocument(void* module)
{
    State starting = kStarting;
    ThreadDocumentState.compare_exchange_strong(starting, kRunning);
    LogWrite(kDiagnostic, "Start ThreadDocument");

    for (int ProcessedCount = 0;; Sleep(kQueuePollMs)) {
        // Read ahead of the queue, so that a document queued before the stop is never left behind.
        const bool stop = ThreadDocumentState != kRunning;
        for (DocumentElement document; QueueGetByKey(ProcessedCount + 1, document);) {
            ProcessDocument(document);
            ModEle(document.key, document);
            ++ProcessedCount;
            Sleep(kQueuePollMs);
        }
        if (stop)
            break;
    }

    ThreadDocumentState = kEnded;
    LogWrite(kDiagnostic, "End ThreadDocument");
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

template <typename Condition>
bool PollUntil(uint32_t limitMs, Condition holds)
{
    const Stopwatch waiting;
    do {
        Sleep(kStatePollMs);
        if (holds())
            return true;
    } while (waiting.Elapsed() <= limitMs);
    return false;
}

bool IsGone()
{
    if (Thread && WaitForSingleObject(Thread, 0) == WAIT_OBJECT_0)
        ForgetThreadDocument();
    return !Thread;
}

} // namespace

int StartThreadDocument(uint32_t limitMs)
{
    // The thread holds a reference to the DLL and drops it as it exits, so that a host's
    // FreeLibrary cannot unmap the code under it.
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<const char*>(&Thread), &module))
        return -1;

    ThreadDocumentState = kStarting;
    Thread = CreateThread(nullptr, 0, ThreadDocument, module, 0, nullptr);
    if (!Thread) {
        ThreadDocumentState = kStopped;
        FreeLibrary(module);
        return -1;
    }
    SetThreadPriority(Thread, THREAD_PRIORITY_TIME_CRITICAL);
    return PollUntil(limitMs, [] { return ThreadDocumentState == kRunning; }) ? 1 : -1;
}

int StopThreadDocument(uint32_t limitMs)
{
    if (ThreadDocumentState.exchange(kStopped) != kRunning)
        return 1;
    return PollUntil(limitMs, IsGone) ? 1 : -1;
}

bool AwaitEarlierThread()
{
    return IsGone() || PollUntil(kEarlierThreadLimitMs, IsGone);
}

void ClearQueueWhenIdle()
{
    if (AwaitEarlierThread())
        QueueClear();
}

void ForgetThreadDocument()
{
    if (Thread)
        CloseHandle(std::exchange(Thread, nullptr));
}
