#include "device/connection.h"

#include "device/discovery.h"
#include "device/flags.h"
#include "device/locks.h"
#include "kr7lib.h"
#include "log/trace.h"

namespace {

constexpr int UsbProductId = 0x8B0D;

// In the order in which they are opened and closed.
constexpr struct {
    int number;
    const char* name;
} kPipes[] = {
    {KR_PIPE_REPLY, "PIPE01"},
    {KR_PIPE_COMMAND, "PIPE00"},
    {KR_PIPE_FRONT, "PIPE02"},
    {KR_PIPE_REAR, "PIPE03"},
};

// Touched only under the USB semaphore. A close that could not get the semaphore leaves the handles
// here, and the next open uses them again.
struct {
    HANDLE hDevice = INVALID_HANDLE_VALUE;
    HANDLE hPipe[4] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                       INVALID_HANDLE_VALUE};
} HandleCache;

void CloseIfOpen(HANDLE& handle)
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

void DriverCloseUsb()
{
    LogWrite(kUsb, "DriverCloseUsb start ...");
    if (!WaitForSema())
        return;
    for (const auto& pipe : kPipes)
        CloseIfOpen(HandleCache.hPipe[pipe.number]);
    CloseIfOpen(HandleCache.hDevice);
    ResetSema();
    LogWrite(kUsb, "DriverCloseUsb end");
}

bool DriverOpenUsb(int productId)
{
    LogWrite(kUsb, "DriverOpenUsb start ...");
    if (!WaitForSema())
        return false;
    if (HandleCache.hDevice == INVALID_HANDLE_VALUE)
        HandleCache.hDevice = open_dev(productId);
    bool allOpen = HandleCache.hDevice != INVALID_HANDLE_VALUE;
    for (const auto& pipe : kPipes) {
        HANDLE& handle = HandleCache.hPipe[pipe.number];
        if (handle == INVALID_HANDLE_VALUE)
            handle = open_file(pipe.name, productId);
        allOpen = allOpen && handle != INVALID_HANDLE_VALUE;
    }
    ResetSema();

    if (allOpen) {
        LogWrite(kUsb, "DriverOpenUsb: 1");
        return true;
    }
    DriverCloseUsb();
    LogWrite(kUsb, "E\t\tDriverOpenUsb: 0");
    return false;
}

bool DriverOpenUsbLocked()
{
    if (!USBLockProt())
        return false;
    const bool opened = DriverOpenUsb(UsbProductId);
    USBUnlockProt();
    return opened;
}

} // namespace

int KRLIB_Open()
{
    return DriverOpenUsbLocked() ? 1 : ERR_DEVICE_NOT_FOUND;
}

void KRLIB_Close()
{
    DriverCloseUsb();
    isCmdExecutable = true; // last, or another thread's call could start on the closing handles
}

HANDLE PipeHandle(int pipe)
{
    return HandleCache.hPipe[pipe];
}
