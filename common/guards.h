// Scope guards, so that an early return cannot leak a file, a lock or a handle.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>

template <typename Action>
class [[nodiscard]] OnExit {
public:
    explicit OnExit(Action action) : action_(action) {}
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;
    ~OnExit() { action_(); }

private:
    Action action_;
};

inline auto Locked(SRWLOCK& lock)
{
    AcquireSRWLockExclusive(&lock);
    return OnExit([&lock] { ReleaseSRWLockExclusive(&lock); });
}

struct CloseFile {
    void operator()(FILE* file) const { std::fclose(file); }
};

using File = std::unique_ptr<FILE, CloseFile>;
