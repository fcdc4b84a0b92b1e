// What the printer exports share: tracing and sending a command, and reading the printer's status.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

constexpr std::string_view kStatusRequest = "\033j";
constexpr std::string_view kResetErrors = "\033l";
constexpr std::string_view kWidthQuery = "\033}-";

using ShortReply = std::array<char, 10>;

// A known status character: byte 2 of the reply to kStatusRequest.
struct PrinterStatus {
    char character;
    int code;
    const char* name;
};

// Null for an unknown character.
const PrinterStatus* StatusOf(const ShortReply& reply);

// "name Command Lenght: 2" and "name Command: ...".
void TraceCommand(const char* name, std::string_view command);

// TraceCommand, then CMD_GenWrite.
int SendCommand(const char* name, std::string_view command);

// The first negative one of some results, or else PRT_SUCCESS. They are evaluated in their order.
int FirstFailure(std::initializer_list<int> results);

// The usual end of an export: closes the connection, traces "name OUT" and answers `result`.
int CloseAndExit(const char* name, int result);

// The end of an export that gives up: traces `name` + `reason` in place of the OUT line.
int CloseAndFail(const char* name, const char* reason, int result);
