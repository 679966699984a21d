// Reading only regular files of a bounded size, and replacing a file whole
// without ever writing through what lies at the temporary name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "data/SafeFiles.h"

namespace fs = std::filesystem;
using TAVO_GAME_LIB::FileReadStatus;
using TAVO_GAME_LIB::readRegularFile;
using TAVO_GAME_LIB::writeFileAtomically;

namespace {

void putText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is closed, and its text written out, by the end of
    // the statement. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

// Every kind of thing that can lie where a file is expected; none of them
// may block the reader or make it read without end.
TEST(SafeFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    TempWritableDir dir;
    putText(dir.file("plain"), "hello");
    fs::create_symlink(dir.file("plain"), dir.file("link-to-plain"));
    // The link itself exists but its target does not; this is expected to be Unreadable, while a
    // name with nothing at all is Missing.
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    fs::create_directory(dir.file("folder"));
    // Without a writer, a plain open for reading would wait here for good.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("zeros"));
    putText(dir.file("huge"), "");
    fs::resize_file(dir.file("huge"), (uint64_t{2} << 30) + 1);  // sparse: nothing is written
    // One byte more than the limit of 10 used below, to pin the edge; the huge file shows that
    // size is judged before any large read.
    putText(dir.file("eleven"), "12345678901");

    struct Case {
        const char* name;
        FileReadStatus status;
        const char* content;
    };
    const Case cases[] = {
        {"plain", FileReadStatus::Ok, "hello"},
        {"link-to-plain", FileReadStatus::Ok, "hello"},
        {"missing", FileReadStatus::Missing, ""},
        {"dangling", FileReadStatus::Unreadable, ""},
        {"folder", FileReadStatus::NotRegular, ""},
        {"fifo", FileReadStatus::NotRegular, ""},
        {"zeros", FileReadStatus::NotRegular, ""},
        {"huge", FileReadStatus::TooBig, ""},
        {"eleven", FileReadStatus::TooBig, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand so that a refused read must empty the buffer; leftover bytes would
        // fail the content check.
        std::vector<uint8_t> out = {1, 2, 3};
        std::string why;
        EXPECT_EQ(readRegularFile(dir.file(c.name), 10, out, why), c.status);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.content);
        // The reason is empty exactly when the read succeeded, so callers can show it on any other
        // status.
        EXPECT_EQ(why.empty(), c.status == FileReadStatus::Ok) << why;
    }
}

TEST(SafeFiles, NoPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempWritableDir dir;
    putText(dir.file("secret"), "x");
    // Takes away every permission bit, the owner's too. Root is not held back by these bits, hence
    // the skip above.
    fs::permissions(dir.file("secret"), fs::perms::none);
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_EQ(readRegularFile(dir.file("secret"), 10, out, why), FileReadStatus::Unreadable);
}

// A link planted at the temporary name is replaced, not written through.
TEST(SafeFiles, AReplacementNeverWritesThroughTheTemporaryName) {
    TempWritableDir dir;
    const std::string target = dir.file("record");
    putText(target, "old");
    putText(dir.file("victim"), "untouched");
    // The write uses the target's name plus ".tmp" on the way. Opening that name without care
    // would follow this link and overwrite the victim.
    fs::create_symlink(dir.file("victim"), target + ".tmp");

    std::string why;
    ASSERT_TRUE(writeFileAtomically(target, bytesOf("new"), why)) << why;
    EXPECT_EQ(textOf(target), "new");
    EXPECT_EQ(textOf(dir.file("victim")), "untouched");
    // Had the planted link itself been renamed onto the target, the record would now be a link.
    EXPECT_FALSE(fs::is_symlink(target));
    // symlink_status looks at the name itself; a plain exists would follow a link and miss one
    // that dangles.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp")));

    // A temporary file left by a save cut short is no obstacle either.
    putText(target + ".tmp", "half");
    ASSERT_TRUE(writeFileAtomically(target, bytesOf("newer"), why)) << why;
    EXPECT_EQ(textOf(target), "newer");
}

TEST(SafeFiles, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
    TempWritableDir dir;
    const std::string target = dir.file("record");
    putText(target, "old");
    struct Case {
        const char* name;
        std::string path;
        // ".tmp" puts the folder at the temporary name, an empty string puts it at the path
        // itself, and null makes none.
        const char* setUp;  // a folder made at this path first
    };
    // 300 characters exceed the 255 bytes that common file systems allow for one name.
    const std::string overlong = dir.file(std::string(300, 'n'));
    for (const Case& c : {Case{"folder at the temporary name", target, ".tmp"},
                          Case{"folder at the file's own name", dir.file("folder"), ""},
                          Case{"name too long", overlong, nullptr}}) {
        SCOPED_TRACE(c.name);
        if (c.setUp) fs::create_directory(c.path + c.setUp);
        std::string why;
        EXPECT_FALSE(writeFileAtomically(c.path, bytesOf("new"), why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(textOf(target), "old");
        // Checked only for the folder at the file's own name. In the first case the ".tmp" entry
        // is the folder the test made, and in the last the name is too long to look up.
        EXPECT_TRUE(!c.setUp || *c.setUp != '\0' || !fs::exists(c.path + ".tmp")) << "a temporary file was left";
    }
}
