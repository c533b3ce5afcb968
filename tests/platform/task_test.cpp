/*
 * Tests a cooperative task scheduler: SpawnTask only queues an entry function, and nothing runs
 * until RunTaskRound runs each live task in slot order until it ends or yields through WaitFrames.
 * Tasks spawned during a round run later in that same round, and an exit function runs right after
 * its own task returns or when KillAllTasks ends the task. The global log and round counter are
 * shared by every task and test, so the fixture clears them and resets the scheduler around each
 * test.
 */
#include "platform/task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;
int gRound = 0;

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        gRound = 0;
        // Reset again in TearDown after KillAllTasks, because tests leave never-ending tasks
        // behind that would otherwise run in the next test.
        ResetTasks();
    }
    void TearDown() override {
        KillAllTasks();
        ResetTasks();
    }
    // The counter goes up before the round runs, so entries logged during the first round read
    // "@1".
    static void Round() {
        ++gRound;
        RunTaskRound();
    }
};

// Casts away const only to pass a string literal as the void* argument; the shown tasks only read
// it back.
void* Name(const char* name) { return const_cast<char*>(name); }
const char* NameOf(void* arg) { return static_cast<const char*>(arg); }

// Each entry is "name@round", so expectations show in which round a task ran.
void LogOnce(void* arg) { gLog.push_back(std::string(NameOf(arg)) + "@" + std::to_string(gRound)); }

// Never returns, so the task stays live until KillAllTasks ends it.
void LogEveryRound(void* arg) {
    for (;;) {
        LogOnce(arg);
        WaitFrames(1);
    }
}

void LogExit(void* arg) { gLog.push_back(std::string("exit ") + NameOf(arg)); }

void SpawnChildThenLog(void* arg) {
    SpawnTask(LogOnce, Name("child"), nullptr, nullptr);
    LogOnce(arg);
}

TEST_F(TaskTest, TasksRunInSpawnOrderAndNewTasksLaterInTheSameRound) {
    // SpawnTask returns 1 when a slot was taken and 0 when none was free.
    ASSERT_EQ(SpawnTask(SpawnChildThenLog, Name("parent"), LogExit, Name("parent")), 1);
    ASSERT_EQ(SpawnTask(LogOnce, Name("second"), nullptr, nullptr), 1);
    EXPECT_TRUE(gLog.empty());  // nothing runs at spawn
    Round();
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent@1", "exit parent", "second@1", "child@1"}));
    EXPECT_EQ(LiveTaskCount(), 0);
}

void WaitThree(void*) {
    LogOnce(Name("before"));
    WaitFrames(0);  // does not yield
    LogOnce(Name("zero"));
    // Called in round 1, so "after" is logged in round 4.
    WaitFrames(3);
    LogOnce(Name("after"));
}

TEST_F(TaskTest, WaitFramesResumesExactlyNRoundsLater) {
    SpawnTask(WaitThree, nullptr, nullptr, nullptr);
    for (int i = 0; i < 5; ++i) Round();
    EXPECT_EQ(gLog, (std::vector<std::string>{"before@1", "zero@1", "after@4"}));
}

void EndAtOnce(void*) {}

void RecordSlot(void* out) {
    auto* slots = static_cast<std::vector<int>*>(out);
    slots->push_back(CurrentTaskSlot());
    slots->push_back(IsInsideTask() ? 1 : 0);
}

// EndAtOnce takes slot 0 and ends in round 1, yet b and c still run in both rounds.
TEST_F(TaskTest, OldestTaskEndingDoesNotStopTheRoundAndExitRunsOnItsOwnStack) {
    std::vector<int> exitSeen;
    SpawnTask(EndAtOnce, nullptr, RecordSlot, &exitSeen);
    SpawnTask(LogEveryRound, Name("b"), nullptr, nullptr);
    SpawnTask(LogEveryRound, Name("c"), nullptr, nullptr);
    Round();
    Round();
    EXPECT_EQ(exitSeen, (std::vector<int>{0, 1}));  // slot 0, inside the task
    EXPECT_EQ(gLog, (std::vector<std::string>{"b@1", "c@1", "b@2", "c@2"}));
}

TEST_F(TaskTest, SixtyFifthSpawnFailsAndFreedLowestSlotIsReused) {
    std::vector<int> slots;
    for (int i = 0; i < kTaskSlotCount; ++i)
        ASSERT_EQ(SpawnTask(LogEveryRound, Name("t"), nullptr, nullptr), 1) << i;
    EXPECT_EQ(FindFreeTaskSlot(), -1);
    EXPECT_EQ(SpawnTask(LogOnce, Name("65th"), LogExit, Name("65th")), 0);
    Round();
    for (const std::string& line : gLog) EXPECT_EQ(line.find("65th"), std::string::npos);

    // Make slot 3 and slot 9 free: the next spawn gets 3, then 9.
    KillAllTasks();
    for (int i = 0; i < kTaskSlotCount; ++i) {
        TaskFunction entry = (i == 3 || i == 9) ? EndAtOnce : LogEveryRound;
        ASSERT_EQ(SpawnTask(entry, Name("t"), nullptr, nullptr), 1);
    }
    Round();
    EXPECT_EQ(LiveTaskCount(), kTaskSlotCount - 2);
    EXPECT_EQ(FindFreeTaskSlot(), 3);
    ASSERT_EQ(SpawnTask(RecordSlot, &slots, nullptr, nullptr), 1);
    ASSERT_EQ(SpawnTask(RecordSlot, &slots, nullptr, nullptr), 1);
    Round();
    // Each RecordSlot pushes its slot and then 1 for being inside a task: slot 3 is taken first,
    // then 9.
    EXPECT_EQ(slots, (std::vector<int>{3, 1, 9, 1}));
}

void LogAfterWait(void* arg) {
    WaitFrames(1);
    LogOnce(arg);
}

// Logs what SpawnTask returns when it is called from an exit function while KillAllTasks runs; the
// test expects 0.
void SpawnFromExit(void*) { gLog.push_back(std::string("spawn during kill: ") + std::to_string(SpawnTask(LogOnce, Name("late"), nullptr, nullptr))); }

TEST_F(TaskTest, KillAllTasksRunsEachExitOnceOldestFirstAndNoTaskCodeAfter) {
    SpawnTask(LogAfterWait, Name("a"), LogExit, Name("a"));
    SpawnTask(EndAtOnce, nullptr, LogExit, Name("ended"));
    SpawnTask(LogAfterWait, Name("c"), LogExit, Name("c"));
    SpawnTask(LogAfterWait, Name("d"), SpawnFromExit, nullptr);
    Round();
    // Only EndAtOnce has finished; a, c and d are waiting for the next round.
    EXPECT_EQ(gLog, (std::vector<std::string>{"exit ended"}));
    gLog.clear();
    KillAllTasks();
    // Exits come in slot order, and a and c log nothing of their own because their code never
    // resumes after the wait.
    EXPECT_EQ(gLog, (std::vector<std::string>{"exit a", "exit c", "spawn during kill: 0"}));
    EXPECT_EQ(LiveTaskCount(), 0);
    gLog.clear();
    Round();
    EXPECT_TRUE(gLog.empty());
}

void UseDeepStack(void* out) {
    // Well past the 32 KB the game's tasks were once limited to.
    volatile char big[160 * 1024];
    // Writing every byte touches the whole frame; the value 7 is read back after the yield.
    std::memset(const_cast<char*>(big), 7, sizeof big);
    WaitFrames(1);
    *static_cast<int*>(out) = big[sizeof big - 1] + big[0];
}

TEST_F(TaskTest, TasksHaveRoomForDeepFramesAcrossYields) {
    int result = 0;
    SpawnTask(UseDeepStack, &result, nullptr, nullptr);
    Round();
    Round();
    // 7 at each end of the buffer: 7 + 7 = 14, so the frame kept its contents across the yield.
    EXPECT_EQ(result, 14);
}

// Recurses until `limit`, far deeper than a task's stack allows.
int Recurse(int depth, int limit) {
    // Volatile keeps each frame at about 1 KB; 1 << 20 frames need about 1 GB.
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth >= limit) return pad[0];
    return Recurse(depth + 1, limit) + pad[0];
}

void Overflow(void*) { Recurse(0, 1 << 20); }

TEST_F(TaskTest, StackOverflowFaultsAtOnce) {
    // The threadsafe style runs the death test in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SpawnTask(Overflow, nullptr, nullptr, nullptr);
            RunTaskRound();
        },
        "");
}

// Outside a task, WaitFrames returns at once and the slot query gives -1.
TEST_F(TaskTest, WaitFramesOutsideATaskReturns) {
    WaitFrames(5);
    EXPECT_FALSE(IsInsideTask());
    EXPECT_EQ(CurrentTaskSlot(), -1);
}

}  // namespace
