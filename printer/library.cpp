// Load and unload, opening and closing the port, and the host's two trace calls.
#include <windows.h>

#include "common/text.h"
#include "device/commands.h"
#include "device/connection.h"
#include "device/discovery.h"
#include "device/flags.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "scanning/document_thread.h"
#include "scanning/parameters.h"
#include "scanning/window_options.h"

namespace {

constexpr int kVersion = 140;
constexpr int kRevision = 1;

char GBL_file_ini[512];

void LocateIniFile(HMODULE module)
{
    char name[492] = {};
    GetModuleFileNameA(module, name, sizeof name);
    std::string_view ModuleDirectory = TextIn(name);
    if (const size_t backslash = ModuleDirectory.rfind('\\'); backslash != ModuleDirectory.npos)
        ModuleDirectory = ModuleDirectory.substr(0, backslash + 1);
    CopyText(std::span(GBL_file_ini).subspan(CopyText(GBL_file_ini, ModuleDirectory)),
             "kr7lib.ini");
}

void TraceConfiguration()
{
    LogWriteInt2(kError, "KR7LIB.DLL V.", kVersion, kRevision);
    LogWriteStr(kError, "Using configuration: ", GBL_file_ini);
}

void OpenConfiguredLog()
{
    const auto number = [](const char* key, int fallback) {
        return static_cast<int>(GetPrivateProfileIntA("LOG", key, fallback, GBL_file_ini));
    };
    char binaryLevel[255];
    char file[255];
    int level = number("TRACELEVEL", 0);
    GetPrivateProfileStringA("LOG", "BINLEVEL", "NOBIN", binaryLevel, sizeof binaryLevel,
                             GBL_file_ini);
    const int sizeMB = number("MEGAMAXSIZE", 2);
    GetPrivateProfileStringA("LOG", "FILENAME", "kr7lib.log", file, sizeof file, GBL_file_ini);
    const int mode = number("MODE", KR_TRACE_MODE_MASK);

    if (ParseBinLevel(binaryLevel, &level) != 0) {
        LogOpen(file, mode, level, sizeMB);
        TraceConfiguration();
    }
}

} // namespace

// Every flag, counter and queue slot starts out as zero with the DLL's own image.
//
// The processing thread holds a reference to the DLL, so the detach finds it either gone, killed by
// the process's exit, or making this very call as its last act.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        LocateIniFile(module);
        OpenConfiguredLog();
    } else if (reason == DLL_PROCESS_DETACH) {
        StopThreadDocument(kThreadLimitMs);
        ForgetThreadDocument();
        LogClose();
        KRLIB_Exit();
    }
    return TRUE;
}

int PrtOpen(int)
{
    // Ahead of everything else: during a scan, isCmdExecutable must stay clear.
    if (PortOpen) {
        LogWrite(kDiagnostic, "PrtOpen not executable: Port Already Open");
        return PRT_SUCCESS;
    }
    isCmdExecutable = KRLIB_Init();
    if (!isCmdExecutable) {
        LogWrite(kError, "isCmdExecutable FALSE. Check SetupApi.dll");
        RefuseAsNotExecutable("PrtOpen");
        return PRT_ERR_NODEVICE;
    }

    SetDocLengthText("0");
    SetDefaultScanParams();
    if (const int found = FindKRDevice(); found != 1) {
        LogWrite(kDiagnostic, "PrtOpen.FindKRDevice(): Device not found!");
        if (found != ERR_USB_OPEN)
            KRLIB_Close();
        return PRT_ERR_NODEVICE;
    }
    PortOpen = true;
    KRLIB_Close();

    LogWrite(kDiagnostic, "PrtOpen.KR7_InitParameters(): GBL_file_ini");
    LogWrite(kDiagnostic, GBL_file_ini);
    KR7_InitParameters(GBL_file_ini);
    return PRT_SUCCESS;
}

int PrtClose()
{
    if (TestExecutable("prtClose"))
        return PRT_ERR_CLOSE;
    TraceEntry("PrtClose", kDiagnostic);
    if (TestPort())
        return PRT_ERR_CLOSE;

    ClearQueueWhenIdle();
    PortOpen = false;
    KRLIB_Close();
    return PRT_SUCCESS;
}

int krTrace(int level, const char* text)
{
    LogWrite(level, text);
    return 1;
}

int krTraceSet(int mode, int level, int sizeMB, const char* File)
{
    const bool wanted = level != 0;
    if (const int refusal = wanted ? TestPointers({File}, 4) : 0)
        return refusal;
    const int opened = LogOpen(File, mode, level, sizeMB);
    TraceConfiguration();
    LogWriteStr(kError, "File: ", File ? File : "");
    return wanted && !opened ? ERR_LOG_FILE : 1;
}
