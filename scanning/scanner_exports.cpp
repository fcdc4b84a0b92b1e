// krScan, krGetBuffer, krStop, krSetEvent and krScanFeeder.
#include <windows.h>

#include "common/stopwatch.h"
#include "common/text.h"
#include "device/connection.h"
#include "device/flags.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "scanning/document_thread.h"
#include "scanning/fixed_bitmaps.h"
#include "scanning/parameters.h"
#include "scanning/queue.h"
#include "scanning/scan_loop.h"

namespace {

constexpr DWORD kDocumentPollMs = 20;

// The bits of krGetBuffer's type.
constexpr int kTypeSideBits = 0x0F;
constexpr int kTypeUnserved = 0x40;

// Nothing reads the values: no callback is ever made.
struct {
    int type;
    int value;
} EventSlots[] = {{8, 0}, {5, 0}, {7, 0}, {6, 0}, {0, 0}};

// A type that is not in the table, such as 1, changes nothing and answers ERR_BAD_ARG1.
int SetEventSlot(int type, int value)
{
    for (auto& slot : EventSlots) {
        if (slot.type == type) {
            slot.value = value;
            return 1;
        }
    }
    return ERR_BAD_ARG1;
}

// The guard sequence after the executable test.
int OpenForScan(const char* codeline, const unsigned int* len)
{
    if (const int refusal = TestPort())
        return refusal;
    // Only a len that is present and 0 skips the pointer test: such a caller wants no codeline and
    // may pass a null one, since nothing is then written to it. A null len goes to the test.
    const bool needsCodeline = !len || *len > 0;
    if (const int refusal = needsCodeline ? TestPointers({codeline, len}, 4) : 0)
        return refusal;
    return OpenConnection();
}

// Answers krScan's result for a document that has been queued.
int AwaitDocument(int docId, char* codeline, unsigned int& len)
{
    const uint32_t limitMs = CurrentScanParams().WAITINGDOCUMENTDONE;
    for (const Stopwatch waiting;; Sleep(kDocumentPollMs)) {
        // A document that is not found or not yet processed is looked up again 20 ms later. The
        // time is tested afterwards, so one that is done late in the wait still counts.
        if (DocumentElement done; QueueGetById(docId, done) && done.docStatus == kProcessed) {
            if (len > 0)
                len = CopyText({codeline, len}, done.codeline);
            // The codeline is handed over even if the processing failed; the failure shows only in
            // the answer.
            return done.result == 1 ? docId : done.result;
        }
        if (waiting.Elapsed() > limitMs) {
            LogWriteInt(kError, "ScanDocument Timeout Waiting:", docId);
            return ERR_WAIT_TIMEOUT;
        }
    }
}

int ScanDocument(const ScanRequest& request, char* codeline, unsigned int& len, bool threadIsFree)
{
    LogWriteInt(kDiagnostic, "ScanDocument start:", request.timeout);
    std::fill_n(codeline, len, '\0');
    // Stays the answer when the earlier thread is still at work: no scan may start then, as
    // ThreadScan needs that thread gone.
    int result = ERR_WAIT_TIMEOUT;
    if (threadIsFree) {
        result = ThreadScan(request);
        if (result >= 1)
            result = AwaitDocument(result, codeline, len);
        // Comes after AwaitDocument, which needs the thread to process the document. It also runs
        // when the scan has failed, because ThreadScan leaves the thread running.
        StopThreadDocument(kThreadLimitMs);
    }
    LogWriteInt(kDiagnostic, "ScanDocument end:", result);
    return result;
}

int GetPath(int num, int type, int& reserved1, int& reserved2, unsigned int& len, char* path)
{
    DocumentElement document;
    if (!QueueGetById(num, document)) {
        LogWriteInt(kDiagnostic, "krGetBuffer.Not found id: ", num);
        return ERR_ID_NOT_FOUND;
    }
    // The id is looked up first, so an unknown id with type 0x40 answers ERR_ID_NOT_FOUND.
    if (type & kTypeUnserved) {
        LogWrite(kCall, "krGetBuffer ERR_NOT_IMPLEMENTED");
        return ERR_NOT_IMPLEMENTED;
    }
    const int wanted = type & kTypeSideBits;
    if (wanted != KR_BUFFER_FRONT && wanted != KR_BUFFER_REAR)
        return ERR_NOT_IMPLEMENTED;

    // Reached only on success; after a refusal the caller's values are as they were.
    reserved1 = reserved2 = 0;
    // The incoming len is not read as a size: path must have room for KR_PATH_SIZE characters.
    len = CopyText({path, KR_PATH_SIZE},
                   document.sides[wanted == KR_BUFFER_FRONT ? FRONTIMAGE : REARIMAGE].path);
    return 1;
}

} // namespace

// Claims the library, scans one document, waits until it is processed and closes again, so each
// call that gets as far as the scan opens a connection of its own.
int krScan(int mode, int font, int timeout, char* codeline, unsigned int* len)
{
    TraceEntry("krScan");
    TraceScanArguments(mode, font, timeout);
    // The scan claims the library in one step, ahead of any waiting; KRLIB_Close gives it back.
    const bool executable = isCmdExecutable.exchange(false);
    // Of two calls at once, only one gets true from the exchange. The other leaves here or further
    // down without setting the flag, which is not its own to give back.
    if (!executable && PortOpen) // another scan is running, and the files are that one's
        return RefuseAsNotExecutable("krScan");
    // An earlier scan's thread may be about to write the very files that we delete.
    const bool threadIsFree = AwaitEarlierThread();
    if (threadIsFree)
        DeleteFixedBitmaps();

    if (!executable)
        return RefuseAsNotExecutable("krScan");
    if (const int refusal = OpenForScan(codeline, len)) {
        // KRLIB_Close is not reached on this path, so the claim is given back by hand.
        isCmdExecutable = true;
        return refusal;
    }
    const int result = ScanDocument({mode, font, timeout, 1}, codeline, *len, threadIsFree);
    KRLIB_Close();
    LogWriteInt(kCall, "krScan: ", result);
    return result;
}

int krGetBuffer(int num, int type, int* reserved1, int* reserved2, unsigned int* len, char* path)
{
    TraceEntry("krGetBuffer");
    LogWriteInt(kCall, "num: ", num);
    LogWriteInt(kCall, "type: ", type);
    if (const int refusal = TestExecutable("krGetBuffer"))
        return refusal;
    if (const int refusal = TestPointers({reserved1, reserved2, len, path}, 3))
        return refusal;

    const int result = GetPath(num, type, *reserved1, *reserved2, *len, path);
    LogWriteInt(kCall, "krGetBuffer: ", result);
    TraceExit("krGetBuffer");
    return result;
}

int krStop()
{
    TraceEntry("krStop");
    if (const int refusal = TestPort())
        return refusal;
    // Only sets a flag and does not wait: the document under way is finished, and the loop looks
    // at the flag before its next one.
    RequestScanStop();
    LogWriteInt(kCall, "krStop: ", 1);
    return 1;
}

int krSetEvent(int type, int Callback)
{
    TraceEntry("krSetEvent");
    LogWriteInt(kCall, "Callback: ", Callback);
    if (const int refusal = TestExecutable("krSetEvnet"))
        return refusal;
    const int result = SetEventSlot(type, Callback);
    LogWriteInt(kCall, "krSetEvent: ", result);
    return result;
}

int krScanFeeder(int mode, int font, int timeout)
{
    TraceEntry("krScanFeeder");
    TraceScanArguments(mode, font, timeout);
    if (const int refusal = TestExecutable("krScanFeeder"))
        return refusal;
    LogWrite(kDiagnostic, "krScanFeeder not yet implemented!");
    return ERR_NOT_IMPLEMENTED;
}
