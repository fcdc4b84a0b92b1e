// The fixture of the end-to-end tests: the files from build/dist, loaded as a host loads them.
#pragma once

#include <windows.h>

#include <utility>

#include <gmock/gmock.h>

#include "kr7lib.h"
#include "simulator/wine/pipe_server.h"
#include "tests/support/pictures.h"

// An export of the loaded DLL, by its undecorated name.
#define DLL(name) Export<decltype(name)>(#name)

// Each test has a fresh copy of the DLL in a folder of its own, which is the current one and stays
// behind to be looked at.
class ShippedDll : public testing::Test {
protected:
    ShippedDll()
    {
        namespace fs = std::filesystem;
        const fs::path folder =
            home_ / "out" / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        fs::current_path(folder);
        for (const char* file : {"kr7lib.dll", "krSymRead.dll"})
            Store(file, Contents(fs::path(DIST_DIR) / file));
        EXPECT_TRUE(setupApi_);
    }

    ~ShippedDll() override
    {
        Unload();
        FreeLibrary(setupApi_);
        std::filesystem::current_path(home_);
    }

    void Load(const std::string& ini = "")
    {
        Store("kr7lib.ini", ini);
        dll_ = LoadLibraryA(std::filesystem::absolute("kr7lib.dll").string().c_str());
        if (!dll_)
            throw std::runtime_error("LoadLibrary: " + std::to_string(GetLastError()));
    }

    void Open(const std::string& ini = "")
    {
        Load(ini);
        ASSERT_EQ(DLL(PrtOpen)(0), 0);
    }

    void Unload()
    {
        if (dll_)
            FreeLibrary(std::exchange(dll_, nullptr));
    }

    template <typename Function>
    Function* Export(const char* name, HMODULE otherCopy = nullptr) const
    {
        const FARPROC address = GetProcAddress(otherCopy ? otherCopy : dll_, name);
        if (!address)
            throw std::runtime_error(std::string("not exported: ") + name);
        return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
    }

    // Starts another process in the test's folder. The caller closes the handle.
    static HANDLE StartProcess(const std::string& program, const std::string& arguments)
    {
        std::string command = '"' + program + "\" " + arguments;
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION other;
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &other))
            throw std::runtime_error("CreateProcess: " + std::to_string(GetLastError()));
        CloseHandle(other.hThread);
        return other.hProcess;
    }

    sim::PipeServer device;

private:
    const std::filesystem::path home_ = std::filesystem::current_path();
    // Loaded first, so that it is what the DLL gets when it asks for "setupapi.dll".
    HMODULE setupApi_ =
        LoadLibraryA(std::filesystem::path(SETUPAPI_STANDIN).make_preferred().string().c_str());
    HMODULE dll_ = nullptr;
};
