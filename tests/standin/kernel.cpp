// The stand-in's clock, threads, waitable objects, modules, memory and planned failures.
#include "kernel.h"

#include <pthread.h>
#include <setupapi.h>
#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <utility>

extern "C" {
BOOL DllMain(HINSTANCE module, DWORD reason, void*);

// Present only under ThreadSanitizer.
using Annotation = void(const char* file, int line);
[[gnu::weak]] Annotation AnnotateIgnoreSyncBegin, AnnotateIgnoreSyncEnd, AnnotateIgnoreWritesBegin,
    AnnotateIgnoreWritesEnd;
[[gnu::weak]] void AnnotateHappensBefore(const char* file, int line, const void* address);
[[gnu::weak]] void AnnotateHappensAfter(const char* file, int line, const void* address);
}

struct Module {
    int references = 0;
};

namespace standin {
namespace {

// Lives on the stack of the thread that waits in Block. The list's pointer stays valid because
// Dispatch removes it before that thread can go on. A deadline of UINT64_MAX means for ever.
struct Waiter {
    uint64_t deadline;
    std::function<bool()> ready;
    bool woken = false;
};

// Calls from first up to, but not including, end fail. The default of 0 and 0 lets nothing fail.
struct Plan {
    int first = 0; // the failing calls' numbers
    int64_t end = 0;
};

struct Call {
    int count = 0;
    Plan plan;
    std::function<void()> action;
};

struct Kernel {
    std::mutex mutex;
    std::condition_variable_any wake;
    uint64_t now = 1000;
    // The threads that are not waiting in Block, with the main thread as the first. While it is
    // above 0, Dispatch neither wakes a waiter nor moves the clock.
    int running = 1;
    std::list<Waiter*> waiters;
    DWORD threads = 0;

    std::map<HANDLE, std::shared_ptr<Object>> handles;
    uintptr_t lastHandle = 0x100;
    // Entries outlive their handles, so a semaphore keeps its count after the last CloseHandle,
    // and InUse still sees one that was left held.
    std::map<std::string, std::shared_ptr<Object>> semaphores;
    std::map<void*, size_t> allocations;
    Resources counts{};

    std::map<std::string, Call, std::less<>> calls;
    Call anyCall;
    std::string lastFailed;

    Module host, dll, setupApi;
};

// Never destroyed: a thread may still be on its way out when the process ends.
Kernel& K()
{
    static auto* kernel = new Kernel;
    return *kernel;
}

// How many KernelLocks this thread has nested; the mutex itself is locked once.
thread_local int lockDepth;
thread_local DWORD lastError;
thread_local DWORD threadId = 0x1a2c;
thread_local Object* ownThread;

void Annotate(Annotation* annotation)
{
    if (annotation)
        annotation(__FILE__, __LINE__);
}

// The order that real Windows objects do give, for ThreadSanitizer. Called outside the lock.
void Publish(const void* object)
{
    if (AnnotateHappensBefore)
        AnnotateHappensBefore(__FILE__, __LINE__, object);
}

void Observe(const void* object)
{
    if (AnnotateHappensAfter)
        AnnotateHappensAfter(__FILE__, __LINE__, object);
}

// Once no thread works: wakes one that has what it waits for, or else moves the clock on.
void Dispatch()
{
    auto& waiters = K().waiters;
    if (K().running > 0 || waiters.empty())
        return;
    auto next = std::find_if(waiters.begin(), waiters.end(), [](Waiter* w) { return w->ready(); });
    if (next == waiters.end()) {
        next = std::min_element(waiters.begin(), waiters.end(),
                                [](Waiter* a, Waiter* b) { return a->deadline < b->deadline; });
        if ((*next)->deadline == UINT64_MAX)
            Misuse("deadlock: every thread waits for ever");
        // SetTickCount may have moved the clock past a deadline, and the clock must not jump back
        // to it.
        K().now = std::max(K().now, (*next)->deadline);
    }
    (*next)->woken = true;
    waiters.erase(next);
    // Counted on behalf of the woken thread, before it runs. Otherwise another Dispatch could see
    // 0 and wake a second thread or move the clock. All waiters share one condition variable, so
    // each is notified and checks its own flag.
    ++K().running;
    K().wake.notify_all();
}

// Under the lock. Answers whether `ready` came true within the time.
bool Block(DWORD ms, const std::function<bool()>& ready)
{
    if (ready() || ms == 0)
        return ready();
    Waiter waiter = {ms == INFINITE ? UINT64_MAX : K().now + ms, ready};
    K().waiters.push_back(&waiter);
    --K().running;
    // This may pick the caller's own waiter. A lone thread in Sleep moves the clock on and goes
    // straight through the wait below.
    Dispatch();
    // The wait releases the mutex completely even under nested KernelLocks, since these lock it
    // just once. On return it is held again, so the caller can act on the answer before another
    // thread does.
    K().wake.wait(K().mutex, [&] { return waiter.woken; });
    return ready();
}

[[noreturn]] void ExitThread()
{
    Publish(ownThread);
    {
        const KernelLock lock;
        // The signal must be set before Dispatch looks at the waiters, or a thread that waits for
        // this one would be passed over.
        ownThread->signals = 1;
        --K().running;
        Dispatch();
    }
    pthread_exit(nullptr);
}

void Reference(Module& module, int change)
{
    const KernelLock lock;
    module.references += change;
    Counts().moduleReferences += change;
    if (module.references < 0)
        Misuse("a module was freed more often than loaded");
}

bool IsDue(Call& call)
{
    ++call.count;
    // FailCall counts from now: after 10 calls, nthFromNow 6 and times 1 give first 16 and end 17,
    // so just the sixteenth call fails. Calls are counted even when nothing is planned.
    return call.count >= call.plan.first && call.count < call.plan.end;
}

// Like Windows, the stand-in takes a large block straight from the system: AddressSanitizer would
// spend most of a scan on preparing page buffers. Such a block ends just ahead of a forbidden page.
constexpr size_t kLargeBlock = 8 << 20;
constexpr size_t kPage = 4096;

size_t RoundedUp(size_t size, size_t multiple)
{
    return (size + multiple - 1) / multiple * multiple;
}

void* MapLargeBlock(size_t size)
{
    const size_t usable = RoundedUp(size, kPage);
    auto* pages = static_cast<char*>(
        mmap(nullptr, usable + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (pages == MAP_FAILED || mprotect(pages + usable, kPage, PROT_NONE) != 0)
        Misuse("this machine is out of memory");
    // The block is pushed against the forbidden page, rounded to 16 bytes to keep malloc's
    // alignment. A size of 8388620 takes up 8388624 of 8392704 usable bytes and starts at offset
    // 4080, so a write more than 4 bytes past its end faults at once.
    return pages + usable - RoundedUp(size, 16);
}

void UnmapLargeBlock(void* memory, size_t size)
{
    const size_t usable = RoundedUp(size, kPage);
    munmap(static_cast<char*>(memory) + RoundedUp(size, 16) - usable, usable + kPage);
}

void* AllocateBlock(size_t size, bool zeroed)
{
    // calloc comes through here too, so a plan for "malloc" counts both kinds of allocation.
    if (Fails("malloc") || size >= (1 << 30)) // a 32-bit process has no room for more
        return nullptr;
    // Fresh pages from mmap are already zero, so a large block needs no clearing.
    void* memory = size >= kLargeBlock ? MapLargeBlock(size)
                   : zeroed            ? std::calloc(1, size)
                                       : std::malloc(size);
    const KernelLock lock;
    K().allocations[memory] = size;
    return memory;
}

} // namespace

KernelLock::KernelLock()
{
    if (lockDepth++ > 0)
        return;
    std::mutex& mutex = K().mutex;
    Annotate(AnnotateIgnoreSyncBegin);
    Annotate(AnnotateIgnoreWritesBegin); // reads too
    mutex.lock();
}

KernelLock::~KernelLock()
{
    if (--lockDepth > 0)
        return;
    K().mutex.unlock();
    Annotate(AnnotateIgnoreWritesEnd);
    Annotate(AnnotateIgnoreSyncEnd);
}

bool Fails(const char* name)
{
    const std::function<void()>* action = nullptr;
    bool fails = false;
    {
        const KernelLock lock;
        Call& call = K().calls[name];
        // Taken first and on its own, so that both counters advance at each call. Inside the ||
        // below it would be skipped whenever the named call is due.
        const bool dueAsAny = IsDue(K().anyCall);
        fails = IsDue(call) || dueAsAny;
        if (fails)
            K().lastFailed = name;
        if (call.action)
            action = &call.action;
    }
    if (action)
        (*action)();
    if (fails)
        lastError = ERROR_GEN_FAILURE;
    return fails;
}

BOOL Failure(DWORD error)
{
    lastError = error;
    return FALSE;
}

void Misuse(const char* what)
{
    std::fprintf(stderr, "Windows stand-in: %s\n", what);
    std::abort();
}

HANDLE NewHandle(std::shared_ptr<Object> object)
{
    const KernelLock lock;
    // Values go up in steps of 4 and are not reused, so ObjectOf finds nothing for a handle that
    // was closed.
    HANDLE handle = reinterpret_cast<HANDLE>(K().lastHandle += 4); // NOLINT
    // Handles of named semaphores are not counted. CloseHandle makes the same test, and the two
    // have to stay in step.
    Counts().handles += object->semaphoreName.empty() ? 1 : 0;
    K().handles[handle] = std::move(object);
    return handle;
}

Object* ObjectOf(HANDLE handle)
{
    const KernelLock lock;
    const auto found = K().handles.find(handle);
    return found == K().handles.end() ? nullptr : found->second.get();
}

Resources& Counts()
{
    return K().counts;
}

Machine& TheMachine()
{
    static Machine machine;
    return machine;
}

void LoadDll()
{
    Reference(K().dll, 1);
    if (K().dll.references == 1)
        DllMain(&K().dll, DLL_PROCESS_ATTACH, nullptr);
}

void FreeDll()
{
    FreeLibrary(&K().dll);
}

HANDLE StartThread(std::function<void()> work)
{
    struct Start {
        std::function<void()> work;
        std::shared_ptr<Object> object;
        DWORD id;
    };
    auto* start = new Start{std::move(work), std::make_shared<Object>(), 0};
    // The end of a thread must stay visible to later waits, so a wait on its handle does not use
    // up the signal.
    start->object->consumed = false;
    HANDLE handle = NewHandle(start->object);
    {
        const KernelLock lock;
        // The starting thread counts the new one before it exists. If the new thread counted
        // itself, its starter could block first, and the clock would move on or a deadlock be
        // reported although work was pending.
        ++K().running;
        start->id = 0x2000 + ++K().threads;
    }
    const auto run = [](void* argument) -> void* {
        const std::unique_ptr<Start> own(static_cast<Start*>(argument));
        threadId = own->id;
        ownThread = own->object.get();
        own->work();
        ExitThread();
    };
    pthread_t thread;
    if (pthread_create(&thread, nullptr, run, start) != 0)
        Misuse("no thread could be created");
    pthread_detach(thread);
    return handle;
}

void SetTickCount(DWORD ticks)
{
    const KernelLock lock;
    K().now = ticks;
}

void FailCall(const std::string& name, int nthFromNow, int times)
{
    const KernelLock lock;
    Call& call = name.empty() ? K().anyCall : K().calls[name];
    call.plan = {call.count + nthFromNow, int64_t{call.count} + nthFromNow + times};
}

void FailAnyCall(int nthFromNow)
{
    FailCall("", nthFromNow);
}

std::string StopFailing()
{
    const KernelLock lock;
    // The counter behind FailAnyCall starts again at 0. The named counters run on, since CallsOf
    // reads them, and their actions stay in place.
    K().anyCall = {};
    for (auto& [name, call] : K().calls)
        call.plan = {};
    return std::exchange(K().lastFailed, "");
}

void BeforeCall(const std::string& name, std::function<void()> action)
{
    const KernelLock lock;
    K().calls[name].action = std::move(action);
}

int CallsOf(const std::string& name)
{
    const KernelLock lock;
    return K().calls[name].count;
}

Resources InUse()
{
    const KernelLock lock;
    Resources resources = Counts();
    resources.allocations = static_cast<int>(K().allocations.size());
    // The maximum is 1, so a semaphore with a signal is free and adds 0, and one without is held
    // and adds 1.
    for (const auto& [name, semaphore] : K().semaphores)
        resources.semaphoresHeld += 1 - semaphore->signals;
    return resources;
}

std::ostream& operator<<(std::ostream& out, const Resources& r)
{
    return out << r.handles << " handles, " << r.streams << " streams, " << r.allocations
               << " allocations, " << r.semaphoresHeld << " semaphores, " << r.fileLocks
               << " file locks, " << r.moduleReferences << " modules, " << r.pendingTransfers
               << " transfers";
}

} // namespace standin

using namespace standin;

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

void GetLocalTime(SYSTEMTIME* time)
{
    *time = {2031, 3, 9, 7, 5, 59};
}

DWORD GetTickCount()
{
    const KernelLock lock;
    return static_cast<DWORD>(K().now);
}

void Sleep(DWORD ms)
{
    const KernelLock lock;
    Block(ms, [] { return false; });
    EndCancelledTransfer();
}

HANDLE CreateThread(void*, size_t, DWORD (*routine)(void*), void* argument, DWORD, DWORD*)
{
    if (Fails("CreateThread"))
        return nullptr;
    return StartThread([=] {
        Fails("thread start"); // cannot fail, but lets a test delay the thread
        routine(argument);
    });
}

BOOL SetThreadPriority(HANDLE, int priority)
{
    return priority == THREAD_PRIORITY_TIME_CRITICAL && !Fails("SetThreadPriority");
}

DWORD GetCurrentThreadId()
{
    return threadId;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL signalled, const char*)
{
    if (Fails("CreateEventA"))
        return nullptr;
    const KernelLock lock;
    // An event without manual reset uses up its signal in the wait that succeeds, hence the
    // negation.
    return NewHandle(std::make_shared<Object>(Object{signalled, !manualReset}));
}

BOOL ResetEvent(HANDLE event)
{
    const KernelLock lock;
    ObjectOf(event)->signals = 0;
    return TRUE;
}

HANDLE OpenSemaphoreA(DWORD, BOOL, const char* name)
{
    if (Fails("OpenSemaphoreA"))
        return nullptr;
    const KernelLock lock;
    return K().semaphores.contains(name) ? NewHandle(K().semaphores[name]) : nullptr;
}

HANDLE CreateSemaphoreA(void*, LONG count, LONG maximum, const char* name)
{
    if (maximum != 1)
        Misuse("only semaphores with a maximum of 1 are provided");
    if (Fails("CreateSemaphoreA"))
        return nullptr;
    const KernelLock lock;
    // If the name exists already, try_emplace leaves that semaphore and its count as they are, and
    // the count asked for is ignored.
    K().semaphores.try_emplace(name, std::make_shared<Object>(Object{count, true, name}));
    return NewHandle(K().semaphores[name]);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG*)
{
    Object* object = ObjectOf(semaphore);
    Publish(object);
    const KernelLock lock;
    if (object->signals + count > 1)
        Misuse("a semaphore was given back that nobody held");
    if (Counts().pendingTransfers > 0)
        Misuse("a semaphore was given back with a transfer still pending");
    // No waiter has to be woken here. The releasing thread is still running, and Dispatch tests
    // the waiters' conditions once the last running thread blocks or ends.
    object->signals += count;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms)
{
    if (Fails("WaitForSingleObject"))
        return WAIT_FAILED;
    Object* object = ObjectOf(handle);
    if (!object) {
        lastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    {
        const KernelLock lock;
        // Block returns with the lock held, so the signal that it saw cannot be taken by another
        // thread before it is used up below.
        if (!Block(ms, [=] { return object->signals > 0; }))
            return WAIT_TIMEOUT;
        object->signals -= object->consumed ? 1 : 0;
    }
    Observe(object);
    return WAIT_OBJECT_0;
}

void AcquireSRWLockExclusive(SRWLOCK* lock)
{
    {
        const KernelLock kernelLock;
        while (!Block(INFINITE, [=] { return !lock->held; })) {
        }
        lock->held = true;
    }
    Observe(lock);
}

void ReleaseSRWLockExclusive(SRWLOCK* lock)
{
    Publish(lock);
    const KernelLock kernelLock;
    lock->held = false;
}

// Closing a file can report that data written earlier was lost.
BOOL CloseHandle(HANDLE handle)
{
    bool wasFile = false;
    {
        const KernelLock lock;
        const auto entry = K().handles.extract(handle);
        if (!entry)
            Misuse("a handle was closed that is not open");
        const Object& object = *entry.mapped();
        Counts().handles -= object.semaphoreName.empty() ? 1 : 0;
        wasFile = object.descriptor >= 0;
        if (wasFile)
            CloseDescriptor(object);
    }
    // The handle is gone even if this reports a failure. Fails stands outside the block above so
    // that its action runs without the lock.
    return !(wasFile && Fails("CloseHandle"));
}

HMODULE LoadLibraryA(const char* name)
{
    if (Fails("LoadLibraryA") || name != std::string_view("setupapi.dll"))
        return nullptr;
    Reference(K().setupApi, 1);
    return &K().setupApi;
}

BOOL FreeLibrary(HMODULE module)
{
    Publish(module);
    bool unloaded = false;
    {
        const KernelLock lock;
        Reference(*module, -1);
        unloaded = module == &K().dll && module->references == 0;
    }
    if (unloaded) {
        Observe(module);
        DllMain(module, DLL_PROCESS_DETACH, nullptr);
    }
    return TRUE;
}

void FreeLibraryAndExitThread(HMODULE module, DWORD)
{
    FreeLibrary(module);
    ExitThread();
}

FARPROC GetProcAddress(HMODULE, const char* name)
{
    const auto address = [](auto* function) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
    };
    // An unknown name makes at() throw, so a new setupapi function has to be added to this table
    // first.
    const std::map<std::string_view, FARPROC> functions = {
        {"SetupDiGetClassDevsA", address(SetupDiGetClassDevsA)},
        {"SetupDiEnumDeviceInterfaces", address(SetupDiEnumDeviceInterfaces)},
        {"SetupDiGetDeviceInterfaceDetailA", address(SetupDiGetDeviceInterfaceDetailA)},
        {"SetupDiDestroyDeviceInfoList", address(SetupDiDestroyDeviceInfoList)},
    };
    return Fails("GetProcAddress") ? nullptr : functions.at(name);
}

HMODULE GetModuleHandleA(const char*)
{
    return &K().host;
}

BOOL GetModuleHandleExA(DWORD, const char*, HMODULE* module)
{
    if (Fails("GetModuleHandleExA"))
        return FALSE;
    *module = &K().dll;
    Reference(K().dll, 1);
    return TRUE;
}

// Like the oldest Windows, it leaves a name that fills the buffer without its zero byte.
DWORD GetModuleFileNameA(HMODULE, char* buffer, DWORD size)
{
    if (Fails("GetModuleFileNameA"))
        return 0;
    const std::string& path = TheMachine().dllPath;
    // A path of 10 characters fits a buffer of 11 with its zero byte. In a buffer of 10 the zero
    // byte is missing, and the answer is 10 in both cases.
    std::copy_n(path.c_str(), std::min<size_t>(path.size() + 1, size), buffer);
    return std::min<size_t>(path.size(), size);
}

extern "C" {

void* StandIn_malloc(size_t size)
{
    return AllocateBlock(size, false);
}

void* StandIn_calloc(size_t count, size_t size)
{
    return AllocateBlock(count * size, true);
}

void StandIn_free(void* memory)
{
    size_t size = 0;
    {
        // The entry goes before the memory does. The other way round, another thread could be
        // given the same address in between, and its new entry would be removed. Memory that is
        // not in the table keeps size 0 and goes to std::free.
        const KernelLock lock;
        if (const auto block = K().allocations.extract(memory))
            size = block.mapped();
    }
    if (size >= kLargeBlock)
        UnmapLargeBlock(memory, size);
    else
        std::free(memory);
}

} // extern "C"
