// The two named semaphores through which all processes share the device. Whoever takes both takes
// the protocol lock first. Each take answers false after 5 s.
#pragma once

// The protocol lock: held while a connection is opened. Giving it back unheld does nothing.
bool USBLockProt();
void USBUnlockProt();

// The USB semaphore: held for one transfer, one whole image read, one open or one close.
bool WaitForSema();
void ResetSema();
