// The scanner's command frames and the raw printer transfers, inside an open connection. Unless
// said otherwise each answers 1, or ERR_CMD_WRITE or ERR_CMD_READ after a line at level 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/little_endian.h"
#include "common/scan_params.h"
#include "common/text.h"

enum DeviceState {
    kStateIdle = 0,
    kStateTransferring = 2,
    kStateError4 = 4,
    kStateError5 = 5,
    kStateFinished = 6,
    kStatePositionError = 7,
};

// The reply to the status, reset, scan and image requests.
struct DeviceStatus {
    uint8_t unused0;
    uint8_t deviceState;
    int8_t documentFlags;
    uint8_t unused3[2];
    Le16 lineWidth; // pixels in a raw line
    uint8_t imageFlags;
    Le32 LENF; // bytes in the next front block
    Le32 LENR;

    bool DocumentPresent() const { return documentFlags & 1; }
    bool DataWaits(Side side) const { return imageFlags & (1 << side); }
    bool AnyDataWaits() const { return DataWaits(FRONTIMAGE) || DataWaits(REARIMAGE); }
};
static_assert(sizeof(DeviceStatus) == 16);

// The parameters of the scan command.
struct ScanCommand {
    uint8_t unused0;
    uint8_t colourMode;
    uint8_t options;
    uint8_t modeExtra;
    uint8_t unused4[2];
    uint8_t xStart; // the window, in 1/15 inch
    uint8_t yStart;
    uint8_t xLength;
    uint8_t yLength;
    uint8_t unused10;
    uint8_t hdpiCode;
    uint8_t vdpiCode;
};
static_assert(sizeof(ScanCommand) == 13);

// The status from the latest completed exchange.
const DeviceStatus& LatestStatus();

// What the device said at the latest FindKRDevice.
bool HasCamera(Side side);

// 14 14 1B 14, the payload's length in two bytes, the payload.
ShortText Frame(std::string_view payload);

// A failure leaves `status` as it was.
int CMD_GetStatus(DeviceStatus& status);

// Answers 0, not 1, after a completed exchange.
int CMD_Reset();

int CMD_Scan(const ScanCommand& command);

// Reads the side's next block into the start of `room` and sets `count` to its size. Also answers
// ERR_NO_MEMORY, with nothing read, if the block does not fit.
int CMD_GetImage(Side side, std::span<uint8_t> room, uint32_t& count);

// Also answers ERR_DECODE_STRING, if the device could not read the codeline.
int CMD_ReadMicr(int font, std::span<char> codeline, int spaces, int retry);

int CMD_Eject(int mode);

int CMD_GenWrite(std::string_view bytes);

// Fill the whole buffer: what arrived, then zeros.
int CMD_GenRead(std::span<char> buffer);
int CMD_GenImage(std::span<char> buffer);
int CMD_GenImageRear(std::span<char> buffer);

// Opens a connection and asks which cameras the device has. The connection stays open for the
// caller to close, unless the answer is ERR_USB_OPEN.
int FindKRDevice();
