// Attaches a simulated device to the named pipes that the stand-in setupapi.dll points to.
#pragma once

#include <windows.h>

#include <mutex>
#include <thread>
#include <vector>

#include "simulator/device.h"

namespace sim {

class PipeServer {
public:
    PipeServer(); // listening when it returns
    ~PipeServer();

    // server->member reaches the device, which is locked for the length of the expression. A write
    // that has completed for the library has been carried out by then.
    struct Access {
        std::unique_lock<std::mutex> lock;
        Device* device;
        Device* operator->() const { return device; }
    };
    Access operator->() { return {std::unique_lock(mutex_), &device_}; }

private:
    class Connection;

    template <typename Serve>
    void Listen(const std::string& name, Serve serve);
    void ServeBus(Connection& connection);
    void ServeCommands(Connection& connection);
    void ServeData(Connection& connection, Pipe pipe);

    std::mutex mutex_;
    Device device_;
    HANDLE stop_;
    HANDLE changed_[4]; // for each pipe: the device may have something new for it
    std::vector<std::thread> threads_;
};

} // namespace sim
