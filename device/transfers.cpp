/*
 * Moves bytes over the command, reply and image pipes with overlapped I/O and reports how many
 * moved, or that the transfer failed. The KRLIB functions add trace lines and, for reads, clear
 * the destination; the Driver functions take the USB semaphore, get the pipe and give the
 * semaphore back. Transfer starts the I/O, and AwaitTransfer waits for what is pending or cancels
 * it. The OVERLAPPED record lives on Transfer's stack, so a pending transfer must have ended
 * before that function returns. Image reads go in chunks through one static buffer.
 */
#include "device/transfers.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/stopwatch.h"
#include "device/connection.h"
#include "device/locks.h"
#include "kr7lib.h"
#include "log/trace.h"

namespace {

constexpr DWORD kTransferLimitMs = 15000;
constexpr DWORD kEmptyReadPauseMs = 10;
constexpr uint32_t kChunkSize = 65536;

// Used only under the USB semaphore.
uint8_t ImageChunkBuffer[kChunkSize];

// One kind of transfer: its trace texts, and where image reads depart from the other two.
struct TransferKind {
    const char* noEvent;
    const char* completed;
    const char* waitFailed;
    const char* resultFailed;
    const char* failed;
    // Image reads carry on without an event, and trace the wait's result where the others trace
    // the last error.
    bool isImage;
};

constexpr TransferKind kWrite = {
    "E\t\t\tDriverWrite.MakeEvent: ",  "DriverWrite.Completed:",     "E\t\tDriverWrite.waitEvent: ",
    "E\t\tDriverWrite.GetLastError: ", "E\t\tDriverWrite.WriteFile", false,
};
constexpr TransferKind kReply = {
    "E\t\t\tDriverReadTimeout.ReadFile MakeEvent: ",
    "DriverReadTimeout.ReadFile Completed: ",
    "E\t\tDriverReadTimeout.waitEvent: ",
    "E\t\tDriverReadTimeout.GetLastError: ",
    "E\t\tDriverReadTimeout.ReadFile",
    false,
};
constexpr TransferKind kImage = {
    "E\t\t\tDriverReadImages.ReadFile MakeEvent:",
    "DriverReadImages.ReadFile Completed:",
    "E\t\tDriverReadImages.waitEvent: ",
    "E\t\tDriverReadImages.GetLastError: ",
    "E\t\tDriverReadImages.ReadFile",
    true,
};

// The bytes moved, or nothing if the transfer failed.
using Moved = std::optional<uint32_t>;

HANDLE MakeEvent()
{
    // Auto-reset, initially unsignalled and unnamed, so it belongs to a single transfer.
    return CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

void CloseEvent(HANDLE event)
{
    if (event)
        CloseHandle(event);
}

// 1 signalled, 0 timed out, -1 the wait failed.
int waitEvent(HANDLE event, DWORD limitMs)
{
    const DWORD result = WaitForSingleObject(event, limitMs);
    if (result == WAIT_OBJECT_0) {
        ResetEvent(event);
        return 1;
    }
    return result == WAIT_TIMEOUT ? 0 : -1;
}

// Until a pending transfer has ended, the system may write into its buffer and its record. This
// polls the record because the event may be missing, or be the very thing that failed.
void EndTransfer(HANDLE pipe, OVERLAPPED& record)
{
    // CancelIo merely asks: the driver may finish the request later, so the record is polled until
    // it leaves the pending state. It reaches requests of the calling thread alone, so this must
    // run on the thread that started the transfer.
    while (!HasOverlappedIoCompleted(&record)) {
        CancelIo(pipe);
        Sleep(1);
    }
}

// Decides a transfer that did not complete at once, whether it is pending or never started.
Moved AwaitTransfer(const TransferKind& kind, HANDLE pipe, OVERLAPPED& record, DWORD limitMs)
{
    // The record of a transfer that never started can say "pending" for ever.
    const bool started = GetLastError() == ERROR_IO_PENDING;

    DWORD count = 0;
    const int waited = waitEvent(record.hEvent, limitMs);
    // FALSE means that GetOverlappedResult does not wait, as the event has already signalled the
    // end. Testing `started` as well keeps a transfer that was never accepted from passing off
    // whatever its record holds as a count.
    if (waited == 1 && GetOverlappedResult(pipe, &record, &count, FALSE) && started)
        return count;

    if (waited != 1)
        LogWriteInt(kUsb, kind.waitFailed, kind.isImage ? waited : int64_t{GetLastError()});
    if (waited == 1 || kind.isImage)
        LogWriteInt(kUsb, kind.resultFailed, GetLastError());
    // The record and the memory go out of use once this function's callers return, so a late write
    // by the system would corrupt the stack or a reused buffer. Bytes that arrive while the
    // transfer is being cancelled are not counted: it stays a failure.
    if (started)
        EndTransfer(pipe, record);
    return std::nullopt;
}

// `start` is ReadFile or WriteFile.
template <typename Start, typename Memory>
Moved Transfer(const TransferKind& kind, Start start, HANDLE pipe, Memory* memory, uint32_t count,
               DWORD limitMs)
{
    OVERLAPPED record{};
    record.hEvent = MakeEvent();
    // Without an event an image read succeeds if ReadFile completes at once. If it is left
    // pending, the wait on the null handle fails with -1 and the read is cancelled.
    if (!record.hEvent) {
        LogWriteInt(kUsb, kind.noEvent, GetLastError());
        if (!kind.isImage) // an image read may still complete at once
            return std::nullopt;
    }

    Moved moved;
    // A nonzero return means that the transfer is already complete and `atOnce` holds its count.
    // Zero covers both a pending transfer and a refused one, which AwaitTransfer tells apart by
    // the last error, so no call may come between that would change it.
    if (DWORD atOnce = 0; start(pipe, memory, count, &atOnce, &record)) {
        LogWriteInt(kUsb, kind.completed, GetLastError());
        moved = atOnce;
    } else {
        moved = AwaitTransfer(kind, pipe, record, limitMs);
    }
    // Close the event after the transfer has ended, not before, because a pending transfer still
    // signals it.
    CloseEvent(record.hEvent);
    if (!moved)
        LogWrite(kUsb, kind.failed);
    return moved;
}

bool DriverWrite(std::string_view bytes)
{
    LogWrite(kUsb, "DriverWrite start ...");
    if (!WaitForSema())
        return false;

    const auto count = static_cast<uint32_t>(bytes.size());
    Moved written;
    if (HANDLE pipe = PipeHandle(KR_PIPE_COMMAND); pipe == INVALID_HANDLE_VALUE)
        LogWrite(kUsb, "DriverWrite INVALID_HANDLE_VALUE");
    else
        written = Transfer(kWrite, WriteFile, pipe, bytes.data(), count, kTransferLimitMs);
    if (written && *written != count)
        LogWriteInt2(kUsb, "E\t\tDriverWrite.WriteFile: WriteLen; nBytesWrite", count, *written);
    ResetSema();

    // An empty optional compares unequal to any count, so this catches a failed transfer as well
    // as a short one.
    if (written != count)
        return false;
    LogWriteInt(kUsb, "DriverWrite", 1);
    return true;
}

Moved DriverReadTimeout(void* buffer, uint32_t count, uint32_t extraWaitMs)
{
    LogWrite(kUsb, "DriverReadTimeout start ...");
    if (!WaitForSema())
        return std::nullopt;

    Moved received;
    if (HANDLE pipe = PipeHandle(KR_PIPE_REPLY); pipe == INVALID_HANDLE_VALUE)
        LogWrite(kUsb, "DriverReadTimeout INVALID_HANDLE_VALUE");
    else
        received = Transfer(kReply, ReadFile, pipe, buffer, count, kTransferLimitMs + extraWaitMs);
    if (received && *received != count)
        LogWriteInt2(kUsb, "E\t\tDriverReadTimeout.ReadFile: TmpInt ; nBytesRead ", count,
                     *received);
    ResetSema();

    // A short reply was traced above but still counts as received. The caller sees zeros behind
    // it, because ReadFrame cleared the destination first.
    if (received)
        LogWriteInt(kUsb, "DriverReadTimeout: ", 1);
    return received;
}

// Reads `count` bytes in pieces of at most 65536: 150000 bytes are asked for as 65536, 65536 and
// 18928. If the first piece brings 60000, ReadOn continues at 60000 and asks for 65536 again,
// while LeaveZeros continues at 65536 and leaves a gap of 5536 bytes. A count of 0 succeeds
// without a read.
bool ReadChunks(HANDLE pipe, uint8_t* destination, uint32_t count, ShortChunk rule)
{
    Stopwatch sinceData;
    for (uint32_t done = 0; done < count;) {
        const uint32_t chunk = std::min(count - done, kChunkSize);
        const Moved received =
            Transfer(kImage, ReadFile, pipe, ImageChunkBuffer, chunk, kTransferLimitMs);
        if (!received)
            return false;
        if (*received != chunk)
            LogWriteInt2(kUsb, "E\t\tDriverReadImages.ReadFile: bytes; nBytesRead", chunk,
                         *received);
        std::memcpy(destination + done, ImageChunkBuffer, *received);

        // The step can be 0 under ReadOn alone, when a read succeeds but brings nothing. Such
        // reads are repeated after a pause until more than 15 s have passed since the last data;
        // any data restarts that clock.
        if (const uint32_t step = rule == ShortChunk::ReadOn ? *received : chunk) {
            done += step;
            sinceData = {};
        } else if (sinceData.Elapsed() > kTransferLimitMs) {
            LogWrite(kUsb, kImage.failed);
            return false;
        } else {
            Sleep(kEmptyReadPauseMs);
        }
    }
    return true;
}

bool DriverReadImages(int pipe, void* destination, uint32_t count, ShortChunk rule)
{
    LogWrite(kUsb, "DriverReadImages start ...");
    if (!WaitForSema())
        return false;
    const Stopwatch reading;
    // One hold of the semaphore spans all chunks. It protects the shared chunk buffer and keeps
    // other processes from taking part of the image, but may outlast the 5 s for which they wait.
    const bool read = ReadChunks(PipeHandle(pipe), static_cast<uint8_t*>(destination), count, rule);
    ResetSema();

    if (read) {
        LogWriteInt(kUsb, "DriverReadImages: ", 1);
        LogWriteInt(kUsb, ">>> DriverReadImages in : ", reading.Elapsed());
    }
    return read;
}

// The trace lines around every read, and the zeros behind the bytes that arrive.
template <typename Read>
bool ReadFrame(const char* name, void* destination, uint32_t count, Read read)
{
    LogWrite(kFrame, name);
    LogWriteInt(kFrame, "bsize:", count);
    // Clearing must come before the read, since short replies and skipped gaps rely on these
    // zeros. A failed read may leave zeros or part of the data.
    std::memset(destination, 0, count);
    const Moved received = read();
    // After a failure this traces the requested count, so the line that follows is the one that
    // tells success from failure.
    LogWriteInt(kFrame, "bsize", received.value_or(count));
    LogWriteInt(kFrame, name, received.has_value());
    return received.has_value();
}

bool ReadImageFrame(const char* name, int pipe, void* destination, uint32_t count, ShortChunk rule)
{
    return ReadFrame(name, destination, count, [&] {
        // Image reads report the full count even if chunks came short, because ReadChunks returns
        // no total.
        return DriverReadImages(pipe, destination, count, rule) ? Moved(count) : std::nullopt;
    });
}

} // namespace

bool KRLIB_Write(std::string_view bytes)
{
    LogWrite(kFrame, "KRLIB_Write");
    LogWriteInt(kFrame, "n", std::ssize(bytes));
    const bool written = DriverWrite(bytes);
    LogWriteInt(kFrame, "n", written);
    LogWriteInt(kFrame, "KRLIB_Write", written);
    return written;
}

bool KRLIB_Read(void* destination, uint32_t count)
{
    return KRLIB_ReadTimeout(destination, count, 0);
}

bool KRLIB_ReadTimeout(void* destination, uint32_t count, uint32_t extraWaitMs)
{
    return ReadFrame("KRLIB_Read", destination, count,
                     [&] { return DriverReadTimeout(destination, count, extraWaitMs); });
}

bool KRLIB_ReadImage(void* destination, uint32_t count, ShortChunk rule)
{
    return ReadImageFrame("KRLIB_ReadImage", KR_PIPE_FRONT, destination, count, rule);
}

bool KRLIB_ReadImageRear(void* destination, uint32_t count, ShortChunk rule)
{
    return ReadImageFrame("KRLIB_ReadImageRear", KR_PIPE_REAR, destination, count, rule);
}
