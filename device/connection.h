// The device connection of one exported call: the device and its four pipes.
#pragma once

#include <windows.h>

// Opens whatever is not open yet. Answers 1 or ERR_DEVICE_NOT_FOUND.
int KRLIB_Open();

// Closes every handle, those of an enclosing export too, and sets isCmdExecutable.
void KRLIB_Close();

// The handle of a KR_PIPE_ number, or INVALID_HANDLE_VALUE. The caller holds the USB semaphore.
HANDLE PipeHandle(int pipe);
