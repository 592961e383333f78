// The one safe way to read a file: regular files up to a limit, everything else refused at once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Watchdog.h"
#include "engine/platform/SafeFile.h"

namespace safe_file_test {

namespace fs = std::filesystem;
using engine::FileProblem;
using engine::ReadRegularFile;

namespace {

// Gives each test its own scratch directory plus helpers that fill it. Reads that could block go
// through ReadInChild, while reads that can't are made directly in the test process.
class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep test processes running at the same time
        // out of each other's files.
        dir = fs::temp_directory_path() / ("tobbi-safefile-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids get reused, so an earlier run that died before TearDown may have left a
        // directory of this name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // cleanup can't fail a test.
        fs::remove_all(dir, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path Fifo(const std::string& name) {
        const fs::path p = dir / name;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno);
        return p;
    }
    // The problem code and error text of a read made in a child process, or "hung".
    std::string ReadInChild(const fs::path& p, size_t limit) {
        // The result comes back as one string, problem|byte count|error, so a single comparison
        // checks all three. An empty optional becomes "hung", which matches no expected text.
        const auto out = InChildWithin(5, [&] {
            const engine::FileRead r = ReadRegularFile(p, limit);
            return std::to_string(static_cast<int>(r.problem)) + "|" + std::to_string(r.bytes.size()) + "|" + r.error;
        });
        return out ? *out : "hung";
    }
    fs::path dir;
};

// Formats the code just as ReadInChild does, so expected strings can be built from the enum.
std::string Code(FileProblem p) { return std::to_string(static_cast<int>(p)); }

}  // namespace

TEST_F(SafeFileTest, RegularFilesAreReadWholeUpToTheLimit) {
    // The explicit length of 5 keeps the bytes after the embedded null; without it the string
    // would end at "a".
    const std::string binary("a\0b\xff\n", 5);
    const std::string atLimit(1000, 'x');
    fs::create_symlink(Write("target.txt", "through a link"), dir / "link.txt");
    const struct {
        const char* what;
        fs::path path;
        std::string expected;
    } cases[] = {
        {"empty", Write("empty", ""), ""},
        {"binary bytes", Write("binary", binary), binary},
        {"exactly the limit", Write("full", atLimit), atLimit},
        {"link to a regular file", dir / "link.txt", "through a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is 1000, the size of the largest case, which shows that the limit itself is
        // still allowed.
        const engine::FileRead r = ReadRegularFile(c.path, atLimit.size());
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.bytes, c.expected);
        EXPECT_EQ(r.data().size(), c.expected.size());
    }
}

TEST_F(SafeFileTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    fs::create_directories(dir / "folder");
    // Nothing opens the write end, so an ordinary blocking open for reading would wait forever.
    const fs::path fifo = Fifo("pipe");
    fs::create_symlink(fifo, dir / "link-to-pipe");
    // The only device touched: nothing is read from it.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    const fs::path socketPath = dir / "sock";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less, because strcpy also writes the terminating null. The assertion ends the test
    // before an overlong path could overrun sun_path.
    ASSERT_LT(socketPath.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the directory; no listen or connection is
    // needed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);

    // The "under a file" case uses a regular file as a parent directory, a different system error
    // from a plain missing name, yet it must be reported as Missing too.
    const struct {
        const char* what;
        fs::path path;
        FileProblem problem;
        const char* says;
    } cases[] = {
        {"folder", dir / "folder", FileProblem::NotRegular, "is a folder, not a regular file"},
        {"named pipe without a writer", fifo, FileProblem::NotRegular, "is a named pipe, not a regular file"},
        {"link to a named pipe", dir / "link-to-pipe", FileProblem::NotRegular, "is a named pipe, not a regular file"},
        {"link to /dev/zero", dir / "zero", FileProblem::NotRegular, "is a character device, not a regular file"},
        {"socket", socketPath, FileProblem::NotRegular, "is a socket, not a regular file"},
        {"missing", dir / "missing", FileProblem::Missing, "does not exist"},
        {"dangling link", dir / "dangling", FileProblem::Missing, "does not exist"},
        {"under a file", Write("plain", "x") / "child", FileProblem::Missing, "does not exist"},
        {"no name", fs::path(), FileProblem::Missing, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The "|0|" in the middle requires that a refused read hands back no bytes.
        EXPECT_EQ(ReadInChild(c.path, engine::kMaxConfigFileBytes), Code(c.problem) + "|0|" + c.says);
    }
    ::close(sock);
    // Being refused must leave the pipe in place, neither removed nor replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(SafeFileTest, FilesAboveTheLimitAreRefusedUnread) {
    // One byte over the limit, the counterpart of the 1000-byte file that is accepted at a limit
    // of 1000.
    const fs::path over = Write("over", std::string(1001, 'x'));
    EXPECT_EQ(ReadInChild(over, 1000), Code(FileProblem::TooLarge) + "|0|is 1001 bytes, more than the 1000 allowed");

    // Sixteen gigabytes that take no disk: reading them would take the memory instead.
    const fs::path huge = dir / "huge";
    { std::ofstream(huge, std::ios::binary).put('x'); }
    // 16 << 30 is 17179869184, too big for a 32-bit int, hence the uintmax_t. resize_file needs an
    // existing file, which the single byte written above provides.
    fs::resize_file(huge, std::uintmax_t{16} << 30);
    // The expected text also pins kMaxMediaFileBytes to 67108864, which is 64 * 1024 * 1024, so
    // changing the constant means changing this line.
    EXPECT_EQ(ReadInChild(huge, engine::kMaxMediaFileBytes),
              Code(FileProblem::TooLarge) + "|0|is 17179869184 bytes, more than the 67108864 allowed");
}

TEST_F(SafeFileTest, AFileLongerThanItsSizeSaysIsCutOffAtTheLimit) {
    // Kernel files report a size of 0 and still have text: the limit holds while reading.
    const engine::FileRead cut = ReadRegularFile("/proc/self/status", 64);
    EXPECT_EQ(cut.problem, FileProblem::TooLarge);
    EXPECT_EQ(cut.error, "grew past the 64 bytes allowed while being read");
    // The bytes read before the limit was passed must be dropped, so a caller can't mistake a
    // cut-off file for a whole one.
    EXPECT_TRUE(cut.bytes.empty());

    // The same file under a larger limit must succeed, so a reported size of 0 may not be taken to
    // mean an empty file.
    const engine::FileRead whole = ReadRegularFile("/proc/self/status", engine::kMaxConfigFileBytes);
    EXPECT_TRUE(whole.ok()) << whole.error;
    EXPECT_NE(whole.bytes.find("Name:"), std::string::npos);
}

TEST_F(SafeFileTest, AppendingCreatesAndExtendsOnlyRegularFiles) {
    const fs::path log = dir / "events.jsonl";
    // An empty string means success. The first call has to create the file and the second has to
    // add to it, as the combined read below confirms.
    EXPECT_EQ(engine::AppendToRegularFile(log, "one\n"), "");
    EXPECT_EQ(engine::AppendToRegularFile(log, "two\n"), "");
    EXPECT_EQ(ReadRegularFile(log, 100).bytes, "one\ntwo\n");

    const fs::path fifo = Fifo("pipe");
    fs::create_directories(dir / "folder");
    // Opening a pipe for writing can block while it has no reader, so both appends run in the
    // child and their messages return joined by "|".
    const auto out = InChildWithin(5, [&] {
        return engine::AppendToRegularFile(fifo, "x\n") + "|" + engine::AppendToRegularFile(dir / "folder", "x\n");
    });
    // Must be fatal, since the next line dereferences out.
    ASSERT_TRUE(out.has_value()) << "appending to a named pipe blocked";
    EXPECT_EQ(*out, "is a named pipe, not a regular file|is a folder, not a regular file");
}

}  // namespace safe_file_test
