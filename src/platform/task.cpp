#include "platform/task.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/own_list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#define VM5_ASAN_FIBERS 1
#endif

namespace {

struct Task {
    int slot = -1;
    ucontext_t context;  // where the task resumes
    void* entryArgument = nullptr;
    void* exitArgument = nullptr;
    TaskFunction entry = nullptr;
    TaskFunction exit = nullptr;
};

OwnList gTaskList;                    // live tasks in spawn order
ListNode* gCurrentNode = nullptr;     // the task running now; null outside a round
ListNode* gEndedPredecessor = nullptr;  // predecessor of the task that ended last
bool gSlotUsed[kTaskSlotCount];
bool gKillingTasks = false;
ucontext_t gSchedulerContext;         // where RunTaskRound continues after the round

// The 64 stacks live in one mapping, each with an inaccessible guard page
// below it (stacks grow down).
uint8_t* gStackArea = nullptr;
size_t gGuardSize = 0;

// The scheduler's own stack, for the sanitizer's fiber bookkeeping.
const void* gSchedulerStackBottom = nullptr;
size_t gSchedulerStackSize = 0;

enum class SwitchFrom { kScheduler, kYield, kEnded };

Task* TaskOf(ListNode* node) { return static_cast<Task*>(node->payload); }

uint8_t* StackBottom(int slot) {
    return gStackArea + static_cast<size_t>(slot) * (gGuardSize + kTaskStackSize) + gGuardSize;
}

bool EnsureStackArea() {
    if (gStackArea) return true;
    long page = sysconf(_SC_PAGESIZE);
    gGuardSize = page > 0 ? static_cast<size_t>(page) : 4096;
    size_t total = kTaskSlotCount * (gGuardSize + kTaskStackSize);
    void* area = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return false;
    gStackArea = static_cast<uint8_t*>(area);
    for (int slot = 0; slot < kTaskSlotCount; ++slot) {
        mprotect(StackBottom(slot) - gGuardSize, gGuardSize, PROT_NONE);
#if defined(VM5_ASAN_FIBERS)
        // A task dropped at shut-down leaves what it held on its stack; count
        // those stacks as roots so that is not reported as a leak.
        __lsan_register_root_region(StackBottom(slot), kTaskStackSize);
#endif
    }
    return true;
}

void NoteSchedulerStack() {
    if (gSchedulerStackBottom) return;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attr, &addr, &size);
        gSchedulerStackBottom = addr;
        gSchedulerStackSize = size;
        pthread_attr_destroy(&attr);
    }
}

// Leaves the running context for `target`. When `save` is given the running
// context is kept there and this returns once something resumes it; without
// it the running context is gone (its task has ended).
void ResumeContext(ucontext_t* save, ucontext_t* target, const void* bottom, size_t size) {
#if defined(VM5_ASAN_FIBERS)
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(save ? &fakeStack : nullptr, bottom, size);
#else
    (void)bottom;
    (void)size;
#endif
    if (save) {
        swapcontext(save, target);
    } else {
        setcontext(target);
        std::abort();  // setcontext does not return
    }
#if defined(VM5_ASAN_FIBERS)
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
}

void SwitchToNextTask(SwitchFrom from) {
    ListNode* next;
    ucontext_t* save = nullptr;
    switch (from) {
    case SwitchFrom::kScheduler:
        next = gTaskList.head;
        save = &gSchedulerContext;
        break;
    case SwitchFrom::kYield:
        save = &TaskOf(gCurrentNode)->context;
        next = gCurrentNode->next;
        break;
    case SwitchFrom::kEnded:
    default:
        next = gEndedPredecessor ? gEndedPredecessor->next : gTaskList.head;
        break;
    }
    gCurrentNode = next;
    if (!next) {
        if (from == SwitchFrom::kScheduler) return;  // nothing to run this round
        ResumeContext(save, &gSchedulerContext, gSchedulerStackBottom, gSchedulerStackSize);
        return;
    }
    Task* task = TaskOf(next);
    ResumeContext(save, &task->context, StackBottom(task->slot), kTaskStackSize);
}

// The first code of every task, on the task's own stack.
void TaskTrampoline() {
#if defined(VM5_ASAN_FIBERS)
    __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
    ListNode* node = gCurrentNode;
    Task* task = TaskOf(node);
    try {
        if (task->entry) task->entry(task->entryArgument);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vm5: a task in slot %d ended by an exception: %s\n", task->slot, e.what());
    } catch (...) {
        std::fprintf(stderr, "vm5: a task in slot %d ended by an exception\n", task->slot);
    }
    if (task->exit) task->exit(task->exitArgument);
    gSlotUsed[task->slot] = false;
    delete task;
    gEndedPredecessor = node->prev;
    gTaskList.Remove(node);
    SwitchToNextTask(SwitchFrom::kEnded);
    std::abort();  // never comes back here
}

}  // namespace

int FindFreeTaskSlot() {
    for (int slot = 0; slot < kTaskSlotCount; ++slot)
        if (!gSlotUsed[slot]) return slot;
    return -1;
}

int SpawnTask(TaskFunction entry, void* entryArgument, TaskFunction exit, void* exitArgument) {
    if (gKillingTasks) return 0;  // shut-down: nothing would ever run it
    int slot = FindFreeTaskSlot();
    if (slot < 0) {
        // A parent waiting on a child that never started would hang without
        // a word; say it loudly.
        std::fprintf(stderr, "vm5: all %d task slots are busy; a task was not started\n", kTaskSlotCount);
        return 0;
    }
    if (!EnsureStackArea()) {
        std::fprintf(stderr, "vm5: cannot map the task stacks; a task was not started\n");
        return 0;
    }
    auto* task = new (std::nothrow) Task;
    if (!task) return 0;
    task->slot = slot;
    task->entry = entry;
    task->entryArgument = entryArgument;
    task->exit = exit;
    task->exitArgument = exitArgument;
#if defined(VM5_ASAN_FIBERS)
    // A task dropped at shut-down (or by a test) leaves its frames' poisoned
    // red zones behind; a new task starts on a clean stack.
    __asan_unpoison_memory_region(StackBottom(slot), kTaskStackSize);
#endif
    getcontext(&task->context);
    task->context.uc_stack.ss_sp = StackBottom(slot);
    task->context.uc_stack.ss_size = kTaskStackSize;
    task->context.uc_link = nullptr;
    makecontext(&task->context, TaskTrampoline, 0);
    gSlotUsed[slot] = true;
    gTaskList.Append(task);
    return 1;
}

void WaitFrames(unsigned count) {
    if (!gCurrentNode) return;  // not inside a task: nothing to yield
    for (unsigned i = 0; i < count; ++i) SwitchToNextTask(SwitchFrom::kYield);
}

void RunTaskRound() {
    if (gCurrentNode) return;  // a task cannot run a round
    NoteSchedulerStack();
    gEndedPredecessor = nullptr;
    SwitchToNextTask(SwitchFrom::kScheduler);
    gCurrentNode = nullptr;
}

void ResetTasks() {
    gCurrentNode = nullptr;
    gEndedPredecessor = nullptr;
}

void KillAllTasks() {
    gKillingTasks = true;
    for (ListNode* node = gTaskList.head; node; node = node->next) {
        Task* task = TaskOf(node);
        if (!task) continue;
        if (task->exit) task->exit(task->exitArgument);
        gSlotUsed[task->slot] = false;
        delete task;
        node->payload = nullptr;
    }
    gTaskList.Clear();
    gCurrentNode = nullptr;
    gEndedPredecessor = nullptr;
    gKillingTasks = false;
}

int LiveTaskCount() { return gTaskList.length; }

bool IsInsideTask() { return gCurrentNode != nullptr; }

int CurrentTaskSlot() { return gCurrentNode ? TaskOf(gCurrentNode)->slot : -1; }
