/*
 * Checks that a record can be written, found, read back and removed, and that a failed save leaves
 * the previous record whole. Each test starts with a TempWritableDir, so the record names resolve
 * inside a directory of its own. Output gathers in the stream and reaches the disk at flush(), by
 * way of a .tmp file beside the record. The two failure tests save 77 first, make a save of 88
 * fail at opening or partway through writing, and expect to read 77 again.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "support/LogCapture.h"
#include "TempDir.h"
#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/DataStoreEx.h"

using TAVO_GAME_LIB::DataInputStreamEx;
using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::DataStoreEx;

namespace {

// padInts appends that many extra ints to make a record large. False means either that there was
// no stream or that flush() failed.
bool writeRecord(const char* name, int id, int value, int padInts = 0) {
    std::unique_ptr<DataOutputStreamEx> out(DataStoreEx::getOutputStream(name, id));
    if (!out) return false;
    out->writeInt(value);
    for (int i = 0; i < padInts; ++i) out->writeInt(i);
    return out->flush();
}

// Gives -1 when no stream can be had; the tests store positive values, so the two cannot be
// confused.
int readRecord(const char* name, int id) {
    std::unique_ptr<DataInputStreamEx> in(DataStoreEx::getInputStream(name, id));
    return in ? in->readInt() : -1;
}

}  // namespace

TEST(DataStoreEx, RecordLifecycle) {
    TempWritableDir dir;
    char path[DataStoreEx::kRecordPathMax];
    ASSERT_TRUE(DataStoreEx::getRecordFileName(path, "DB_TAVO_GAME", 0));
    EXPECT_EQ(std::string(path), dir.path() + "/DB_TAVO_GAME_0.db");

    EXPECT_FALSE(DataStoreEx::hasRecord("DB_TAVO_GAME", 0));
    std::unique_ptr<DataOutputStreamEx> out(DataStoreEx::getOutputStream("DB_TAVO_GAME", 0));
    EXPECT_FALSE(DataStoreEx::hasRecord("DB_TAVO_GAME", 0));  // nothing touches the file before flush
    out->writeInt(1234);
    ASSERT_TRUE(out->flush());
    EXPECT_EQ(out->size(), 0);
    EXPECT_TRUE(DataStoreEx::hasRecord("DB_TAVO_GAME", 0));
    EXPECT_FALSE(DataStoreEx::hasRecord("DB_TAVO_GAME", 1));
    EXPECT_EQ(readRecord("DB_TAVO_GAME", 0), 1234);
    EXPECT_FALSE(std::filesystem::exists(dir.file("DB_TAVO_GAME_0.db.tmp")));

    DataStoreEx::removeRecord("DB_TAVO_GAME", 0);
    EXPECT_FALSE(DataStoreEx::hasRecord("DB_TAVO_GAME", 0));
}

TEST(DataStoreEx, OverlongPathIsRefusedNotCut) {
    TempWritableDir dir;
    LogCapture log;
    // The name alone is as long as the whole buffer, so the path cannot fit whatever the directory
    // is.
    const std::string name(DataStoreEx::kRecordPathMax, 'n');
    char path[DataStoreEx::kRecordPathMax];
    EXPECT_FALSE(DataStoreEx::getRecordFileName(path, name.c_str(), 0));
    // The buffer holds an empty string after a refusal, not a shortened path that could name
    // another record.
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_FALSE(DataStoreEx::hasRecord(name.c_str(), 0));
    EXPECT_EQ(DataStoreEx::getOutputStream(name.c_str(), 0), nullptr);
    EXPECT_EQ(DataStoreEx::getInputStream(name.c_str(), 0), nullptr);
}

TEST(DataStoreEx, FailedOpenKeepsThePreviousRecord) {
    TempWritableDir dir;
    ASSERT_TRUE(writeRecord("R", 0, 77));
    // The temporary file's place is taken by a directory, so it cannot be opened.
    std::filesystem::create_directory(dir.file("R_0.db.tmp"));
    LogCapture log;
    EXPECT_FALSE(writeRecord("R", 0, 88));
    EXPECT_TRUE(log.contains("cannot be opened"));
    EXPECT_EQ(readRecord("R", 0), 77);
}

TEST(DataStoreEx, WriteFailingHalfwayKeepsThePreviousRecord) {
    TempWritableDir dir;
    ASSERT_TRUE(writeRecord("R", 0, 77));

    // A file size limit makes the write fail partway, like a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again afterwards. The record below takes
    // 10001 ints of 4 bytes, 40004 in all, and hits 4096 partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = true;
    {
        LogCapture log;
        ok = writeRecord("R", 0, 88, 10000);
        EXPECT_TRUE(log.contains("write failed"));
    }
    // The limit applies to the whole process, so it is lifted before the remaining checks.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readRecord("R", 0), 77);
    EXPECT_EQ(std::filesystem::file_size(dir.file("R_0.db")), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("R_0.db.tmp")));
}
