// The three queries about the device, the reboot and the setup file.
#include <cstring>

#include "common/buffer.h"
#include "common/guards.h"
#include "common/text.h"
#include "device/commands.h"
#include "device/connection.h"
#include "device/flags.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "printer/requests.h"

using namespace std::literals;

namespace {

constexpr auto kRibbonHeadRequest = "\x14\x14\x1B\x2A\x31"sv;
constexpr auto kVersionRequest = "\x14\x14\x1B\x14\x01\x00\x02"sv;
// A frame with three bytes of payload, and a tenth byte beyond them.
constexpr auto kIdRequest = "\x14\x14\x1B\x14\x03\x00\x1D\x00\x02\x00"sv;

constexpr size_t kVersionHeaderSize = 5;
constexpr size_t kIdOffset = 6;
constexpr size_t kIdSize = 16;

constexpr auto kOpenDownload = "\x1C\x00"sv;
constexpr auto kDownloadOpened = "\x14\x14\x1B\x14\x1C"sv;

constexpr char kSetupFile[] = "wnvm.dmp";

// The shape of a query. `finish` runs right after the read, and learns whether that succeeded.
int RunQuery(const char* name, std::string_view request, char* buffer,
             void (*finish)(char* buffer, bool read))
{
    TraceEntry(name);
    if (const int refusal = TestExecutable(name))
        return refusal;
    if (const int refusal = TestPort(name))
        return refusal;
    if (const int refusal = TestPointers({buffer}))
        return refusal;
    if (const int refusal = OpenConnection())
        return refusal;

    if (SendCommand(name, request) != 1)
        return CloseAndFail(name, " PRT_ERR_WRITEPORT", PRT_ERR_WRITEPORT);
    const bool read = CMD_GenRead({buffer, KR_INFO_SIZE}) == 1;
    if (finish)
        finish(buffer, read);
    if (!read)
        return CloseAndFail(name, " PRT_ERR_UNKNOWN", PRT_ERR_UNKNOWN);
    return CloseAndExit(name, PRT_SUCCESS);
}

void CutVersion(char* buffer, bool read)
{
    if (!read)
        return;
    const size_t length = std::max(TextIn({buffer, KR_INFO_SIZE}).size(), kVersionHeaderSize);
    std::memmove(buffer, buffer + kVersionHeaderSize, length - kVersionHeaderSize);
    buffer[length - kVersionHeaderSize] = '\0';
}

void CutId(char* buffer, bool read)
{
    buffer[KR_ID_SIZE - 1] = '\0';
    if (!read)
        return;
    LogWriteStr(kDiagnostic, "PrtGetId Command response: ", buffer);
    std::memmove(buffer, buffer + kIdOffset, kIdSize);
    LogWriteStr(kDiagnostic, "PrtGetId Command response: ", buffer);
}

int Reboot()
{
    if (SendCommand("PrtReboot OPENDL", Frame(kOpenDownload)) != 1)
        return PRT_ERR_WRITEPORT;
    ShortReply reply;
    CMD_GenRead(reply);
    LogWriteStr(kDiagnostic, "PrtReboot Read: ", TextIn(reply));
    if (!TextIn(reply).starts_with(kDownloadOpened))
        return ERR_NOT_EXECUTABLE;

    const ShortText szSessionID = Byte(reply[kDownloadOpened.size()]);
    LogWriteStr(kDiagnostic, "PrtReboot string received: ", TextIn(reply));
    LogWriteStr(kDiagnostic, "PrtReboot szSessionID: *", szSessionID);
    // Not checked: the printer may be restarting before the write has completed.
    SendCommand("PrtReboot Reboot", Frame(ShortText{"\x1C", szSessionID, "\x04"}));
    return PRT_SUCCESS;
}

int RefuseSetupFile(const char* reason)
{
    LogFormat(kCall, "PrtSendSetup - %s - error returned: PRT_ERR_SETUP_FILE_KO", reason);
    return PRT_ERR_SETUP_FILE_KO;
}

int SendSetupFile()
{
    const File file(std::fopen(kSetupFile, "rb"));
    if (!file)
        return RefuseSetupFile("file not exist");
    const long size = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return RefuseSetupFile("file size error");

    const Buffer<char> setup = Allocate<char>(size);
    if (!setup)
        return RefuseSetupFile("buffer malloc error");
    const size_t read = std::fread(setup.get(), 1, size, file.get());
    if (read != static_cast<size_t>(size))
        return RefuseSetupFile("file size error");
    return FirstFailure({CMD_GenWrite({setup.get(), read})});
}

} // namespace

int PrtRibHeadInfo(char* buffer, int)
{
    return RunQuery("PrtRibHeadInfo", kRibbonHeadRequest, buffer, nullptr);
}

int PrtGetFwVersion(char* buffer)
{
    return RunQuery("PrtGetFwVersion", kVersionRequest, buffer, CutVersion);
}

int PrtGetId(char* buffer)
{
    return RunQuery("PrtGetId", kIdRequest, buffer, CutId);
}

int PrtReboot()
{
    TraceEntry("PrtReboot");
    if (const int refusal = OpenGuarded("PrtReboot"))
        return refusal;
    const int result = Reboot();
    KRLIB_Close();
    if (result == PRT_SUCCESS)
        TraceExit("PrtReboot");
    return result;
}

int PrtSendSetup()
{
    TraceEntry("PrtSendSetup");
    if (const bool executable = isCmdExecutable; !executable || !PortOpen) { // no line says why
        TraceExit("PrtSendSetup");
        return executable ? ERR_NOT_INITTED : ERR_NOT_EXECUTABLE;
    }
    if (const int refusal = OpenConnection())
        return refusal;

    const int result = SendSetupFile();
    KRLIB_Close();
    if (result != PRT_ERR_SETUP_FILE_KO)
        TraceExit("PrtSendSetup");
    return result;
}
