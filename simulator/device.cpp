/*
 * Plays the device at the level of USB transfers: commands go in through Write, and replies and
 * image blocks come out through Read. Write cuts its bytes into characters and commands for
 * Execute, whose helpers carry them out; Reply and Offer leave the answers in waiting_, one place
 * for each pipe, until Read takes them. A running scan is a camera for each side in scanning_,
 * drained by image requests. NextFault counts the transfers on each pipe and makes the planned
 * ones go wrong.
 */
#include "simulator/device.h"

#include <algorithm>
#include <numeric>
#include <utility>

using namespace std::literals;

namespace sim {
namespace {

constexpr auto kLeadIn = "\x14\x14\x1b"sv;

// Answers 0 beyond the end, so a command that is cut short reads as if filled up with zeros. The
// cast keeps bytes from 0x80 up positive.
int At(std::string_view bytes, size_t index)
{
    return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0;
}

// Lowest byte first: 1600 in two bytes becomes 0x40, 0x06. The bytes must already be there, as
// nothing is appended.
void Store(std::string& bytes, size_t offset, size_t size, size_t value)
{
    for (size_t i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// The bytes that follow ESC and this letter.
size_t ParameterLength(int letter)
{
    const auto among = [&](std::string_view letters) {
        return letters.find(static_cast<char>(letter)) != letters.npos;
    };
    return among("QLRJTI") ? 3 : among("&") ? 2 : among("a}") ? 1 : 0;
}

int Resolution(int code)
{
    constexpr int kByCode[] = {100, 200, 300, 400, 600, 500, 800, 1000, 1200};
    // The codes are not in order of size: 4 is 600 and 5 is 500. A code above 8 counts as 0, which
    // is 100.
    return kByCode[code <= 8 ? code : 0];
}

} // namespace

void Device::InjectFault(Pipe pipe, int nthFromNow, Fault fault)
{
    // Keyed by the transfer's number: after 7 transfers, an nthFromNow of 1 plans the 8th, the
    // very next.
    faults_[pipe][transfers_[pipe] + nthFromNow] = fault;
}

bool Device::WithdrawFaults()
{
    bool any = false;
    for (auto& planned : faults_)
        any |= !std::exchange(planned, {}).empty();
    return any;
}

std::string Device::TakeWrittenBytes()
{
    std::string bytes = std::accumulate(writes.begin(), writes.end(), ""s);
    writes.clear();
    return bytes;
}

std::string Device::InterfacePath() const
{
    return "usb#vid_0000&pid_" + productId + "#1#{00873fdf-61a8-11d1-aa5e-00c04fb1728b}";
}

Fault Device::NextFault(Pipe pipe)
{
    // Counts the transfer whether or not a fault is planned for it. Once unplugged, the device
    // answers Error here until present is set again.
    const auto planned = faults_[pipe].extract(++transfers_[pipe]);
    const Fault fault = planned ? planned.mapped() : Fault::None;
    if (fault == Fault::Unplug)
        present = false;
    return present ? fault : Fault::Error;
}

Transfer Device::Write(std::string_view bytes)
{
    switch (NextFault(kCommand)) {
    case Fault::None:
        break;
    case Fault::Silent:
        return {Transfer::Pending, {}};
    case Fault::Short: // half a command is none
        return {Transfer::Done, std::string(bytes.substr(0, bytes.size() / 2))};
    default:
        return {Transfer::Failed, {}};
    }
    writes.emplace_back(bytes);
    // A frame may announce more bytes than were written, so the step is held to what is left.
    for (std::string_view rest = bytes; !rest.empty();)
        rest.remove_prefix(std::min(Execute(rest), rest.size()));
    return {Transfer::Done, std::string(bytes)};
}

Transfer Device::Read(Pipe pipe, size_t count)
{
    std::optional<std::string>& data = waiting_[pipe];
    // A read that finds nothing waiting is not counted as a transfer. With the device gone the
    // call goes on, and NextFault's Error makes it return before the empty data is used.
    if (present && !data)
        return {Transfer::Pending, {}};
    const Fault fault = NextFault(pipe);
    if (fault != Fault::None && fault != Fault::Short) {
        data.reset();
        return {fault == Fault::Silent ? Transfer::Pending : Transfer::Failed, {}};
    }

    std::string bytes =
        data->substr(delivered_[pipe], pipe == kReply ? count : std::min(count, largestImageRead));
    // A short read of a 20-byte reply gives 10 bytes and loses the rest; on an image pipe the
    // other half stays for the next read.
    if (fault == Fault::Short)
        bytes.resize(bytes.size() / 2);
    delivered_[pipe] += bytes.size();
    if (pipe == kReply || delivered_[pipe] == data->size()) // a reply is one packet
        data.reset();
    return {Transfer::Done, bytes};
}

void Device::Offer(Pipe pipe, std::string bytes)
{
    waiting_[pipe] = std::move(bytes);
    delivered_[pipe] = 0;
}

void Device::PutBack(Pipe pipe, const std::string& bytes)
{
    // If the read had used up the data, the bytes are offered afresh; otherwise the position moves
    // back. A newer reply that already waits is left alone.
    if (!waiting_[pipe])
        Offer(pipe, bytes);
    else if (pipe != kReply && delivered_[pipe] >= bytes.size())
        delivered_[pipe] -= bytes.size();
}

// The device has room for one reply, which waits, across connections, until it is read or replaced.
void Device::Reply(std::string_view request, std::string reply)
{
    if (tamper)
        tamper(request, reply);
    if (!silent)
        Offer(kReply, std::move(reply));
}

// Carries out the command or prints the character at the start of `bytes`, and answers its length.
size_t Device::Execute(std::string_view bytes)
{
    if (bytes[0] == '\x1b')
        return ExecuteEscape(bytes);
    if (!bytes.starts_with(kLeadIn)) {
        if (bytes[0] != '\0')
            printed += bytes[0];
        return 1;
    }

    const std::string_view shortFrame = bytes.substr(0, 5);
    switch (At(bytes, 3)) {
    case 0x14: {
        // Six header bytes and a count with its low byte first: count bytes 2 and 1 give 6 + 2 +
        // 256 = 264. A frame that is not all there is dropped.
        const size_t length = 6 + At(bytes, 4) + 256 * At(bytes, 5);
        if (length <= bytes.size())
            ExecuteFrame(bytes.substr(0, length));
        return length;
    }
    case 0x19:
        // The cameras point into the document at the head of the feeder, so they must go before it
        // is removed.
        EndScan();
        if (!feeder.empty())
            feeder.pop_front();
        break;
    case 0x2a:
        Reply(shortFrame, "RIBBON 87% HEAD 3120");
        break;
    case 0x63:
        Reply(shortFrame, std::to_string(pitch) + "\r");
        break;
    default:
        break;
    }
    return shortFrame.size();
}

size_t Device::ExecuteEscape(std::string_view bytes)
{
    const std::string_view command = bytes.substr(0, 2 + ParameterLength(At(bytes, 1)));
    if (command == "\x1bj") {
        Reply(command, "\x1br"s + statuses.front());
        // The last status is kept and repeats: three statuses A, B, C answer A, B, C, C and so on.
        if (statuses.size() > 1)
            statuses.erase(0, 1);
    } else if (command == "\x1b-") {
        Reply(command, "\x1bS" + std::to_string(lengthInMm) + "\r");
    } else if (command == "\x1b}-") {
        Reply(command, "\x1bS" + std::to_string(widthIn240ths) + "\r");
    }
    return command.size();
}

void Device::ExecuteFrame(std::string_view frame)
{
    const std::string_view payload = frame.substr(6);
    const std::string echo = std::string(frame.substr(0, 4)) + static_cast<char>(At(payload, 0));
    switch (At(payload, 0)) {
    case 0x02:
        Reply(frame, echo + "KR7 SIM 1.0");
        break;
    case 0x1c:
        if (payload.size() == 2) // opens download session 7; the longer frame reboots
            Reply(frame, echo + '\x07');
        break;
    case 0x1d:
        Reply(frame, echo + "\x10" + "KR7-SIM-00000042");
        break;
    case 0x31:
        keepSpaces_ = At(payload, 1) != 0;
        break;
    case 0x35: {
        std::string codeline = feeder.empty() ? "" : feeder.front().codeline;
        if (!keepSpaces_)
            std::erase(codeline, ' ');
        Reply(frame, echo + 'R' + static_cast<char>(micrError) + codeline);
        break;
    }
    case 0x3f:
        ExecuteScannerFrame(frame, payload);
        break;
    default: // a setting
        break;
    }
}

// A scan goes through these replies:
//
//   scan command    state 2, no data yet
//   status request  state 2, a flag for each side that has lines left
//   image request   the size of one block, now on the side's pipe, and the flags after it
//   ...             the reply for the last block has state 0 and no flags
void Device::ExecuteScannerFrame(std::string_view frame, std::string_view payload)
{
    switch (At(payload, 1)) {
    case 0x03:
        Reply(frame, ScannerStatus(true));
        break;
    case 0x12: {
        std::string inquiry(64, '\0');
        inquiry[1] = static_cast<char>(cameras);
        Reply(frame, inquiry);
        break;
    }
    case 0x24:
        EndScan();
        if (payload.size() == 15 && !feeder.empty()) // the shorter form is the reset
            StartScan(payload.substr(2));
        Reply(frame, ScannerStatus(false));
        break;
    case 0x28: {
        const int side = At(payload, 2) == 2 ? 1 : 0;
        const Pipe pipe = side ? kRear : kFront;
        waiting_[pipe].reset();
        if (std::optional<Camera>& camera = scanning_[side]) {
            Offer(pipe, camera->Capture(linesPerBlock));
            // Dropping the camera before the status is built gives the last block's reply state 0
            // and no flags, while the block itself still waits on its pipe.
            if (camera->LinesLeft() == 0)
                camera.reset();
        }
        Reply(frame, ScannerStatus(true, pipe));
        break;
    }
    default:
        break;
    }
}

void Device::StartScan(std::string_view parameters)
{
    const Exposure exposure = {
        .colour = At(parameters, 1) == 0xb9,
        .hdpi = Resolution(At(parameters, 11)),
        .vdpi = Resolution(At(parameters, 12)),
        .left = At(parameters, 6),
        .top = At(parameters, 7),
        .width = At(parameters, 8),
        .length = At(parameters, 9),
    };
    for (const int side : {0, 1}) {
        // Built for both sides even if neither is wanted, since the line width comes from them. A
        // side is scanned only if the command asks for it and the device has its camera: 3 asked
        // for with cameras at 1 leaves the front.
        const Camera camera(feeder.front(), side == 1, exposure);
        lineWidth_ = camera.LineWidth();
        if ((At(parameters, 2) & cameras & (1 << side)) && camera.LinesLeft() > 0)
            scanning_[side] = camera;
    }
}

void Device::EndScan()
{
    scanning_[0] = scanning_[1] = std::nullopt;
    waiting_[kFront] = waiting_[kRear] = std::nullopt;
}

std::string Device::ScannerStatus(bool showData, Pipe block) const
{
    const int sidesLeft = (scanning_[0] ? 1 : 0) | (scanning_[1] ? 2 : 0);
    std::string status(16, '\0');
    Store(status, 1, 1, sidesLeft ? 2 : 0);
    Store(status, 2, 1, feeder.empty() ? 0 : 1);
    Store(status, 5, 2, lineWidth_);
    Store(status, 7, 1, showData ? sidesLeft : 0);
    // The size of the block just offered, so Offer has to come before this call. It takes four
    // bytes, from 8 for the front or from 12 for the rear.
    if (waiting_[block])
        Store(status, block == kFront ? 8 : 12, 4, waiting_[block]->size());
    return status;
}

} // namespace sim
