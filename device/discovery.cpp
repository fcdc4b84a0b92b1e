#include "device/discovery.h"

#include <setupapi.h>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>

#include "common/buffer.h"
#include "common/text.h"
#include "log/trace.h"

namespace {

constexpr GUID kInterfaceClass = {
    0x00873FDF, 0x61A8, 0x11D1, {0xAA, 0x5E, 0x00, 0xC0, 0x4F, 0xB1, 0x72, 0x8B}};

// More interfaces than a USB bus can have. It ends an enumeration that keeps failing.
constexpr DWORD kMaxInterfaces = 256;

constexpr size_t kPipeSuffixLength = sizeof "\\PIPE00" - 1;

HMODULE SetupApiModule;
struct {
    decltype(&SetupDiGetClassDevsA) GetClassDevs;
    decltype(&SetupDiEnumDeviceInterfaces) EnumDeviceInterfaces;
    decltype(&SetupDiGetDeviceInterfaceDetailA) GetDeviceInterfaceDetail;
    decltype(&SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList;
} SetupApi;

// The device path found last; open_file appends the pipe name to it.
char DeviceName[256];

template <typename Function>
bool Bind(Function& function, const char* name)
{
    // By way of void(*)(), the one function type that converts to any other without a warning.
    function = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(SetupApiModule, name)));
    return function != nullptr;
}

bool LoadSetupApiFunctions()
{
    return Bind(SetupApi.GetDeviceInterfaceDetail, "SetupDiGetDeviceInterfaceDetailA") &&
           Bind(SetupApi.EnumDeviceInterfaces, "SetupDiEnumDeviceInterfaces") &&
           Bind(SetupApi.DestroyDeviceInfoList, "SetupDiDestroyDeviceInfoList") &&
           Bind(SetupApi.GetClassDevs, "SetupDiGetClassDevsA");
}

HANDLE OpenPath(const char* path)
{
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// The product id of a path that names both a product and a vendor.
std::optional<int> GetVidPid(std::string_view path)
{
    constexpr std::string_view kProduct = "&pid_";
    const size_t marker = path.find(kProduct);
    if (marker == path.npos || path.find("#vid_") == path.npos)
        return std::nullopt;
    path.remove_prefix(marker + kProduct.size());
    const std::string_view digits = path.substr(0, 4);
    int productId = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), productId, 16);
    return productId;
}

// The interface's path, which lies in `record`.
std::optional<std::string_view> ReadDevicePath(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& entry,
                                               Buffer<char>& record)
{
    using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_A;
    DWORD size = 0;
    SetupApi.GetDeviceInterfaceDetail(list, &entry, nullptr, 0, &size, nullptr);
    if (size < sizeof(Detail) || !(record = Allocate<char>(size)))
        return std::nullopt;

    std::memset(record.get(), 0, size);
    auto* detail = reinterpret_cast<Detail*>(record.get());
    detail->cbSize = sizeof(Detail);
    if (!SetupApi.GetDeviceInterfaceDetail(list, &entry, detail, size, nullptr, nullptr))
        return std::nullopt;
    return TextIn(std::span(record.get(), size).subspan(offsetof(Detail, DevicePath)));
}

HANDLE OpenDevice(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& entry, int productId)
{
    LogWrite(kUsb, "OpenDevice start ...");
    Buffer<char> record;
    const std::optional<std::string_view> path = ReadDevicePath(list, entry, record);
    // A path cut to fit would name something else.
    if (!path || path->size() + kPipeSuffixLength >= sizeof DeviceName) {
        LogWrite(kUsb, "E\t\tOpenDevice INVALID_HANDLE_VALUE");
        return INVALID_HANDLE_VALUE;
    }
    if (GetVidPid(*path) != productId)
        return INVALID_HANDLE_VALUE;

    CopyText(DeviceName, *path);
    LogFormat(kUsb, "Attempting to open %s", DeviceName);
    HANDLE device = OpenPath(DeviceName);
    if (device == INVALID_HANDLE_VALUE)
        LogFormat(kUsb, "E\t\tFAILED to open %s", DeviceName);
    LogWriteInt(kUsb, "OpenDevice handle: ", device != INVALID_HANDLE_VALUE);
    return device;
}

HANDLE OpenUsbDevice(int productId)
{
    LogWrite(kUsb, "OpenUsbDevice start ...");
    HANDLE device = INVALID_HANDLE_VALUE;
    HDEVINFO list = SetupApi.GetClassDevs(&kInterfaceClass, nullptr, nullptr,
                                          DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list != INVALID_HANDLE_VALUE) {
        for (DWORD index = 0; index < kMaxInterfaces && device == INVALID_HANDLE_VALUE; ++index) {
            SP_DEVICE_INTERFACE_DATA entry{};
            entry.cbSize = sizeof entry;
            if (SetupApi.EnumDeviceInterfaces(list, nullptr, &kInterfaceClass, index, &entry))
                device = OpenDevice(list, entry, productId);
            else if (GetLastError() == ERROR_NO_MORE_ITEMS)
                break;
        }
        SetupApi.DestroyDeviceInfoList(list);
    }
    LogWrite(kUsb, device != INVALID_HANDLE_VALUE ? "OpenUsbDevice VALID_HANDLE"
                                                  : "OpenUsbDevice INVALID_HANDLE_VALUE");
    return device;
}

// Leaves the device's path in DeviceName.
bool GetUsbDeviceFileName(int productId)
{
    LogWrite(kUsb, "GetUsbDeviceFileName start ...");
    HANDLE device = OpenUsbDevice(productId);
    if (device == INVALID_HANDLE_VALUE) {
        LogWrite(kUsb, "E\t\tGetUsbDeviceFileName: 0");
        return false;
    }
    CloseHandle(device);
    LogWrite(kUsb, "GetUsbDeviceFileName: 1");
    return true;
}

int LastError()
{
    return static_cast<int>(GetLastError());
}

} // namespace

bool KRLIB_Init()
{
    if (SetupApiModule)
        return true;
    SetupApiModule = LoadLibraryA("setupapi.dll");
    if (!SetupApiModule) {
        LogWriteInt(kUsb, "GetLastError() returns ", LastError());
        LogWrite(kUsb, "E\t\tUnable to find setupapi.dll");
        return false;
    }
    if (!LoadSetupApiFunctions()) {
        LogWrite(kUsb, "E\t\tUnable to load function of setupapi.dll");
        KRLIB_Exit();
        return false;
    }
    return true;
}

void KRLIB_Exit()
{
    if (SetupApiModule)
        FreeLibrary(SetupApiModule);
    SetupApiModule = nullptr;
}

HANDLE open_dev(int productId)
{
    LogWrite(kUsb, "open_dev start ...");
    HANDLE device = OpenUsbDevice(productId);
    if (device == INVALID_HANDLE_VALUE)
        LogFormat(kUsb, "Failed to open (%s) = %d", DeviceName, LastError());
    else
        LogFormat(kUsb, "DeviceName = (%s)", DeviceName);
    return device;
}

HANDLE open_file(const char* pipeName, int productId)
{
    LogWrite(kUsb, "open_file start ...");
    if (!GetUsbDeviceFileName(productId)) {
        LogWrite(kUsb, "open_file INVALID_HANDLE_VALUE");
        return INVALID_HANDLE_VALUE;
    }
    CopyText(std::span(DeviceName).subspan(std::strlen(DeviceName)), ShortText{"\\", pipeName});
    LogFormat(kUsb, "completeDeviceName = (%s)", DeviceName);

    HANDLE pipe = OpenPath(DeviceName);
    if (pipe == INVALID_HANDLE_VALUE)
        LogFormat(kUsb, "E\t\topen_file Failed to open (%s) = %d", DeviceName, LastError());
    else
        LogWrite(kUsb, "Opened successful");
    return pipe;
}
