// The printer's status, and loading, sensing, ejecting and resetting.
#include <windows.h>

#include "common/stopwatch.h"
#include "device/commands.h"
#include "device/connection.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "printer/requests.h"
#include "scanning/document_thread.h"

namespace {

constexpr uint32_t kLoadLimitMs = 8000;
constexpr DWORD kLoadPollMs = 50;

constexpr std::string_view kLoadSequence = "\033n\033Q070\033Z\033L000";
constexpr std::string_view kEndOfDocument = "\x1B\x30";

} // namespace

int PrtStatus()
{
    TraceEntry("PrtStatus");
    if (const int refusal = OpenGuarded("PrtStatus"))
        return refusal;

    if (SendCommand("PrtStatus", kStatusRequest) != 1)
        return CloseAndFail("PrtStatus", " PRT_ERR_WRITEPORT", PRT_ERR_WRITEPORT);
    ShortReply reply;
    if (CMD_GenRead(reply) != 1)
        return CloseAndFail("PrtStatus", " PRT_ERR_UNKNOWN", PRT_ERR_UNKNOWN);

    const PrinterStatus* status = StatusOf(reply);
    if (status)
        LogWriteStr(kCall, "PrtStatus ", status->name);
    return CloseAndExit("PrtStatus", status ? status->code : PRT_ERR_UNKNOWN);
}

int PrtLoad()
{
    TraceEntry("PrtLoad");
    if (const int refusal = OpenGuarded("PrtLoad"))
        return refusal;

    DeviceStatus status{};
    for (const Stopwatch waiting;; Sleep(kLoadPollMs)) {
        const int asked = CMD_GetStatus(status);
        if (status.DocumentPresent()) {
            LogWriteInt(kDiagnostic, "PrtLoad: Documento Presente = ", status.documentFlags);
            LogWriteInt(kDiagnostic, "PrtLoad: res = ", asked);
            const int sent = CMD_GenWrite(kLoadSequence);
            KRLIB_Close();
            return FirstFailure({sent});
        }
        LogWriteInt(kDiagnostic, "PrtLoad: Document is not Present = ", status.documentFlags);
        if (waiting.Elapsed() > kLoadLimitMs)
            break;
    }
    LogWrite(kDiagnostic, "Timeout Expired!");
    LogWriteInt(kDiagnostic, "PrtLoad: res = ", PRT_ERR_TIMEOUT);
    KRLIB_Close();
    LogWrite(kCall, "PrtLoad PRT_ERR_TIMEOUT");
    return PRT_ERR_TIMEOUT;
}

int PrtPaperStatus(int* statusbuffer)
{
    TraceEntry("PrtPaperStatus");
    if (const int refusal = OpenGuarded("PrtPaperStatus", {statusbuffer}))
        return refusal;

    DeviceStatus status{};
    const int asked = CMD_GetStatus(status);
    *statusbuffer = status.DocumentPresent() ? 1 : 0;
    LogWriteInt(kDiagnostic,
                *statusbuffer ? "PrtPaperStatus: Documento Presente = "
                              : "PrtPaperStatus: Documento Assente = ",
                status.documentFlags);
    LogWriteInt(kDiagnostic, "PrtPaperStatus: statusbuffer = ", *statusbuffer);
    LogWriteInt(kDiagnostic, "PrtPaperStatus: res = ", asked);
    KRLIB_Close();
    return FirstFailure({asked});
}

int PrtEject()
{
    TraceEntry("PrtEject");
    if (const int refusal = OpenGuarded("PrtEject"))
        return refusal;

    const int sent = SendCommand("PrtEject", kEndOfDocument);
    const int ejected = CMD_Eject(0);
    KRLIB_Close();
    LogWriteInt(kCall, "PrtEject: ", ejected);
    TraceExit("PrtEject");
    return FirstFailure({sent, ejected});
}

int PrtReset()
{
    TraceEntry("PrtReset");
    if (const int refusal = TestExecutable("PrtReset"))
        return refusal;
    ClearQueueWhenIdle();
    if (const int refusal = TestPort())
        return refusal;
    if (const int refusal = OpenConnection())
        return refusal;

    const int sent = SendCommand("PrtReset", kEndOfDocument);
    const int reset = CMD_Reset();
    KRLIB_Close();
    LogWriteInt(kCall, "PrtReset: ", reset);
    return FirstFailure({sent, reset});
}
