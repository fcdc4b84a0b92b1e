// PrtPosRelV and PrtPosRelH.
#include "common/text.h"
#include "device/commands.h"
#include "device/connection.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "printer/requests.h"

namespace {

constexpr size_t kMoveDigits = 3;
constexpr int kMoveTooLong = -1;
constexpr int kMaxSpaces = 99;

} // namespace

int PrtPosRelV(int nPos)
{
    TraceEntry("PrtPosRelV");
    if (const int refusal = OpenGuarded("PrtPosRelV"))
        return refusal;

    const ShortText number = Decimal(nPos, kMoveDigits);
    if (number.size() > kMoveDigits) {
        KRLIB_Close();
        return kMoveTooLong;
    }
    const ShortText command = {"\033I", number};
    LogWriteStr(kDiagnostic, "PrtPosRelV nPos: ", command);
    return CloseAndExit("PrtPosRelV", FirstFailure({CMD_GenWrite(command)}));
}

int PrtPosRelH(int nSpaces)
{
    TraceEntry("PrtPosRelH");
    if (const int refusal = TestFlags("PrtPosRelH"))
        return refusal;
    if (nSpaces > kMaxSpaces)
        return ERR_BAD_ARG1;
    if (const int refusal = OpenConnection())
        return refusal;

    // The zero byte behind the spaces is sent too.
    char command[kMaxSpaces + 1] = {};
    const size_t spaces = std::max(nSpaces, 0);
    std::fill_n(command, spaces, ' ');
    return CloseAndExit("PrtPosRelH", FirstFailure({CMD_GenWrite({command, spaces + 1})}));
}
