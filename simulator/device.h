// A simulated KR7: bytes in, bytes out. It is written from docs/protocol.md, and shares no code and
// no constants with the library, so that a mistake on one side shows on the other.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/camera.h"

namespace sim {

enum Pipe { kCommand = 0, kReply = 1, kFront = 2, kRear = 3 };

enum class Fault {
    None,
    Silent, // the transfer never completes
    Short,  // only half of its bytes move
    Error,  // it completes with an error
    Unplug, // the same, and the device is gone from then on
};

struct Transfer {
    enum Status { Done, Pending, Failed } status;
    std::string bytes; // those that moved
};

class Device {
public:
    // What a test can set.
    bool present = true;
    std::string productId = "8b0d";
    int cameras = 0b11;          // front, rear
    std::deque<Document> feeder; // the first is in the device until it is ejected
    std::string statuses = "P";  // one for each status request; the last one stays
    int pitch = 10;
    int widthIn240ths = 1920;
    int lengthInMm = 125;
    int micrError = 0;
    int linesPerBlock = 256;
    size_t largestImageRead = 65536;

    void EndScan(); // a scan that nobody downloads lasts until this, a reset or an eject

    // How it can misbehave. `tamper` may rewrite any reply; the image data follows the real one.
    bool silent = false;
    std::function<void(std::string_view request, std::string& reply)> tamper;
    void InjectFault(Pipe pipe, int nthFromNow, Fault fault);
    bool WithdrawFaults(); // true if any had not struck yet

    // What it has seen.
    std::vector<std::string> writes;
    std::string printed;
    std::string TakeWrittenBytes();

    // How it is attached. A read of a pipe that has nothing to give is Pending, and is no event.
    std::string InterfacePath() const;
    Transfer Write(std::string_view bytes);
    Transfer Read(Pipe pipe, size_t count);
    void Offer(Pipe pipe, std::string bytes);          // replaces what is waiting there
    void PutBack(Pipe pipe, const std::string& bytes); // what a Read gave, and nobody took

private:
    Fault NextFault(Pipe pipe);
    size_t Execute(std::string_view bytes);
    size_t ExecuteEscape(std::string_view bytes);
    void ExecuteFrame(std::string_view frame);
    void ExecuteScannerFrame(std::string_view frame, std::string_view payload);
    void StartScan(std::string_view parameters);
    std::string ScannerStatus(bool showData, Pipe block = kCommand) const;
    void Reply(std::string_view request, std::string reply);

    std::map<int, Fault> faults_[4];
    int transfers_[4] = {};
    std::optional<std::string> waiting_[4];
    size_t delivered_[4] = {};

    std::optional<Camera> scanning_[2];
    int lineWidth_ = 0;
    bool keepSpaces_ = false;
};

} // namespace sim
