// The fixtures of the native tests.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kr7lib.h"
#include "standin.h"
#include "tests/support/pictures.h"

using namespace std::literals;
using sim::Fault;
using standin::RealPath;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

using Lines = std::vector<std::string>;

// The output of a shell command, which must succeed. RealPath has no spaces or quotes to escape.
std::string Shell(const std::string& command);

// What ImageMagick sees in a file.
sim::Picture ReadWithImageMagick(const std::string& path, int page = 0);

// A page of 100 rows with a symbol from zint, 20 rows high and `top` rows from its upper edge.
sim::Picture BarcodePage(const std::string& text, int top, const std::string& kind = "CODE128");

// A machine on which the DLL has not been loaded. The library's state lives as long as the process,
// so each test needs a process of its own, which CTest gives it. Every test ends with the check
// that nothing is left open, held or allocated.
class Bench : public testing::Test {
protected:
    Bench();
    ~Bench() override;

    void Load(const std::string& ini = "");
    void Unload();

    // Load, with a log of all levels.
    void LoadWithLog(const std::string& ini = "");
    // LoadWithLog and PrtOpen; what that wrote to the log and to the device is forgotten.
    void Open(const std::string& ini = "");

    // The lines since the last call, as "level text", of the levels from..to.
    Lines TakeLog(int from = 1, int to = 3);

    // The clock's milliseconds that a call takes.
    static DWORD Duration(const std::function<void()>& call);

    static void ExpectConnectionClosed();

    standin::Machine& machine = standin::TheMachine();
    sim::Device& device = machine.device;

private:
    bool loaded_ = false;
    size_t logTaken_ = 0;
};

// The port is open, and a test card lies in the feeder.
class Scanner : public Bench {
protected:
    void SetUp() override;

    static void Set(int code, const std::string& text);
    static void Set(int code, int number) { Set(code, std::to_string(number)); }
    void Reopen(const std::string& ini);

    int Scan(int mode = 0, int font = 0, int timeout = 0);
    static std::string PathOf(int id, int side);

    char codeline[128] = {};
    unsigned codelineLength = 0;
};
