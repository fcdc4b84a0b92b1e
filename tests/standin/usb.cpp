// The stand-in's setup API and overlapped pipes, with the simulated device behind them.
#include <setupapi.h>

#include <chrono>
#include <cstring>

#include "kernel.h"

namespace standin {
namespace {

// A transfer that the device has left pending.
struct {
    // Null while nothing is pending, which is how CancelIo knows that there is nothing to cancel.
    // The caller owns the record and must keep it alive until the transfer ends.
    OVERLAPPED* record;
    bool cancelled;
} stuck;

std::string DevicePath()
{
    return R"(\\?\)" + TheMachine().device.InterfacePath();
}

// Fills in the result before it signals, so that whoever wakes finds it there. If the event is not
// open, the record still gets its result.
void Complete(OVERLAPPED* record, DWORD error, DWORD count)
{
    record->Internal = error;
    record->InternalHigh = count;
    if (Object* event = ObjectOf(record->hEvent))
        event->signals = 1;
}

// The device does its part at once, under the lock; only the report differs. A finished transfer
// of 64 bytes leaves 0 and 64 in the record and signals the event. The caller still gets FALSE
// with ERROR_IO_PENDING, and `count` stays untouched, unless completeAtOnce is set.
template <typename Move>
BOOL Start(const char* name, DWORD* count, OVERLAPPED* record, Move move)
{
    // As on Windows, a start that fails leaves its record pending, and never signals.
    record->Internal = ERROR_IO_PENDING;
    if (Fails(name))
        return FALSE;

    const KernelLock lock;
    const auto start = std::chrono::steady_clock::now();
    const sim::Transfer transfer = move(TheMachine().device);
    TheMachine().secondsInDevice +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (transfer.status == sim::Transfer::Pending) {
        // Nothing here signals the event until CancelIo and then EndCancelledTransfer have run.
        stuck = {record, false};
        ++Counts().pendingTransfers;
        return Failure(ERROR_IO_PENDING);
    }
    const bool done = transfer.status == sim::Transfer::Done;
    Complete(record, done ? 0 : ERROR_GEN_FAILURE, transfer.bytes.size());
    // A failed transfer goes by way of its event even with completeAtOnce, so its error comes from
    // GetOverlappedResult and not from the start.
    if (!done || !TheMachine().completeAtOnce)
        return Failure(ERROR_IO_PENDING);
    *count = transfer.bytes.size();
    return TRUE;
}

} // namespace

// Pipe -1 is the device's own path; 0 to 3 are that path with \PIPE00 to \PIPE03 added. With the
// device absent the loop never runs, and no path is found.
HANDLE OpenUsbPath(const std::string& path)
{
    const KernelLock lock;
    for (int pipe = -1; pipe < 4 && TheMachine().device.present; ++pipe) {
        if (path == DevicePath() + (pipe < 0 ? "" : "\\PIPE0" + std::to_string(pipe)))
            return NewHandle(std::make_shared<Object>(Object{.pipe = pipe}));
    }
    Failure(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL ReadPipe(Object& pipe, void* bytes, DWORD count, DWORD* read, OVERLAPPED* record)
{
    return Start("ReadFile", read, record, [&](sim::Device& device) {
        sim::Transfer transfer = device.Read(static_cast<sim::Pipe>(pipe.pipe), count);
        transfer.bytes.copy(static_cast<char*>(bytes), count);
        return transfer;
    });
}

BOOL WritePipe(const void* bytes, DWORD count, DWORD* written, OVERLAPPED* record)
{
    return Start("WriteFile", written, record, [&](sim::Device& device) {
        return device.Write({static_cast<const char*>(bytes), count});
    });
}

// Takes no lock itself, so the caller must hold it for the count. A transfer that nobody cancelled
// stays pending.
void EndCancelledTransfer()
{
    if (!stuck.cancelled)
        return;
    Complete(stuck.record, ERROR_OPERATION_ABORTED, 0);
    stuck = {};
    --Counts().pendingTransfers;
}

} // namespace standin

using namespace standin;

// Never waits, whatever the last argument says. The count is written for a failed transfer too: a
// cancelled one gives 0, and FALSE with ERROR_OPERATION_ABORTED.
BOOL GetOverlappedResult(HANDLE, OVERLAPPED* record, DWORD* count, BOOL)
{
    if (Fails("GetOverlappedResult"))
        return FALSE;
    if (!HasOverlappedIoCompleted(record))
        return Failure(ERROR_IO_INCOMPLETE);
    *count = record->InternalHigh;
    return record->Internal == 0 ? TRUE : Failure(record->Internal);
}

BOOL CancelIo(HANDLE)
{
    if (Fails("CancelIo"))
        return FALSE;
    const KernelLock lock;
    if (!stuck.record)
        Misuse("a transfer that never started is being waited for");
    // Only a mark: the record stays pending, and in use, until EndCancelledTransfer completes it.
    stuck.cancelled = true;
    return TRUE;
}

HDEVINFO SetupDiGetClassDevsA(const GUID*, const char*, void*, DWORD)
{
    if (Fails("SetupDiGetClassDevsA"))
        return INVALID_HANDLE_VALUE;
    const KernelLock lock;
    auto list = std::make_shared<Object>(Object{.interfaces = TheMachine().otherInterfaces});
    if (TheMachine().device.present)
        list->interfaces.push_back(DevicePath());
    return NewHandle(list);
}

// With two interfaces, indexes 0 and 1 succeed and 2 ends the enumeration.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO list, void*, const GUID*, DWORD index,
                                 SP_DEVICE_INTERFACE_DATA* entry)
{
    if (Fails("SetupDiEnumDeviceInterfaces"))
        return FALSE;
    entry->Reserved = index;
    return index < ObjectOf(list)->interfaces.size() ? TRUE : Failure(ERROR_NO_MORE_ITEMS);
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* entry,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size,
                                      DWORD* required, void*)
{
    if (Fails("SetupDiGetDeviceInterfaceDetailA"))
        return FALSE;
    const std::string& path = ObjectOf(list)->interfaces[entry->Reserved];
    // A path of 20 characters needs 4 + 20 + 1 = 25 bytes. A caller can pass a size of 0 to learn
    // this, then call again.
    const DWORD needed = sizeof(DWORD) + path.size() + 1;
    if (required)
        *required = needed;
    if (size < needed)
        return Failure(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(reinterpret_cast<char*>(detail) + sizeof(DWORD), path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list)
{
    return CloseHandle(list);
}
