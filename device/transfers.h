// Overlapped, time-limited transfers on the pipes of the open connection, each under the USB
// semaphore. When one of these returns, the system no longer uses the caller's memory.
#pragma once

#include <cstdint>
#include <string_view>

// True only if the device took every byte.
bool KRLIB_Write(std::string_view bytes);

// Fill all `count` bytes: the reply, then zeros. A short reply is no failure.
bool KRLIB_Read(void* destination, uint32_t count);
bool KRLIB_ReadTimeout(void* destination, uint32_t count, uint32_t extraWaitMs);

// What an image read does when fewer bytes come than it asked for.
enum class ShortChunk {
    ReadOn,    // the device has promised them: wait for the rest
    LeaveZeros // nobody knows how much there is: take what came
};

bool KRLIB_ReadImage(void* destination, uint32_t count, ShortChunk rule);
bool KRLIB_ReadImageRear(void* destination, uint32_t count, ShortChunk rule);
