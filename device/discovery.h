// Finding the device through the setup API, which is loaded at run time.
#pragma once

#include <windows.h>

// Loads the setup API unless it is loaded, and frees it.
bool KRLIB_Init();
void KRLIB_Exit();

// Each searches the device anew and opens it, or one of its pipes. INVALID_HANDLE_VALUE on failure.
// The caller holds the USB semaphore.
HANDLE open_dev(int productId);
HANDLE open_file(const char* pipeName, int productId);
