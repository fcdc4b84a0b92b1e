// krPipeIO.
#include "device/commands.h"
#include "device/connection.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"

namespace {

int Abort(const char* reason, int result)
{
    LogWriteStr(kError, "Operation aborted! ", reason);
    return result;
}

int TestArguments(int pipe, int mode, const void* buffer, unsigned int len)
{
    if (const int refusal = TestLength(len))
        return refusal;
    if (pipe < KR_PIPE_COMMAND || pipe > KR_PIPE_REAR)
        return Abort("Bad Pipe argument!", ERR_BAD_ARG1);
    if (mode == KR_PIPE_WRITE && pipe != KR_PIPE_COMMAND)
        return Abort("Bad Mode argument for WRITE operation!", ERR_BAD_ARG2);
    if (mode == KR_PIPE_READ && pipe == KR_PIPE_COMMAND)
        return Abort("Bad Mode argument for READ operation!", ERR_BAD_ARG2);
    if (mode != KR_PIPE_WRITE && mode != KR_PIPE_READ)
        return Abort("Bad Mode argument!", ERR_BAD_ARG2);
    return TestPointers({buffer}, 3);
}

int Transfer(int pipe, std::span<char> buffer)
{
    switch (pipe) {
    case KR_PIPE_COMMAND:
        return CMD_GenWrite({buffer.data(), buffer.size()});
    case KR_PIPE_REPLY:
        return CMD_GenRead(buffer);
    case KR_PIPE_FRONT:
        return CMD_GenImage(buffer);
    default:
        return CMD_GenImageRear(buffer);
    }
}

} // namespace

int krPipeIO(int Pipe, int mode, void* buffer, unsigned int* len)
{
    const unsigned int length = len ? *len : 0; // either is refused as argument 4
    TraceEntry("krPipeIO");
    LogWriteInt(kCall, "Pipe: ", Pipe);
    LogWriteInt(kCall, "len: ", length);
    if (const int refusal = TestFlags("krPipeIO"))
        return refusal;
    if (const int refusal = TestArguments(Pipe, mode, buffer, length))
        return refusal;
    if (const int refusal = OpenConnection())
        return refusal;

    const int result = Transfer(Pipe, {static_cast<char*>(buffer), length});
    KRLIB_Close();
    return result;
}
