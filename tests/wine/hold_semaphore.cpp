// The second process of a test: holds the semaphore that is named on its command line.
#include <windows.h>

int main(int, char** argv)
{
    HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, argv[1]);
    if (WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0)
        return 1;
    SetEvent(OpenEventA(EVENT_ALL_ACCESS, FALSE, "kr7-test-held"));
    WaitForSingleObject(OpenEventA(EVENT_ALL_ACCESS, FALSE, "kr7-test-release"), 120000);
    Sleep(300);
    return ReleaseSemaphore(semaphore, 1, nullptr) ? 0 : 1;
}
