// A player's progress must survive the game being killed at any moment,
// including in the middle of writing the record: a child process saves over
// and over while the test kills it at random times, then the record is read
// back and must be one whole generation, never a mix or a damaged file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "support/LogCapture.h"
#include "TempDir.h"
#include "data/UserDataManager.h"

using TAVO_GAME_LIB::UserDataManager;
using U = UserDataManager;

namespace {

// Every value that a generation writes is derived from its number, so a
// record holding parts of two generations is caught.
void fillGeneration(const int generation) {
    U::g_nCoin = generation;
    U::g_nAvailable_Level = 1 + generation % U::kLevelCount;
    for (int i = 0; i < U::kLevelCount; ++i) {
        U::g_nlevel_score[i] = generation + i;
        U::g_nlevel_star[i] = (generation + i) % 4;
    }
}

// The generation the loaded record holds, or -1 when its values disagree.
int loadedGeneration() {
    const int generation = U::g_nCoin;
    if (U::g_nAvailable_Level != 1 + generation % U::kLevelCount) return -1;
    for (int i = 0; i < U::kLevelCount; ++i) {
        if (U::g_nlevel_score[i] != generation + i || U::g_nlevel_star[i] != (generation + i) % 4) return -1;
    }
    return generation;
}

// Saves generations first+1, first+2, ... and reports each one written on
// `ack` once the save has returned; runs until killed.
[[noreturn]] void saveForever(const int first, const int ack) {
    for (int generation = first + 1;; ++generation) {
        fillGeneration(generation);
        if (!U::saveGameData()) _exit(3);
        if (::write(ack, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) _exit(4);
    }
}

int rounds() {
    const char* text = std::getenv("BUBBLES_RECORD_KILL_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 40;
}

TEST(RecordKill, KilledWhileSavingLeavesTheOldOrTheNewRecord) {
    TempWritableDir dir;
    U::restoreInitialValues();
    fillGeneration(0);
    ASSERT_TRUE(U::saveGameData());

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int generation = 0;
    int newerThanAcknowledged = 0;
    const int total = rounds();
    for (int round = 0; round < total; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveForever(generation, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        int acknowledged = generation;
        int value = 0;
        while (::read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
        ::close(pipeFds[0]);

        U::restoreInitialValues();
        LogCapture log;
        U::loadGameData();
        const int loaded = loadedGeneration();
        // The save in flight may have replaced the file just before the kill.
        ASSERT_TRUE(loaded == acknowledged || loaded == acknowledged + 1)
            << "round " << round << ": record holds " << loaded << ", last saved " << acknowledged;
        EXPECT_TRUE(log.lines.empty()) << "round " << round << ": " << log.lines.front();
        if (loaded == acknowledged + 1) ++newerThanAcknowledged;
        generation = loaded;
    }
    std::printf("[ kills    ] %d kills, last generation %d, %d caught after the rename\n", total, generation,
                newerThanAcknowledged);
    U::restoreInitialValues();
}

}  // namespace
