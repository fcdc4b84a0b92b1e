// An allocator for a C library that remembers its blocks, so that all of them can be freed whatever
// state the library was left in. For one thread at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class BlockList {
public:
    // realloc, with new bytes zeroed. A failure answers null and leaves `memory` as it was.
    void* Reallocate(void* memory, uint64_t size)
    {
        auto* block =
            static_cast<Block*>(size <= INT32_MAX ? std::calloc(1, sizeof(Block) + size) : nullptr);
        if (!block)
            return nullptr;
        *block = {nullptr, first_, static_cast<size_t>(size)};
        if (first_)
            first_->previous = block;
        first_ = block;
        if (memory)
            std::memcpy(block + 1, memory, std::min(block->size, BlockOf(memory)->size));
        Free(memory);
        return block + 1;
    }

    void Free(void* memory)
    {
        if (!memory)
            return;
        Block* block = BlockOf(memory);
        (block->previous ? block->previous->next : first_) = block->next;
        if (block->next)
            block->next->previous = block->previous;
        std::free(block);
    }

    void FreeAll()
    {
        while (Block* block = first_) {
            first_ = block->next;
            std::free(block);
        }
    }

private:
    // Lies ahead of the memory that is handed out, and keeps it aligned as malloc does.
    struct alignas(2 * sizeof(void*)) Block {
        Block* previous;
        Block* next;
        size_t size;
    };

    static Block* BlockOf(void* memory) { return static_cast<Block*>(memory) - 1; }

    Block* first_ = nullptr;
};
