// ZBar does not check its allocations, so a lack of memory would crash the host. Its sources are
// compiled to allocate through zbar_memory.cpp, where a failure abandons the work instead.
#pragma once

#include <cstddef>

// Runs `work`, then frees every block that ZBar still has. False if memory ran out, in which case
// `work` was left by a longjmp. One call at a time.
bool RunZbar(void (*work)(void* context), void* context);

// For `work`'s own blocks, which are then treated as ZBar's. Never answers null.
extern "C" void* ZbarCalloc(size_t count, size_t size);
