/*
 * Scans a run of documents in the caller's thread and puts each one into the queue for the
 * processing thread. ThreadScan clears the queue, starts that thread and calls ScanOne until the
 * count is reached, a stop is asked for or a document fails. ScanOne waits for the feeder, reads
 * the codeline if one is asked for, then passes one Scan through ChooseSides, StartScan, Download
 * and Enqueue. That order matters, since the later steps build on what the earlier ones left in
 * the Scan.
 */
#include "scanning/scan_loop.h"

#include <windows.h>

#include <atomic>

#include "common/buffer.h"
#include "common/stopwatch.h"
#include "device/commands.h"
#include "log/trace.h"
#include "scanning/document_thread.h"
#include "scanning/parameters.h"
#include "scanning/queue.h"
#include "scanning/scan_command.h"

namespace {

constexpr uint32_t kDefaultFeederLimitMs = 8000;
// Measured from the last byte that arrived, not from the start of the download, so a long but
// steady transfer may take longer than this.
constexpr uint32_t kStalledDownloadLimitMs = 60000;
constexpr DWORD kStatusPollMs = 50;
constexpr DWORD kAfterDocumentMs = 25;

constexpr Side kSides[] = {FRONTIMAGE, REARIMAGE};
constexpr const char* kSideNames[] = {"FRONT", "REAR"};

std::atomic<int> StopThreadScan;

// A document while it is scanned. The page buffers are its own until it is queued.
struct Scan {
    DocumentElement document{};
    ScanParams localparams{};
    Buffer<> pages[2];

    int Bytes() const { return document.sides[FRONTIMAGE].bytes + document.sides[REARIMAGE].bytes; }
    bool Wants(Side side) const { return localparams.Cameras[side] != KR_FORMAT_NONE; }
};

int Failure(const char* message, int value, int result)
{
    LogWriteInt(kCall, message, value);
    return result;
}

// Answers 1 when a document is ready, 0 when the time has run out, or a failed request's code.
int WaitingFeeder(uint32_t limitMs)
{
    LogWriteInt(kDiagnostic, "WaitingFeeder ...", limitMs);
    // The status is asked for before the time is tested, so even a limit of 0 gets one request,
    // and a document that arrives late in the wait still counts. With 8000 ms there are at most
    // about 160 rounds.
    for (const Stopwatch waiting;; Sleep(kStatusPollMs)) {
        DeviceStatus status{};
        const int result = CMD_GetStatus(status);
        if (result != 1 || (status.deviceState == kStateIdle && status.DocumentPresent())) {
            LogWriteInt(kError, "WaitingFeeder.CMD_GetStatus ERR:", result); // success too
            if (result != 1)
                LogWriteInt(kDiagnostic, "End WaitingFeeder", result);
            return result;
        }
        if (status.deviceState < kStateFinished)
            LogWriteInt(kError, "WaitingFeeder.CMD_GetStatus STATUS:", status.deviceState);
        if (waiting.Elapsed() > limitMs) {
            LogWrite(kDiagnostic, "Timeout Expired!");
            LogWriteInt(kDiagnostic, "End WaitingFeeder", 0);
            return 0;
        }
    }
}

// The steps of one document. Each answers 0 to go on, or the code that ends the scan.

int ReadCodeline(int font, DocumentElement& document)
{
    const ScanParams params = CurrentScanParams();
    LogWrite(kPipeline, "Starting MICR Scanning ...");
    const int result = CMD_ReadMicr(font, document.codeline, params.SPACES, params.RETRY);
    LogWrite(kPipeline, "MICR Scan done");
    return result == 1 ? 0 : Failure("ThreadScan.CMD_ReadMicr: ", result, ERR_DECODE_STRING);
}

int ChooseSides(Scan& scan)
{
    for (const Side side : kSides) {
        if (scan.Wants(side) && !HasCamera(side)) {
            LogFormat(kError, "Disable %s IMAGE 0", kSideNames[side]);
            scan.localparams.Cameras[side] = KR_FORMAT_NONE;
        }
    }
    // This loop must come second: a rear side set to TIFF G4 in a colour scan is no error when
    // there is no rear camera, because the first loop has already set it to KR_FORMAT_NONE.
    for (const Side side : kSides) {
        if (IsColourScan(scan.localparams) && scan.localparams.Cameras[side] == KR_FORMAT_TIFF_G4) {
            LogFormat(kError, "localparams.Cameras[%sIMAGE]: TIFF with color!%d", kSideNames[side],
                      KR_FORMAT_TIFF_G4);
            return ERR_BAD_CONFIGURATION;
        }
    }
    return 0;
}

int StartScan(Scan& scan)
{
    LogWrite(kPipeline, "Starting Scanning ...");
    const int result = CMD_Scan(MakeScanCommand(scan.localparams));
    LogWrite(kPipeline, "Scan done");
    if (result != 1)
        return Failure("ThreadScan.CMD_Scan: ", result, ERR_GENERIC);
    // An accepted command can still leave the device in a state above kStateTransferring, which
    // counts as a failure; only a position error keeps a code of its own.
    if (const int state = LatestStatus().deviceState; state > kStateTransferring)
        return Failure("ThreadScan.CMD_Scan: ", state,
                       state == kStatePositionError ? ERR_DOCUMENT_POSITION : ERR_GENERIC);

    const Resolution resolution = ScanResolution(scan.localparams);
    DocumentElement& document = scan.document;
    document.docId = NextDocumentId();
    document.dpi = scan.localparams.DPI;
    // DownloadBlock works out the size of the page buffers from these two, so they must be set
    // before the download.
    document.hdpi = resolution.horizontal;
    document.vdpi = resolution.vertical;
    document.realVerticalDpi = scan.localparams.REALVERTICALDPI != 0;
    document.colourCode = ColourCode(scan.localparams);
    return 0;
}

int DownloadBlock(Scan& scan, Side side)
{
    DocumentElement& document = scan.document;
    const int pageSize = PageBufferSize({document.hdpi, document.vdpi});
    Buffer<>& page = scan.pages[side];
    // Allocated at a side's first block and kept for the later ones, so a side that is not wanted
    // costs no buffer.
    if (!page && !(page = Allocate(pageSize)))
        return ERR_NO_MEMORY;

    // A reference, so that the count added below moves the start of the next block. After blocks
    // of 4000 and 3000 bytes the next one goes to offset 7000, with pageSize - 7000 bytes of room.
    int& bytes = document.sides[side].bytes;
    uint32_t count = 0;
    const int result = CMD_GetImage(side, {page.get() + bytes, page.get() + pageSize}, count);
    if (result != 1) {
        LogFormat(kCall, "ThreadScan.CMD_GetImage %sIMAGE: %d", kSideNames[side], result);
        return result;
    }
    if (document.lineWidth == 0)
        document.lineWidth = static_cast<int>(LatestStatus().lineWidth);
    bytes += static_cast<int>(count);
    return 0;
}

int Download(Scan& scan)
{
    LogWrite(kPipeline, "Download datas ...");
    const DeviceStatus& status = LatestStatus(); // every exchange updates it
    Stopwatch sinceData;
    while (status.deviceState == kStateTransferring || status.AnyDataWaits()) {
        if (sinceData.Elapsed() > kStalledDownloadLimitMs)
            return ERR_GENERIC;
        // Asks for the status only when no data is flagged; otherwise the image requests below
        // bring a fresh one.
        if (DeviceStatus polled; !status.AnyDataWaits() && CMD_GetStatus(polled) != 1)
            return Failure("ThreadScan.CMD_GetStatus: ", status.deviceState, ERR_GENERIC);

        const int bytesBefore = scan.Bytes();
        for (const Side side : kSides) {
            if (!scan.Wants(side) || !status.DataWaits(side))
                continue;
            if (const int failure = DownloadBlock(scan, side))
                return failure;
        }
        if (scan.Bytes() != bytesBefore)
            sinceData = {};

        Sleep(kStatusPollMs);
        LogWriteInt(kCall, "ThreadScan.CMD_GetStatus STATUS: ", status.deviceState);
        LogWriteInt(kCall, "ThreadScan.CMD_GetStatus FLAGS : ", status.imageFlags);
    }
    LogWrite(kPipeline, "Download datas done");

    if (status.deviceState != kStateIdle && status.deviceState != kStateFinished)
        return Failure("NOT DEVICE_OK ThreadScan.CMD_GetStatus: ", status.deviceState, ERR_GENERIC);
    // No bytes at all is a failure only if a side was wanted, so a scan with both sides off
    // passes.
    const bool lost = scan.Bytes() == 0 && (scan.Wants(FRONTIMAGE) || scan.Wants(REARIMAGE));
    return lost ? ERR_GENERIC : 0;
}

int Enqueue(Scan& scan)
{
    DocumentSide* const sides = scan.document.sides;
    // The queue gets plain pointers while the Scan still owns the pages. If the insert fails, they
    // are freed with the Scan; only after it succeeds does release() give them up.
    for (const Side side : kSides)
        sides[side].raw = sides[side].bytes > 0 ? scan.pages[side].get() : nullptr;
    if (!QueueInsert(scan.document))
        return ERR_GENERIC;
    for (const Side side : kSides) {
        if (sides[side].raw)
            sides[side].raw = scan.pages[side].release();
    }
    return 0;
}

// Answers the queued document's id, or an ERR_ code.
int ScanOne(const ScanRequest& request, int key)
{
    if (const int ready = WaitingFeeder(request.timeout); ready != 1)
        return ready == 0 ? ERR_FEEDER_EMPTY : ERR_GENERIC;

    Scan scan;
    scan.document.key = key;
    scan.document.mode = request.mode;
    if (request.font != KR_MICR_NONE) {
        if (const int failure = ReadCodeline(request.font, scan.document))
            return failure;
    }
    // Read once here, so that all four steps work from the same values even if the parameters
    // change during the scan. ChooseSides alters only this copy.
    scan.localparams = CurrentScanParams();
    for (const auto step : {ChooseSides, StartScan, Download, Enqueue}) {
        if (const int failure = step(scan))
            return failure;
    }
    Sleep(kAfterDocumentMs);
    return scan.document.docId;
}

} // namespace

int ThreadScan(ScanRequest request)
{
    LogWrite(kDiagnostic, "Start ThreadScan");
    QueueClear();
    StartThreadDocument(kThreadLimitMs);
    TraceScanArguments(request.mode, request.font, request.timeout);
    // Drops a request left over from earlier, which would otherwise end this run after its first
    // document.
    StopThreadScan = 0;

    int result = 0;
    for (int ScannedCount = 0;
         result >= 0 && (ScannedCount < request.docCount || request.docCount == kUntilStopped);
         ++ScannedCount) {
        // The first document is scanned even if a stop has already been asked for, and the
        // exchange clears the request as it is read. After a stop, the answer is still the last
        // document's id.
        if (const int stop = ScannedCount > 0 ? StopThreadScan.exchange(0) : 0) {
            LogWriteInt(kDiagnostic, "Terminate ThreadScan StopThreadScan: ", stop);
            break;
        }
        if (request.timeout == 0) {
            request.timeout = kDefaultFeederLimitMs;
            LogWriteInt(kCall, "SET DEFAULT timeout TO: ", request.timeout);
        }
        result = ScanOne(request, ScannedCount + 1);
    }
    LogWriteInt(kDiagnostic, "End ThreadScan: ", result);
    return result;
}

void RequestScanStop()
{
    StopThreadScan = 1;
}

void TraceScanArguments(int mode, int font, int timeout)
{
    LogWriteInt(kCall, "mode: ", mode);
    LogWriteInt(kCall, "font: ", font);
    LogWriteInt(kCall, "timeout: ", timeout);
}
