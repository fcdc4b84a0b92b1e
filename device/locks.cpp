/*
 * Lets one process at a time use the device, by means of two named semaphores with a count of one.
 * Each take first makes sure of a handle, by opening the existing semaphore or else creating it,
 * and then waits with a limit. The handles stay in statics for later calls. LockOwner remembers
 * whether the protocol lock is held; the USB semaphore has no such record, so its callers must
 * pair takes and releases themselves.
 */
#include "device/locks.h"

#include <windows.h>

#include <atomic>

#include "log/trace.h"

namespace {

// Other processes rely on these names and on this limit.
constexpr char kProtocolSemaphore[] = "KR7LIBSEMAPROTOCOL";
constexpr char kUsbSemaphore[] = "KR7LIBSEMAUSB";
constexpr DWORD kTakeLimitMs = 5000;

// Opened on first use and never closed.
HANDLE hSemaProt;
HANDLE hSemaUSB;

// This process's main module while it holds the protocol lock.
std::atomic<HMODULE> LockOwner;

HANDLE OpenSema(const char* name)
{
    return OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name);
}

HANDLE CreateSema(const char* name)
{
    // Created free, with a maximum of 1, so a surplus release fails instead of admitting two
    // holders. If another process creates the name first, this call opens that semaphore and
    // ignores both counts.
    return CreateSemaphoreA(nullptr, 1, 1, name);
}

bool WaitSemaTimeout(HANDLE semaphore, DWORD limitMs)
{
    return WaitForSingleObject(semaphore, limitMs) == WAIT_OBJECT_0;
}

void ReleaseSema(HANDLE semaphore)
{
    ReleaseSemaphore(semaphore, 1, nullptr);
}

void TraceUsbHandle(const char* message)
{
    LogWriteInt(kUsb, message, reinterpret_cast<intptr_t>(hSemaUSB));
}

} // namespace

bool USBLockProt()
{
    LogWrite(kProtocolLock, "USBLockProt ...");
    if (!hSemaProt) {
        hSemaProt = OpenSema(kProtocolSemaphore);
        LogWrite(kProtocolLock, "OpenSema ...");
    }
    if (!hSemaProt) {
        hSemaProt = CreateSema(kProtocolSemaphore);
        LogWrite(kProtocolLock, "CreateSema ...");
    }
    if (!hSemaProt) {
        LogWrite(kProtocolLock, "USBLockProt returns 0!");
        return false;
    }
    if (!WaitSemaTimeout(hSemaProt, kTakeLimitMs)) {
        LogWrite(kProtocolLock, "USBLockProt returns 0. WaitForSema!");
        return false;
    }
    LockOwner = GetModuleHandleA(nullptr);
    return true;
}

void USBUnlockProt()
{
    // The exchange lets one release through per take: a second call finds null and leaves the
    // count alone.
    if (LockOwner.exchange(nullptr))
        ReleaseSema(hSemaProt);
}

bool WaitForSema()
{
    if (!hSemaUSB) {
        hSemaUSB = OpenSema(kUsbSemaphore);
        TraceUsbHandle("CreateSema OpenSema() = ");
    }
    if (!hSemaUSB) {
        hSemaUSB = CreateSema(kUsbSemaphore);
        TraceUsbHandle("CreateSema hSemaUSB() = ");
    }
    if (!hSemaUSB)
        return false;
    if (WaitSemaTimeout(hSemaUSB, kTakeLimitMs))
        return true;
    TraceUsbHandle("WaitForSema hSemaUSB=");
    return false;
}

void ResetSema()
{
    LogWrite(kUsb, "ResetSema(hSemaUSB) ...");
    // Call this once after WaitForSema has returned true. After a failed take it would free the
    // semaphore under its real holder.
    ReleaseSema(hSemaUSB);
    LogWrite(kUsb, "ResetSema(hSemaUSB)");
}
