#include "device/commands.h"

#include <algorithm>

#include "device/connection.h"
#include "device/transfers.h"
#include "kr7lib.h"
#include "log/trace.h"

using namespace std::literals;

namespace {

// Frame payloads, or their first bytes.
constexpr auto kStatusRequest = "\x3F\x03"sv;
constexpr auto kInquiry = "\x3F\x12"sv;
constexpr auto kScan = "\x3F\x24"sv;
constexpr auto kReset = "\x3F\x24\x01\x00\x00\x00\x00"sv;
constexpr auto kImageRequest = "\x3F\x28"sv;
constexpr auto kEjectSetting = "\x07"sv;
constexpr auto kMicrRetries = "0"sv;
constexpr auto kMicrSpaces = "1"sv;
constexpr auto kMicrFixedSetting = "2\0"sv;
constexpr auto kMicrFont = "3"sv;
constexpr auto kMicrRead = "5R"sv;

constexpr auto kEjectFrame = "\x14\x14\x1B\x19\x08"sv;

constexpr int kMaxMicrRetries = 9;
constexpr uint32_t kMicrRetryMs = 15000;

struct InquiryReply {
    uint8_t unused0;
    uint8_t cameras; // a bit for each Side
    uint8_t unused2[62];
};

struct MicrReply {
    uint8_t unused0[6];
    uint8_t error;
    char codeline[193];
};

DeviceStatus Latest;
uint8_t CameraFlags;

int Failure(const char* message, int code)
{
    LogWriteInt(kError, message, code);
    return code;
}

// Writes a frame and reads its reply. A failure leaves `reply` as it was.
template <typename Reply>
int Exchange(std::string_view payload, Reply& reply, const char* writeFailed,
             const char* readFailed)
{
    if (!KRLIB_Write(Frame(payload)))
        return Failure(writeFailed, ERR_CMD_WRITE);
    Reply received;
    if (!KRLIB_Read(&received, sizeof received))
        return Failure(readFailed, ERR_CMD_READ);
    reply = received;
    return 1;
}

int CMD_Inquiry(InquiryReply& reply)
{
    return Exchange(kInquiry, reply, "CMD_Inquiry.KRLIB_Write ", "CMD_Inquiry.KRLIB_Read");
}

int ReadRawImage(decltype(&KRLIB_ReadImage) read, std::span<char> buffer)
{
    if (!read(buffer.data(), buffer.size(), ShortChunk::LeaveZeros))
        return Failure("CMD_GenImage.KRLIB_ReadImage", ERR_CMD_READ);
    return 1;
}

} // namespace

const DeviceStatus& LatestStatus()
{
    return Latest;
}

bool HasCamera(Side side)
{
    return CameraFlags & (1 << side);
}

ShortText Frame(std::string_view payload)
{
    return {"\x14\x14\x1B\x14", Byte(static_cast<int>(payload.size())), Byte(0), payload};
}

int CMD_GetStatus(DeviceStatus& status)
{
    const int result =
        Exchange(kStatusRequest, Latest, "CMD_GetStatus.KRLIB_Write ", "CMD_GetStatus.KRLIB_Read");
    if (result == 1)
        status = Latest;
    return result;
}

int CMD_Reset()
{
    const int result = Exchange(kReset, Latest, "CMD_Reset.KRLIB_Write ", "CMD_Reset.KRLIB_Read");
    if (result != 1)
        return result;
    LogWriteInt(kError, "CMD_Reset STATUS: ", Latest.deviceState);
    return 0;
}

int CMD_Scan(const ScanCommand& command)
{
    const std::string_view parameters(reinterpret_cast<const char*>(&command), sizeof command);
    return Exchange(ShortText{kScan, parameters}, Latest, "CMD_Scan.KRLIB_Write ",
                    "CMD_Scan.KRLIB_Read");
}

int CMD_GetImage(Side side, std::span<uint8_t> room, uint32_t& count)
{
    const bool front = side == FRONTIMAGE;
    const int result = Exchange(ShortText{kImageRequest, Byte(front ? 1 : 2)}, Latest,
                                "CMD_GetImage.KRLIB_Write ", "CMD_GetStatus.KRLIB_Read");
    if (result != 1)
        return result;
    if (Latest.deviceState == kStateError4 || Latest.deviceState == kStateError5)
        LogWriteInt(kError, "CMD_GetImage Device Status Error", ERR_IMAGE_NOT_AVAILABLE);

    count = front ? Latest.LENF : Latest.LENR;
    LogWriteInt(kCall, front ? "CMD_GetImage LENF" : "CMD_GetImage LENR", count);
    if (count > room.size())
        return Failure(front ? "CMD_GetImage Unable to alloc enough memory for front image!"
                             : "CMD_GetImage Unable to alloc enough memory for rear image!",
                       ERR_NO_MEMORY);

    if (!(front ? KRLIB_ReadImage : KRLIB_ReadImageRear)(room.data(), count, ShortChunk::ReadOn))
        return Failure(front ? "CMD_GetImage.KRLIB_ReadImage" : "CMD_GetImage.KRLIB_ReadImageRear",
                       ERR_CMD_READ);
    return 1;
}

int CMD_ReadMicr(int font, std::span<char> codeline, int spaces, int retry)
{
    CopyText(codeline, "");
    const int retries = std::clamp(retry, 0, kMaxMicrRetries);
    const ShortText settings = {
        Frame(ShortText{kMicrFont, Byte(font == KR_MICR_FONT2)}),
        Frame(ShortText{kMicrSpaces, Byte(spaces != 0)}),
        Frame(kMicrFixedSetting),
        Frame(ShortText{kMicrRetries, Byte(retries), Byte(0)}),
    };
    if (!KRLIB_Write(settings) || !KRLIB_Write(Frame(kMicrRead)))
        return Failure("CMD_ReadMicr.KRLIB_Write SET", ERR_CMD_WRITE);

    MicrReply reply;
    if (!KRLIB_ReadTimeout(&reply, sizeof reply, retries * kMicrRetryMs))
        return Failure("CMD_ReadMicr.KRLIB_Read", ERR_CMD_READ);
    if (reply.error != 0) {
        LogFormat(kError, "Codeline read error: 0x%02X", reply.error);
        return Failure("CMD_ReadMicr", ERR_DECODE_STRING);
    }
    CopyText(codeline, TextIn(reply.codeline));
    return 1;
}

int CMD_Eject(int mode)
{
    if (!KRLIB_Write(Frame(ShortText{kEjectSetting, Byte(mode == 1)})))
        return Failure("CMD_Eject.KRLIB_Write SET", ERR_CMD_WRITE);
    if (!KRLIB_Write(kEjectFrame))
        return Failure("CMD_Eject.KRLIB_Write EJECT", ERR_CMD_WRITE);
    return 1;
}

int CMD_GenWrite(std::string_view bytes)
{
    return KRLIB_Write(bytes) ? 1 : Failure("CMD_GenWrite.KRLIB_Write ", ERR_CMD_WRITE);
}

int CMD_GenRead(std::span<char> buffer)
{
    if (!KRLIB_Read(buffer.data(), buffer.size()))
        return Failure("CMD_GenRead.KRLIB_Read", ERR_CMD_READ);
    return 1;
}

int CMD_GenImage(std::span<char> buffer)
{
    return ReadRawImage(KRLIB_ReadImage, buffer);
}

int CMD_GenImageRear(std::span<char> buffer)
{
    return ReadRawImage(KRLIB_ReadImageRear, buffer);
}

int FindKRDevice()
{
    LogWrite(kCall, "FindKRDevice");
    CameraFlags = 0;
    if (KRLIB_Open() != 1)
        return ERR_USB_OPEN;

    InquiryReply reply{};
    if (const int result = CMD_Inquiry(reply); result != 1)
        return Failure("FindKRDevice.CMD_Inquiry ", result);
    CameraFlags = reply.cameras;
    LogWriteInt(kCall, "FindKRDevice ", 1);
    return 1;
}
