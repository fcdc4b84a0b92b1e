// A stand-in for setupapi.dll that lists the simulated device. Its path is that of a named pipe, so
// the library's own CreateFileA, ReadFile and WriteFile reach the simulator.
#define _SETUPAPI_ // declares the functions as ours, not as imports
#include <windows.h>

#include <setupapi.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "simulator/wine/bus.h"

namespace {

constexpr DWORD kWaitMs = 10000;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::string& PathIn(HDEVINFO list)
{
    return *static_cast<std::string*>(list);
}

} // namespace

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* interfaceClass, PCSTR, HWND, DWORD flags)
{
    constexpr GUID kClass = {
        0x00873fdf, 0x61a8, 0x11d1, {0xaa, 0x5e, 0x00, 0xc0, 0x4f, 0xb1, 0x72, 0x8b}};
    char path[MAX_PATH] = {};
    DWORD size = 0;
    if (*interfaceClass == kClass && flags == 0x12)
        CallNamedPipeA(kBusPipe, path, 1, path, sizeof path - 1, &size, kWaitMs);

    // Every open follows a search, so waiting here means that no open finds its pipe busy.
    for (const char* pipe : {"", "\\PIPE00", "\\PIPE01", "\\PIPE02", "\\PIPE03"}) {
        if (*path)
            WaitNamedPipeA((std::string(path) + pipe).c_str(), kWaitMs);
    }
    return new std::string(path);
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO list, PSP_DEVINFO_DATA, const GUID*, DWORD index,
                                        PSP_DEVICE_INTERFACE_DATA entry)
{
    if (entry->cbSize != 28)
        return Fail(ERROR_INVALID_USER_BUFFER);
    return index == 0 && !PathIn(list).empty() ? TRUE : Fail(ERROR_NO_MORE_ITEMS);
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size,
                                             PDWORD required, PSP_DEVINFO_DATA)
{
    const std::string& path = PathIn(list);
    const DWORD needed = sizeof(DWORD) + path.size() + 1;
    if (required)
        *required = needed;
    if (size < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (detail->cbSize != 5)
        return Fail(ERROR_INVALID_USER_BUFFER);
    std::memcpy(reinterpret_cast<char*>(detail) + sizeof(DWORD), path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO list)
{
    delete &PathIn(list);
    return TRUE;
}
