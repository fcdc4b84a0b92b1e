// The part of the setup API that the library uses, for the native test bench.
#pragma once

#include <windows.h>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

using HDEVINFO = void*;
constexpr DWORD DIGCF_PRESENT = 0x02, DIGCF_DEVICEINTERFACE = 0x10;

struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    DWORD Reserved; // here: the interface's index
};

struct [[gnu::packed]] SP_DEVICE_INTERFACE_DETAIL_DATA_A {
    DWORD cbSize;
    char DevicePath[1];
};

HDEVINFO SetupDiGetClassDevsA(const GUID*, const char*, void*, DWORD);
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO, void*, const GUID*, DWORD index,
                                 SP_DEVICE_INTERFACE_DATA* entry);
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO, SP_DEVICE_INTERFACE_DATA* entry,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size,
                                      DWORD* required, void*);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list);
