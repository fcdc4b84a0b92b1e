#include "printer/requests.h"

#include "device/commands.h"
#include "device/connection.h"
#include "kr7lib.h"
#include "log/trace.h"

namespace {

constexpr PrinterStatus kStatuses[] = {
    {'P', PRT_SUCCESS, "PRT_SUCCESS"},
    {'T', PRT_ERR_OFFLINE, "PRT_ERR_OFFLINE"},
    {'V', PRT_ERR_COVEROPEN, "PRT_ERR_COVEROPEN"},
    {'8', PRT_ERR_PAPERJAM, "PRT_ERR_PAPERJAM"},
    {'X', PRT_ERR_LAST_LINE, "PRT_ERR_LAST_LINE"},
    {'1', PRT_ERR_LINE_EXCEDEED, "PRT_ERR_LINE_EXCEDEED"},
};

} // namespace

const PrinterStatus* StatusOf(const ShortReply& reply)
{
    for (const PrinterStatus& status : kStatuses) {
        if (status.character == reply[2])
            return &status;
    }
    return nullptr;
}

void TraceCommand(const char* name, std::string_view command)
{
    const auto length = static_cast<int>(command.size());
    LogFormat(kDiagnostic, "%s Command Lenght: %d", name, length);
    LogFormat(kDiagnostic, "%s Command: %.*s", name, length, command.data());
}

int SendCommand(const char* name, std::string_view command)
{
    TraceCommand(name, command);
    return CMD_GenWrite(command);
}

int FirstFailure(std::initializer_list<int> results)
{
    for (const int result : results) {
        if (result < 0)
            return result;
    }
    return PRT_SUCCESS;
}

int CloseAndExit(const char* name, int result)
{
    KRLIB_Close();
    TraceExit(name);
    return result;
}

int CloseAndFail(const char* name, const char* reason, int result)
{
    LogWriteStr(kCall, name, reason);
    KRLIB_Close();
    return result;
}
