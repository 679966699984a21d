// The player's progress through the real program and a real data folder:
// the autoplayer leaves the record alone, a record that cannot be read is kept
// and reported, progress is saved when it is made and on quit signals, one
// program at a time uses a folder, and input or output files that are not
// what they should be fail the run instead of hanging or passing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;
using TAVO_GAME_LIB::UserDataManager;

constexpr const char* kRecord = "DB_TAVO_GAME_0.db";
// Long enough for any run of these tests; a run still going then hangs.
constexpr int kTimeoutSec = 60;

std::string bytesOf(const fs::path& file) { return readText(file); }

// The program started in the background with `options`, its console in
// `log`; the shell makes way for it, so the pid is the program's own.
pid_t start(const fs::path& dataDir, const std::string& options, const fs::path& log) {
    const std::string command = "exec " + headlessCommand(BUBBLES_ASSET_ROOT, dataDir, options, log);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits for `pid`: its wait status, or -1 when it did not end in time (it is
// then killed).
int waitFor(const pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSec);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// Polls `done` while `pid` runs; false when the program ended or time ran out first.
bool whileRunning(const pid_t pid, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSec);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A shell command bounded in time: `timeout` ends a run that hangs (124).
int runBounded(const fs::path& dataDir, const std::string& options, const fs::path& log) {
    return exitCodeOf("timeout -s KILL " + std::to_string(kTimeoutSec) + " " +
                      headlessCommand(BUBBLES_ASSET_ROOT, dataDir, options, log));
}

// A player who has won levels 1-6 with two stars each: level 7 unlocked.
void writeSixLevelsWon(const fs::path& dataDir) {
    ASSERT_TRUE(writeRecordIn(dataDir, [] {
        UserDataManager::g_nAvailable_Level = 7;
        UserDataManager::g_nPre_Level = 7;
        for (int i = 0; i < 6; ++i) {
            UserDataManager::g_nlevel_star[i] = 2;
            UserDataManager::g_nlevel_score[i] = 1000 + i;
        }
    }));
}

class PlayerData : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
        _dir = freshDir(std::string("bubbles_playerdata_") +
                        testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        UserDataManager::restoreInitialValues();
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(_dir, ec);
    }
    fs::path _dir;
};

}  // namespace

TEST_F(PlayerData, TheAutoplayerLeavesTheRecordAloneUnlessToldToSave) {
    struct Case {
        const char* name;
        std::string options;
        bool saves;
    };
    const Case cases[] = {
        {"batch", "--no-draw --bot --levels 2 --seed 1", false},
        {"single level", "--no-draw --bot --level 2 --seed 1", false},
        {"single level, saving", "--no-draw --bot --level 2 --seed 1 --bot-saves", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = _dir / c.name;
        writeSixLevelsWon(data);
        const std::string before = bytesOf(data / kRecord);
        const fs::path log = _dir / (std::string(c.name) + ".log");
        ASSERT_EQ(runBounded(data, c.options, log), 0) << readText(log);
        const std::string text = readText(log);
        if (c.saves) {
            EXPECT_NE(bytesOf(data / kRecord), before);
        } else {
            EXPECT_EQ(bytesOf(data / kRecord), before) << "the player's record was written";
            EXPECT_NE(text.find("the autoplayer plays on a copy of the player data"), std::string::npos) << text;
        }
        readRecordFrom(data);
        EXPECT_GE(UserDataManager::g_nAvailable_Level, 7) << "progress lost";
        EXPECT_EQ(UserDataManager::g_nlevel_star[5], 2);
    }
}

// Through the program: each kind of unusable record is kept under another
// name, the player is told, the run goes on (from the backup when there is
// one) and saves a new record beside the kept one.
TEST_F(PlayerData, ARecordThatCannotBeReadIsKeptAndReported) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& record);
        bool withBackup;
        bool asUser = false;  // root reads any file
    };
    const Case cases[] = {
        {"no read permission", [](const fs::path& r) { fs::permissions(r, fs::perms::none); }, false, true},
        {"fifo",
         [](const fs::path& r) {
             fs::remove(r);
             ::mkfifo(r.c_str(), 0600);
         },
         false},
        {"over 2 GiB", [](const fs::path& r) { fs::resize_file(r, (uint64_t{2} << 30) + 100); }, false},
        {"link to dev zero",
         [](const fs::path& r) {
             fs::remove(r);
             fs::create_symlink("/dev/zero", r);
         },
         false},
        {"cut short, with a backup", [](const fs::path& r) { fs::resize_file(r, 1000); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asUser && ::geteuid() == 0) continue;
        const fs::path data = _dir / c.name;
        writeSixLevelsWon(data);
        if (c.withBackup) fs::copy_file(data / kRecord, data / (std::string(kRecord) + ".backup"));
        c.damage(data / kRecord);
        const fs::path log = _dir / (std::string(c.name) + ".log");
        ASSERT_EQ(runBounded(data, "--no-draw --frames 30", log), 0) << readText(log);
        const std::string text = readText(log);
        EXPECT_NE(text.find("MESSAGEBOX: [Saved progress] Your saved progress could not be read"), std::string::npos)
            << text;
        int kept = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(data))
            kept += e.path().filename().string().rfind(std::string(kRecord) + ".damaged-", 0) == 0 ? 1 : 0;
        EXPECT_EQ(kept, 1);
        EXPECT_TRUE(fs::is_regular_file(data / kRecord)) << "the run saves a new record";
        readRecordFrom(data);
        EXPECT_EQ(UserDataManager::g_nAvailable_Level, c.withBackup ? 7 : 1);
    }
}

// A level won is saved as the result page opens, and going to the background
// saves too: both are on the disk while the program still runs.
TEST_F(PlayerData, ProgressIsSavedWhenItIsMade) {
    struct Case {
        const char* name;
        std::string options;
        bool (*saved)();
    };
    const fs::path script = _dir / "background.txt";
    {
        std::ofstream(script) << "100 background\n";
    }
    const Case cases[] = {
        {"a won level", "--no-draw --bot --bot-saves --level 1 --seed 1 --frames 100000000",
         [] { return UserDataManager::g_nlevel_star[0] > 0 && UserDataManager::g_nAvailable_Level == 2; }},
        {"going to the background", "--no-draw --frames 100000000 --script " + quote(script), [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = _dir / c.name;
        const pid_t pid = start(data, c.options, _dir / (std::string(c.name) + ".log"));
        ASSERT_GT(pid, 0);
        const bool saved = whileRunning(pid, [&data, &c] {
            if (!fs::exists(data / kRecord)) return false;
            readRecordFrom(data);
            return c.saved();
        });
        ::kill(pid, SIGKILL);
        waitFor(pid);
        EXPECT_TRUE(saved) << readText(_dir / (std::string(c.name) + ".log"));
    }
}

TEST_F(PlayerData, AQuitSignalSavesTheRecordAndEndsTheRun) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path data = _dir / std::to_string(sig);
        const fs::path up = _dir / (std::to_string(sig) + ".json");
        const fs::path log = _dir / (std::to_string(sig) + ".log");
        const pid_t pid = start(data, "--no-draw --frames 100000000 " + dumpAt(60, up), log);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(whileRunning(pid, [&up] { return fs::exists(up); })) << readText(log);
        EXPECT_FALSE(fs::exists(data / kRecord)) << "nothing saved before the signal";
        ASSERT_EQ(::kill(pid, sig), 0);
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of quitting: " << readText(log);
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_TRUE(fs::is_regular_file(data / kRecord)) << readText(log);
        readRecordFrom(data);
        EXPECT_EQ(UserDataManager::g_nAvailable_Level, 1);
        EXPECT_EQ(UserDataManager::lastParseRepairs(), 0);
    }
}

TEST_F(PlayerData, OneProgramAtATimeUsesADataFolder) {
    const fs::path data = _dir / "data";
    writeSixLevelsWon(data);
    const fs::path up = _dir / "up.json";
    const pid_t first = start(data, "--no-draw --frames 100000000 " + dumpAt(60, up), _dir / "first.log");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(whileRunning(first, [&up] { return fs::exists(up); })) << readText(_dir / "first.log");

    const fs::path log = _dir / "second.log";
    EXPECT_EQ(runBounded(data, "--no-draw --frames 30", log), 1);
    EXPECT_NE(readText(log).find("is in use by another bubbles (process " + std::to_string(first) + ")"),
              std::string::npos)
        << readText(log);

    ::kill(first, SIGTERM);
    const int status = waitFor(first);
    EXPECT_TRUE(WIFEXITED(status));
    readRecordFrom(data);
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 7) << "the first program's progress was written over";
    EXPECT_EQ(runBounded(data, "--no-draw --frames 30", log), 0) << "the lock goes with its program";
}

// An input script must be a regular file of a sane size: anything else is
// refused at once, not read until memory runs out or waited on for ever.
TEST_F(PlayerData, AnInputScriptThatIsNoFileIsRefused) {
    fs::create_directory(_dir / "folder");
    ASSERT_EQ(::mkfifo((_dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", _dir / "zeros");
    {
        std::ofstream(_dir / "huge");
    }
    fs::resize_file(_dir / "huge", (uint64_t{1} << 30));
    for (const char* name : {"folder", "fifo", "zeros", "huge"}) {
        SCOPED_TRACE(name);
        const fs::path log = _dir / (std::string(name) + ".log");
        EXPECT_EQ(runBounded(_dir / "data", "--no-draw --script " + quote(_dir / name), log), 1) << readText(log);
        EXPECT_NE(readText(log).find("cannot read the input script"), std::string::npos) << readText(log);
    }
}

TEST_F(PlayerData, AnOutputFileThatCannotBeWrittenFailsTheRun) {
    fs::create_symlink("/dev/full", _dir / "full.png");
    const std::string full = quote("/dev/full");
    for (const std::string& options :
         {"--no-draw --bot --level 1 --seed 1 --report " + full, "--frames 5 --screenshot 3:" + quote(_dir / "full.png"),
          "--frames 5 --dump-state " + full, "--frames 5 --record " + full}) {
        SCOPED_TRACE(options);
        const fs::path log = _dir / "run.log";
        EXPECT_EQ(runBounded(_dir / "data", options, log), 1) << readText(log);
    }
}
