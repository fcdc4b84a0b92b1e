// How the stand-in setupapi.dll learns what is plugged in: it sends one byte to this pipe, and gets
// the device's path with its zero byte, or the zero byte alone.
#pragma once

constexpr char kBusPipe[] = R"(\\.\pipe\kr7-simulator-bus)";
