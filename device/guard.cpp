/*
 * Turns the two library flags, null pointers and a transfer length into the code with which an
 * export ends early, or 0 to go on. OpenGuarded chains the checks with the connection last, so a
 * call refused for its flags or pointers has opened nothing that would need closing.
 */
#include "device/guard.h"

#include "device/connection.h"
#include "device/flags.h"
#include "kr7lib.h"
#include "log/trace.h"

int TestExecutable(const char* name)
{
    return isCmdExecutable ? 0 : RefuseAsNotExecutable(name);
}

int RefuseAsNotExecutable(const char* name)
{
    if (name)
        LogWriteStr(kDiagnostic, name, " not executable: check SetupApi.dll");
    return ERR_NOT_EXECUTABLE;
}

int TestPort(const char* prefix)
{
    if (PortOpen)
        return 0;
    LogFormat(kDiagnostic, "%s%skr7Lib not initted: call PrtOpen", prefix ? prefix : "",
              prefix ? " " : "");
    return ERR_NOT_INITTED;
}

int TestFlags(const char* name)
{
    if (const int refusal = TestExecutable(name))
        return refusal;
    return TestPort();
}

int TestPointers(std::initializer_list<const void*> pointers, int firstArgument)
{
    // Codes fall by one per argument. With firstArgument 3 the list starts at ERR_BAD_ARG1 - 2,
    // and a null second pointer gives ERR_BAD_ARG1 - 3.
    int code = ERR_BAD_ARG1 - (firstArgument - 1);
    for (const void* pointer : pointers) {
        if (!pointer)
            return code;
        --code;
    }
    return 0;
}

int TestLength(unsigned int len)
{
    if (len >= 1 && len <= KR_MAX_TRANSFER)
        return 0;
    LogWrite(kError, "Operation aborted! Bad len argument!");
    return ERR_BAD_ARG4;
}

int OpenConnection()
{
    const int result = KRLIB_Open();
    return result == 1 ? 0 : result;
}

int OpenGuarded(const char* name, std::initializer_list<const void*> pointers)
{
    if (const int refusal = TestFlags(name))
        return refusal;
    if (const int refusal = TestPointers(pointers))
        return refusal;
    return OpenConnection();
}
