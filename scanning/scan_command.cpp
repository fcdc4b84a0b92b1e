#include "scanning/scan_command.h"

#include "imaging/pixels.h"

namespace {

constexpr uint8_t kColourMode = 0xB9;
constexpr uint8_t kMode0Extra = 0xF0;

enum Option : uint8_t {
    kFront = 0x01,
    kRear = 0x02,
    kFastEject = 0x20,
    kOtherSpeed = 0x40,
    kAlways = 0x80,
};

constexpr double kPageWidthInches = 8.622047244094489;   // 219 mm
constexpr double kPageLengthInches = 14.173228346456693; // 360 mm

// The codes are not in the order of the resolutions: 500 and 600 are swapped.
constexpr struct {
    int dpi;
    uint8_t code;
} kDpiCodes[] = {{200, 1}, {300, 2}, {400, 3}, {500, 5}, {600, 4}, {800, 6}, {1000, 7}, {1200, 8}};

uint8_t DpiCode(int dpi)
{
    for (const auto& known : kDpiCodes) {
        if (known.dpi == dpi)
            return known.code;
    }
    return 0;
}

// Fifteenths of an inch; the command has room for the low byte only.
uint8_t MmToDeviceUnits(int mm)
{
    return static_cast<uint8_t>(static_cast<int>(mm * 15.0 * (1 / 25.4)));
}

} // namespace

bool IsColourScan(const ScanParams& params)
{
    return params.COLOURS < 0 || params.COLOURS > 3;
}

int ColourCode(const ScanParams& params)
{
    return IsColourScan(params) ? kColourRgb : std::max(params.COLOURS - 1, 0);
}

// A colour row takes two steps of the paper, so colour needs twice the vertical resolution.
Resolution ScanResolution(const ScanParams& params)
{
    const bool colour = IsColourScan(params);
    const int steps = colour ? 2 : 1;
    switch (params.DPI) {
    case 100:
    case 200:
        return {200, 200 * steps};
    case 400:
        return params.REALVERTICALDPI ? Resolution{300, 400 * steps} : Resolution{200, 200 * steps};
    case 500:
    case 600:
        return {300, colour && params.REALVERTICALDPI ? 2 * params.DPI : 600};
    default:
        return {300, 300 * steps};
    }
}

ScanCommand MakeScanCommand(const ScanParams& params)
{
    const Resolution resolution = ScanResolution(params);
    ScanCommand command{};
    command.colourMode = IsColourScan(params) ? kColourMode : params.COLOURS;
    command.options = kAlways | (params.Cameras[FRONTIMAGE] ? kFront : 0) |
                      (params.Cameras[REARIMAGE] ? kRear : 0) |
                      (params.FASTEJECT ? kFastEject : 0) | (params.SPEED != 1 ? kOtherSpeed : 0);
    command.modeExtra = params.COLOURS == 0 ? kMode0Extra : 0;
    command.xStart = MmToDeviceUnits(params.XSTART);
    command.yStart = MmToDeviceUnits(params.YSTART);
    command.xLength = MmToDeviceUnits(params.XLEN);
    command.yLength = MmToDeviceUnits(params.YLEN);
    command.hdpiCode = DpiCode(resolution.horizontal);
    command.vdpiCode = DpiCode(resolution.vertical);
    return command;
}

int PageBufferSize(Resolution resolution)
{
    return static_cast<int>(resolution.horizontal * kPageWidthInches) *
           static_cast<int>(resolution.vertical * kPageLengthInches) * 3;
}
