#include "printer/text_printing.h"

#include <windows.h>

#include "common/buffer.h"
#include "common/text.h"
#include "device/commands.h"
#include "device/connection.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "printer/requests.h"

namespace {

constexpr unsigned kBytesPerSecond = 400;
constexpr DWORD kRecoveryPauseMs = 500;
constexpr int kWidthUnitsPerInch = 240;

constexpr std::string_view kPitchQuery = "\x14\x14\033c1";
constexpr std::string_view kEmptyLine = "\n\r";

// PrtWrite's result for an unknown status after printing.
constexpr int kUnknownStatus = 1;

enum Moment { kBeforePrinting, kAfterPrinting };

int DocCpi = 10;

int SendRequest(const char* what, std::string_view request)
{
    const auto length = static_cast<int>(request.size());
    LogFormat(kDiagnostic, "PrtWrite %s Lenght: %d", what, length);
    LogFormat(kDiagnostic, "PrtWrite %s Status: %.*s", what, length, request.data());
    return CMD_GenWrite(request);
}

void ResetErrors()
{
    SendRequest("Reset Errors", kResetErrors);
}

// Both are whole exports, so our own connection is closed afterwards.
void Recover()
{
    PrtEject();
    Sleep(kRecoveryPauseMs);
    PrtReset();
}

// Answers the status character's code, kUnknownStatus, ERR_CMD_WRITE, or PRT_ERR_WRITEPORT after a
// recovery.
int CheckStatus(Moment moment)
{
    LogWriteInt(kDiagnostic, "PrtWrite Check Printer Status Lenght: ", kStatusRequest.size());
    LogWriteStr(kDiagnostic, "PrtWrite Check Printer Status: ", kStatusRequest);
    const int written = CMD_GenWrite(kStatusRequest);
    LogWriteInt(kDiagnostic, "PrtWrite Check Printer Status Write command res: ", written);
    if (written != 1)
        return written;

    ShortReply reply;
    const int read = CMD_GenRead(reply);
    if (moment == kBeforePrinting)
        LogWriteInt(kDiagnostic, "PrtWrite Check Printer Status Read command res: ", read);
    if (read != 1) {
        LogWrite(kCall, "PrtWrite - Error Write on USB status request - returned error: "
                        "PRT_ERR_WRITEPORT");
        Recover();
        return PRT_ERR_WRITEPORT;
    }
    LogWriteStr(kDiagnostic, "PrtWrite Check Printer Read Status: ", TextIn(reply));
    const PrinterStatus* status = StatusOf(reply);
    return status ? status->code : kUnknownStatus;
}

void QueryPitch()
{
    ShortReply reply;
    if (SendRequest("document cpi", ShortText{kResetErrors, kPitchQuery}) != 1 ||
        CMD_GenRead(reply) != 1)
        return;
    DocCpi = ParseDecimal(TextIn(reply));
    LogWriteInt(kDiagnostic, "PrtWrite document cpi value: ", DocCpi);
}

bool LinesFit(std::string_view text, int width)
{
    LogWrite(kCall, "PrtWrite - ingresso in  loop ");
    const int64_t limit = int64_t{width} * DocCpi / kWidthUnitsPerInch;
    int count = 0;
    for (const char byte : text) {
        if (byte != '\n' && byte != '\r') {
            ++count;
        } else if (count <= limit) {
            count = 0;
        } else {
            LogWriteInt(
                kDiagnostic,
                "PrtWrite character on the line exceeded max in the loop - required: ", count);
            LogWrite(kCall, "PrtWrite - in loop - returned error: PRT_ERR_CHAR_EXCEDEED");
            return false;
        }
    }
    // What follows the last line end gets one column fewer.
    if (count + 1 <= limit)
        return true;
    LogWriteInt(kDiagnostic, "PrtWrite character on the line exceeded max - required: ", count + 1);
    LogWrite(kCall, "PrtWrite - returned error: PRT_ERR_CHAR_EXCEDEED");
    return false;
}

// Answers 0 if the text may be printed, which it also may when the query could not be sent.
int CheckWidth(std::string_view text)
{
    if (SendRequest("document widht", ShortText{kResetErrors, kWidthQuery}) != 1)
        return 0;
    ShortReply reply;
    if (CMD_GenRead(reply) != 1) {
        LogWrite(kCall, "PrtWrite - Error Write on USB - returned error: PRT_ERR_UNKNOWN");
        return PRT_ERR_UNKNOWN;
    }
    if (LinesFit(text, ParseDecimal(TextIn(std::span(reply).subspan(2)))))
        return 0;
    ResetErrors();
    return PRT_ERR_CHAR_EXCEDEED;
}

void TraceText(std::string_view text)
{
    constexpr char kLabel[] = "PrtWrite document --uscita : ";
    const size_t size = sizeof kLabel + text.size();
    if (const Buffer<char> line = Allocate<char>(static_cast<int64_t>(size)))
        LogWriteCat(kDiagnostic, {line.get(), size}, kLabel, text);
}

// Everything ahead of the text itself. Answers 0 if it may be sent.
int Prepare(std::string_view text)
{
    const int status = CheckStatus(kBeforePrinting);
    if (status == PRT_ERR_WRITEPORT)
        return status;
    if (status == PRT_ERR_LAST_LINE) {
        Recover();
        return PRT_ERR_LINE_EXCEDEED;
    }
    QueryPitch();
    return CheckWidth(text);
}

int Print(std::string_view text)
{
    TraceText(text);
    if (const int written = CMD_GenWrite(text); written != 1)
        return written;
    const DWORD pauseMs = text.size() / kBytesPerSecond * 1000;
    Sleep(pauseMs);
    LogWriteInt(kCall, "document data len/400: ", pauseMs);

    const int status = CheckStatus(kAfterPrinting);
    if (status == PRT_ERR_PAPERJAM) {
        LogWrite(kCall, "PrtWrite - Error Paper Jam - returned error: PRT_ERR_PAPERJAM");
        ResetErrors();
        SendRequest("Empty line", kEmptyLine);
    }
    return status;
}

} // namespace

void SetDocCpi(int charactersPerInch)
{
    DocCpi = charactersPerInch;
}

int PrtWrite(const char* data, unsigned int len)
{
    TraceEntry("PrtWrite");
    LogWriteInt(kCall, "document data len: ", len);
    if (const int refusal = TestFlags("PrtWrite"))
        return refusal;
    if (const int refusal = TestLength(len))
        return refusal;
    if (const int refusal = TestPointers({data}))
        return refusal;
    if (const int refusal = OpenConnection())
        return refusal;

    const std::string_view text(data, len);
    if (const int refusal = Prepare(text)) {
        KRLIB_Close();
        return refusal;
    }
    const int result = Print(text);
    KRLIB_Close();
    if (result == PRT_ERR_LINE_EXCEDEED)
        Recover();
    else if (result == kUnknownStatus)
        PrtReset();
    return result;
}
