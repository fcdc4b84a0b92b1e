// The two library flags, which the guard sequence tests.
//
//   isCmdExecutable  PortOpen
//   clear            clear     just loaded, or the setup API is missing
//   set              clear     no device was found, or the port has been closed
//   set              set       open
//   clear            set       a scan is running
#pragma once

#include <atomic>

inline std::atomic<bool> isCmdExecutable;
inline std::atomic<bool> PortOpen;
