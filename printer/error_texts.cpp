// krGetErrorDescription.
#include "common/text.h"
#include "kr7lib.h"
#include "log/trace.h"

namespace {

// Hosts compare and show these texts as they are. ERR_NO_MEMORY has none.
constexpr struct {
    int code;
    const char* text;
} kErrorTexts[] = {
    {ERR_DEVICE_NOT_FOUND, "Device Not Found"},
    {ERR_FILE_NOT_FOUND, "File specified not found"},
    {ERR_FILE_WRITE, "File writing error"},
    {ERR_FILE_READ, "File reading error"},
    {ERR_FILE_OPEN, "Error opening file (cannot open it)"},
    {ERR_FONT_NOT_AVAILABLE, "Font not available"},
    {ERR_DECODE_STRING, "Cannot decode string"},
    {ERR_NOT_IMPLEMENTED, "Not implemented yet"},
    {ERR_GENERIC, "Generic error"},
    {ERR_DEVICE_NOT_AVAILABLE, "Device not available"},
    {ERR_NOT_SUPPORTED, "Feature not supported"},
    {ERR_IMAGE_NOT_AVAILABLE, "Image not yet available"},
    {ERR_CODELINE_NOT_AVAILABLE, "Codeline not yet available"},
    {ERR_TRACKING, "Tracking error"},
    {ERR_WAIT_TIMEOUT, "Timeout error"},
    {ERR_DOCUMENT_IN_TRACK, "Document in track"},
    {ERR_FEEDER_EMPTY, "Feeder is empty"},
    {ERR_FEEDER_ENABLED,
     "Feeder is enable and the requested featureWorks with feeder disabled only"},
    {ERR_LOG_FILE, "Error in log file (wrong name, cannot open file)"},
    {ERR_ID_NOT_FOUND, "Requested document ID not found in queue!"},
    {ERR_DOCUMENT_POSITION, "Document position error"},
    {ERR_BAD_CONFIGURATION, "Bad Configuration"},
    {ERR_NOT_INITTED, "Device KR7 not yet initted"},
    {ERR_NOT_EXECUTABLE, "Requested operation/function not executable"},
    {ERR_BAD_ARG1, "Argument 1 is not valid"},
    {ERR_BAD_ARG2, "Argument 2 is not valid"},
    {ERR_BAD_ARG3, "Argument 3 is not valid"},
    {ERR_BAD_ARG4, "Argument 4 is not valid"},
    {ERR_BAD_ARG5, "Argument 5 is not valid"},
    {ERR_BAD_ARG6, "Argument 6 is not valid"},
    {ERR_BAD_ARG7, "Argument 7 is not valid"},
    {ERR_BAD_ARG8, "Argument 8 is not valid"},
    {ERR_CMD_WRITE, "Write error"},
    {ERR_CMD_READ, "Read error"},
    {ERR_USB_WRITE, "USB Write error"},
    {ERR_USB_READ, "USB Read error"},
    {ERR_USB_OPEN, "USB Open error"},
    {ERR_USB_CLOSE, "USB Close error"},
    {ERR_ACKNOWLEDGE, "Unable to get correctly acknoledge"},
};

int GetErrorText(int code, std::span<char> buffer)
{
    for (const auto& known : kErrorTexts) {
        if (known.code == code) {
            CopyText(buffer, known.text);
            return 1;
        }
    }
    CopyText(buffer, "Unknow Error Code");
    return ERR_BAD_ARG1;
}

} // namespace

int krGetErrorDescription(int ErrorCode, char* buffer)
{
    TraceEntry("krGetErrorDescription");
    LogWriteInt(kCall, "ErrorCode: ", ErrorCode);
    const int result =
        buffer ? GetErrorText(ErrorCode, {buffer, KR_ERROR_TEXT_SIZE}) : ERR_BAD_ARG2;
    LogWriteInt(kCall, "krGetErrorDescription: ", result);
    return result;
}
