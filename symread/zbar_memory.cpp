/*
 * Keeps the blocks allocated through these functions on one list, so that a failed allocation can
 * jump out to RunZbar, which frees them all and returns false.
 */
#include "symread/zbar_memory.h"

#include <csetjmp>

#include "common/block_list.h"

namespace {

BlockList Blocks;
std::jmp_buf OutOfMemory;

void* ReallocateOrLeave(void* memory, uint64_t size)
{
    void* block = Blocks.Reallocate(memory, size);
    if (!block)
        std::longjmp(OutOfMemory, 1);
    return block;
}

} // namespace

extern "C" {

void* ZbarMalloc(size_t size)
{
    return ReallocateOrLeave(nullptr, size);
}

void* ZbarCalloc(size_t count, size_t size)
{
    // Multiplied in 64 bits: with a 32-bit size_t, 65536 * 65536 would wrap to 0.
    return ReallocateOrLeave(nullptr, uint64_t{count} * size);
}

void* ZbarRealloc(void* memory, size_t size)
{
    return ReallocateOrLeave(memory, size);
}

void ZbarFree(void* memory)
{
    Blocks.Free(memory);
}

} // extern "C"

bool RunZbar(void (*work)(void* context), void* context)
{
    // Zero at first, 1 when ReallocateOrLeave jumps back.
    if (setjmp(OutOfMemory)) {
        Blocks.FreeAll();
        return false;
    }
    work(context);
    Blocks.FreeAll();
    return true;
}
