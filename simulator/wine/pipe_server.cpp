#include "simulator/wine/pipe_server.h"

#include <stdexcept>

#include "simulator/wine/bus.h"

// The pipes have no buffer, so a write stays pending until the other end has read all of it. That
// makes them behave like USB bulk pipes: the library's writes are carried out in order, whichever
// connection they come on, and data that it has not read when it closes is not lost.

namespace sim {
namespace {

constexpr char kPipeFolder[] = R"(\\.\pipe\)";
constexpr size_t kPacket = 65536;

HANDLE NewInstance(const std::string& name)
{
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                   PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + name);
    return pipe;
}

// An overlapped call that is over, one way or the other, when this goes out of scope.
class Operation {
public:
    template <typename Start>
    Operation(HANDLE pipe, Start start) : pipe_(pipe)
    {
        record_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        error_ = start(&record_) ? ERROR_SUCCESS : GetLastError();
    }
    Operation(const Operation&) = delete;
    ~Operation()
    {
        if (error_ == ERROR_IO_PENDING) {
            DWORD count = 0;
            CancelIoEx(pipe_, &record_);
            GetOverlappedResult(pipe_, &record_, &count, TRUE);
        }
        CloseHandle(record_.hEvent);
    }

    // Its error code, which is still ERROR_IO_PENDING if one of the events came first.
    DWORD Await(std::vector<HANDLE> events)
    {
        events.insert(events.begin(), record_.hEvent);
        if (error_ == ERROR_IO_PENDING &&
            WaitForMultipleObjects(events.size(), events.data(), FALSE, INFINITE) == 0) {
            DWORD count = 0;
            error_ = GetOverlappedResult(pipe_, &record_, &count, TRUE) ? 0 : GetLastError();
        }
        return error_;
    }

private:
    HANDLE pipe_;
    OVERLAPPED record_{};
    DWORD error_;
};

} // namespace

class PipeServer::Connection {
public:
    Connection(HANDLE pipe, HANDLE stop) : pipe_(pipe), stop_(stop) {}
    Connection(const Connection&) = delete;
    ~Connection() { CloseHandle(pipe_); }

    void Accept()
    {
        Operation(pipe_, [&](OVERLAPPED* o) { return ConnectNamedPipe(pipe_, o); }).Await({stop_});
    }

    // The next message, which stays pending for its writer. Nothing once the client has gone.
    std::optional<std::string> Peek()
    {
        const DWORD error = Reading(nullptr, 0).Await({stop_});
        if (error == ERROR_SUCCESS)
            return "";
        DWORD size = 0;
        if (error != ERROR_MORE_DATA || !PeekNamedPipe(pipe_, nullptr, 0, nullptr, nullptr, &size))
            return std::nullopt;
        std::string message(size, '\0');
        PeekNamedPipe(pipe_, message.data(), size, &size, nullptr, nullptr);
        return message;
    }

    void Consume(std::string message)
    {
        if (!message.empty()) // an empty one is gone with the look at it
            Reading(message.data(), message.size()).Await({stop_});
    }

    void AwaitCancel()
    {
        DWORD size = 0;
        while (PeekNamedPipe(pipe_, nullptr, 0, nullptr, &size, nullptr) && size > 0 &&
               WaitForSingleObject(stop_, 10) == WAIT_TIMEOUT) {
        }
    }

    // True once the client has read all of it.
    bool Send(std::string_view bytes)
    {
        return Operation(pipe_, [&](OVERLAPPED* o) {
                   return WriteFile(pipe_, bytes.data(), bytes.size(), nullptr, o);
               }).Await({stop_}) == ERROR_SUCCESS;
    }

    // False if the client goes, or the server stops, before the event.
    bool Await(HANDLE event)
    {
        return Reading(nullptr, 0).Await({stop_, event}) == ERROR_IO_PENDING &&
               WaitForSingleObject(stop_, 0) == WAIT_TIMEOUT;
    }

private:
    Operation Reading(char* bytes, DWORD count)
    {
        return {pipe_, [&](OVERLAPPED* o) { return ReadFile(pipe_, bytes, count, nullptr, o); }};
    }

    HANDLE pipe_;
    HANDLE stop_;
};

// Serves one connection after another, with the next instance listening meanwhile.
template <typename Serve>
void PipeServer::Listen(const std::string& name, Serve serve)
{
    threads_.emplace_back([=, this, next = NewInstance(name)]() mutable {
        while (WaitForSingleObject(stop_, 0) == WAIT_TIMEOUT) {
            Connection connection(next, stop_);
            connection.Accept();
            next = NewInstance(name);
            serve(connection);
        }
        CloseHandle(next);
    });
}

PipeServer::PipeServer() : stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    for (HANDLE& event : changed_)
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    const std::string path = kPipeFolder + device_.InterfacePath();
    Listen(kBusPipe, [this](Connection& connection) { ServeBus(connection); });
    Listen(path, [](Connection&) {}); // nothing is ever transferred on the device itself
    Listen(path + "\\PIPE00", [this](Connection& connection) { ServeCommands(connection); });
    for (const Pipe pipe : {kReply, kFront, kRear})
        Listen(path + "\\PIPE0" + std::to_string(pipe),
               [=, this](Connection& connection) { ServeData(connection, pipe); });
}

PipeServer::~PipeServer()
{
    SetEvent(stop_);
    for (std::thread& thread : threads_)
        thread.join();
    for (HANDLE event : changed_)
        CloseHandle(event);
    CloseHandle(stop_);
}

void PipeServer::ServeBus(Connection& connection)
{
    const std::optional<std::string> question = connection.Peek();
    if (!question)
        return;
    connection.Consume(*question);
    std::string path;
    if (const Access device = operator->(); device->present)
        path = kPipeFolder + device->InterfacePath();
    connection.Send(path + '\0');
}

// A pipe cannot take half a write, so a short write ends the connection like a failed one.
void PipeServer::ServeCommands(Connection& connection)
{
    while (const std::optional<std::string> message = connection.Peek()) {
        const Transfer transfer = (*this)->Write(*message);
        for (HANDLE event : changed_)
            SetEvent(event);
        if (transfer.status == Transfer::Pending)
            connection.AwaitCancel();
        else if (transfer.status == Transfer::Done && transfer.bytes == *message)
            connection.Consume(*message);
        else
            return;
    }
}

void PipeServer::ServeData(Connection& connection, Pipe pipe)
{
    for (;;) {
        const Transfer transfer = (*this)->Read(pipe, kPacket);
        if (transfer.status == Transfer::Failed)
            return;
        if (transfer.status == Transfer::Pending) {
            if (!connection.Await(changed_[pipe]))
                return;
        } else if (!connection.Send(transfer.bytes)) {
            (*this)->PutBack(pipe, transfer.bytes);
            return;
        }
    }
}

} // namespace sim
