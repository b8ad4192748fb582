// The settings file under faults: things that are no regular file, read-only files, links,
// a full disk, a file size limit, and writers killed in the middle of a write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "platform/profile.h"
#include "scratch_folder.h"

namespace numora {
namespace {

constexpr uid_t kNobody = 65534;

Text textOf(const std::string& path) {
    return Text(path.begin(), path.end());  // ASCII temporary paths
}

bool write(const std::string& file, const Text& value) {
    return writeProfileString(textOf(file), u"Form", u"Note", value);
}

std::string noteFile(std::size_t length, char letter) {
    return "[Form]\nNote=" + std::string(length, letter) + "\n";
}

const std::string kShortNote = "[Form]\nNote=short\n";

// Root may write any file and make files in any folder: where the tests run as root, the
// writes that must meet a refusal run as the user nobody.
class AsUser {
public:
    AsUser() {
        if (root_) {
            EXPECT_EQ(::setegid(kNobody), 0);
            EXPECT_EQ(::seteuid(kNobody), 0);
        }
    }
    ~AsUser() {
        if (root_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    // Gives the item to the user the writes run as.
    static void own(const std::string& path) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
        }
    }
    // Makes the folder refuse new files to that user: root's own folder, or one without
    // write permission.
    static void refuseNewFiles(const std::string& folder) {
        ASSERT_EQ(::chmod(folder.c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
    }

private:
    bool root_ = ::geteuid() == 0;
};

std::vector<std::string> allIn(const std::string& folder) {
    return listing(folder);
}

// The folder's names with the kind of each item; unlike listing(), it opens nothing (a FIFO
// would hold it).
std::vector<std::string> kindsIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        out.push_back(entry.path().filename().string() + " " +
                      std::to_string(static_cast<int>(entry.symlink_status().type())));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The call must come back at once; a FIFO that holds it is opened from the other end to
// let it go, and the test fails.
template <class Call>
auto withoutBlocking(const std::string& fifo, Call call) {
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on " << fifo;
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ::close(fd);
    }
    return result.get();
}

TEST(SettingsFaults, WhatIsNoRegularFileIsReadAsNoneAndNeverWritten) {
    ScratchFolder folder;
    const std::string root = folder.path();
    ASSERT_EQ(::mkfifo((root + "/fifo.ini").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (root + "/socket.ini").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    createItems(root, {"folder.ini/", "null.ini->/dev/null", "zero.ini->/dev/zero",
                       "to-fifo.ini->fifo.ini"});
    const std::vector<std::string> before = kindsIn(root);
    for (const char* name :
         {"fifo.ini", "socket.ini", "folder.ini", "null.ini", "zero.ini", "to-fifo.ini"}) {
        SCOPED_TRACE(name);
        const std::string file = root + "/" + name;
        EXPECT_EQ(withoutBlocking(root + "/fifo.ini",
                                  [&] { return readProfileString(textOf(file), u"Form", u"Top"); }),
                  u"");
        EXPECT_FALSE(withoutBlocking(root + "/fifo.ini", [&] { return write(file, u"1"); }));
    }
    ::close(sock);
    EXPECT_EQ(kindsIn(root), before);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SettingsFaults, AFileTheUserMayNotWriteIsNotWritten) {
    ScratchFolder folder;
    const std::string file = folder.path() + "/taro.ini";
    writeWholeFile(file, "[Form]\nNote=old\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    AsUser::own(folder.path());
    AsUser::own(file);
    bool written = true;
    {
        AsUser user;
        written = write(file, u"new");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(allIn(folder.path()), std::vector<std::string>{"taro.ini=[Form]\nNote=old\n"});
}

// A link is followed to its file, which is written beside itself; the links stay.
TEST(SettingsFaults, ALinkIsWrittenThroughToItsFile) {
    ScratchFolder folder;
    const std::string root = folder.path();
    createItems(root, {"real/", "real/settings.ini", "taro.ini->real/settings.ini",
                       "hanako.ini->taro.ini", "dangling.ini->real/new.ini", "loop.ini->loop.ini"});
    writeWholeFile(root + "/real/settings.ini", "[Form]\nNote=old\n");
    ASSERT_EQ(::chmod((root + "/real/settings.ini").c_str(), 0640), 0);
    const std::string absolute = root + "/absolute.ini";
    ASSERT_EQ(::symlink((root + "/real/settings.ini").c_str(), absolute.c_str()), 0);

    ASSERT_TRUE(write(root + "/taro.ini", u"1"));
    EXPECT_EQ(readProfileString(textOf(root + "/hanako.ini"), u"Form", u"Note"), u"1");
    ASSERT_TRUE(write(root + "/hanako.ini", u"2"));
    ASSERT_TRUE(write(absolute, u"3"));
    ASSERT_TRUE(write(root + "/dangling.ini", u"4"));
    EXPECT_FALSE(write(root + "/loop.ini", u"5"));

    EXPECT_EQ(allIn(root), (std::vector<std::string>{
                               "absolute.ini->" + root + "/real/settings.ini",
                               "dangling.ini->real/new.ini",
                               "hanako.ini->taro.ini",
                               "loop.ini->loop.ini",
                               "real/",
                               "real/new.ini=[Form]\nNote=4\n",
                               "real/settings.ini=[Form]\nNote=3\n",
                               "taro.ini->real/settings.ini",
                           }));
    struct stat st {};
    ASSERT_EQ(::stat((root + "/real/settings.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Hidden files of this program's own pattern that no living writer holds are removed by the
// next write; a writer's file that is still held, and every other name, stay.
TEST(SettingsFaults, AWriteRemovesOnlyOurOwnStaleHiddenFiles) {
    ScratchFolder folder;
    const std::string root = folder.path();
    createItems(root, {".taro.ini.numora-a1B2c3", ".taro.ini.numora-zzzzzz/",
                       ".taro.ini.numora-held00", ".taro.ini.numora-abc12", ".taro.ini.backup",
                       ".taro.ini.abcdef", ".hanako.ini.numora-a1B2c3", "taro.ini.numora-a1B2c3",
                       ".taro.ini.numora-l1nk00->taro.ini"});
    const int held = ::open((root + "/.taro.ini.numora-held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock belongs to the open file, not to the process: a second open of the same file
    // in this process does not get it, as another writer would not.
    ASSERT_TRUE(write(root + "/taro.ini", u"1"));
    ::close(held);
    std::vector<std::string> expected;
    for (const char* kept :
         {".hanako.ini.numora-a1B2c3", ".taro.ini.abcdef", ".taro.ini.backup",
          ".taro.ini.numora-abc12", ".taro.ini.numora-held00", "taro.ini.numora-a1B2c3"}) {
        expected.push_back(kept + ("=" + std::string(kept)));
    }
    expected.insert(expected.end(), {".taro.ini.numora-l1nk00->taro.ini",
                                     ".taro.ini.numora-zzzzzz/", "taro.ini=[Form]\nNote=1\n"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(allIn(root), expected);
}

// A file size limit lets the write in place go only part of the way: the old bytes come
// back.
TEST(SettingsFaults, AWriteInPlaceCutShortPutsTheOldBytesBack) {
    ScratchFolder folder;
    const std::string file = folder.path() + "/taro.ini";
    const std::string old = noteFile(4000, 'o');  // 4,013 bytes
    writeWholeFile(file, old);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    AsUser::own(file);
    AsUser::refuseNewFiles(folder.path());
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{4096, limit.rlim_max};
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = true;
    {
        AsUser user;
        written = write(file, Text(4200, u'n'));
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, previous);
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_FALSE(written);
    EXPECT_EQ(allIn(folder.path()), std::vector<std::string>{"taro.ini=" + old});
}

// A tmpfs of 64 KiB, filled to the last byte.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "mounting a tmpfs needs root";
        }
        ASSERT_EQ(::chmod(work_.path().c_str(), 0755), 0);
        disk_ = work_.path() + "/disk";
        ASSERT_EQ(::mkdir(disk_.c_str(), 0755), 0);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) {
            EXPECT_EQ(::umount2(disk_.c_str(), MNT_DETACH), 0);
        }
    }

    void fill() const {
        const int fd = ::open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'f');
        for (std::size_t size = chunk.size(); size > 0; size /= 2) {
            while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }

    ScratchFolder work_;
    std::string disk_;
    bool mounted_ = false;
};

TEST_F(SmallDisk, AFullDiskLeavesTheOldBytes) {
    const std::string old = noteFile(4000, 'o');  // 4,013 bytes: one page, no room to grow
    for (const char* name : {"beside", "in-place"}) {
        const std::string folder = disk_ + "/" + name;
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        writeWholeFile(folder + "/taro.ini", old);
    }
    AsUser::own(disk_ + "/in-place/taro.ini");
    fill();

    EXPECT_FALSE(write(disk_ + "/beside/taro.ini", Text(4200, u'n')));
    EXPECT_EQ(allIn(disk_ + "/beside"), std::vector<std::string>{"taro.ini=" + old});

    bool longer = true;
    bool shorter = false;
    {
        AsUser user;
        longer = write(disk_ + "/in-place/taro.ini", Text(4200, u'n'));
        EXPECT_EQ(readWholeFile(disk_ + "/in-place/taro.ini"), old);
        // A shorter text needs no new room, so it is written.
        shorter = write(disk_ + "/in-place/taro.ini", u"short");
    }
    EXPECT_FALSE(longer);
    EXPECT_TRUE(shorter);
    EXPECT_EQ(allIn(disk_ + "/in-place"), std::vector<std::string>{"taro.ini=" + kShortNote});
}

// Kills a writer process (settings_writer) thirty times at random moments of its writes.
struct KillTally {
    int torn = 0;    // neither the old nor the new text
    int padded = 0;  // either text followed by spaces only (reads the same)
};

// `now` is `text`, or `text` followed by spaces only.
bool isTextWithSpaces(const std::string& now, const std::string& text) {
    return now.starts_with(text) && now.find_first_not_of(' ', text.size()) == std::string::npos;
}

KillTally killWriters(const std::string& file, std::size_t longLength, const QStringList& user) {
    const std::string longText = noteFile(longLength, 'L');
    const std::string shortText = kShortNote;
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> pause(0, 20000);
    KillTally tally;
    for (int kill = 0; kill < 30; ++kill) {
        QProcess writer;
        writer.start(NUMORA_SETTINGS_WRITER,
                     QStringList{QString::fromStdString(file), QString::number(longLength)} + user);
        if (!writer.waitForReadyRead(10000)) {
            ADD_FAILURE() << "the writer did not start: "
                          << writer.readAllStandardError().toStdString();
            return tally;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished();
        // The spaces a kill leaves after the shorter text stay through the writes after it (a
        // last line of blanks is kept, as it may be the user's).
        const std::string now = readWholeFile(file);
        if (isTextWithSpaces(now, shortText) || isTextWithSpaces(now, longText)) {
            tally.padded += now != shortText && now != longText;
        } else {
            ++tally.torn;
        }
    }
    return tally;
}

TEST(SettingsFaults, AKilledWriterLeavesTheOldOrTheNewTextAndNoStrayFiles) {
    ScratchFolder folder;
    const std::string file = folder.path() + "/taro.ini";
    writeWholeFile(file, noteFile(3000, 'L'));
    const KillTally tally = killWriters(file, 3000, {});
    EXPECT_EQ(tally.torn, 0);
    EXPECT_EQ(tally.padded, 0);
    // Each write removes the hidden files of the writers killed before it; the last one's
    // goes with the next write.
    EXPECT_LE(allIn(folder.path()).size(), 2u);
    ASSERT_TRUE(write(file, u"short"));
    EXPECT_EQ(allIn(folder.path()), std::vector<std::string>{"taro.ini=" + kShortNote});
    RecordProperty("torn", tally.torn);
}

TEST(SettingsFaults, AWriterKilledWhileWritingInPlaceLeavesTheOldOrTheNewText) {
    ScratchFolder folder;
    const std::string file = folder.path() + "/taro.ini";
    writeWholeFile(file, noteFile(3000, 'L'));
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    AsUser::own(file);
    AsUser::refuseNewFiles(folder.path());
    const KillTally tally = killWriters(
        file, 3000, ::geteuid() == 0 ? QStringList{QString::number(kNobody)} : QStringList{});
    EXPECT_EQ(tally.torn, 0);
    // Spaces that a kill left after the shorter text stay through the next write, which keeps
    // every line; they read as nothing.
    bool written = false;
    {
        AsUser user;
        written = write(file, u"short");
    }
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_TRUE(written);
    const std::vector<std::string> left = allIn(folder.path());
    ASSERT_EQ(left.size(), 1u);
    const std::string expected = "taro.ini=" + kShortNote;
    EXPECT_TRUE(isTextWithSpaces(left[0], expected)) << left[0].substr(0, 80);
    EXPECT_EQ(readProfileString(textOf(file), u"Form", u"Note"), u"short");
    RecordProperty("torn", tally.torn);
    RecordProperty("padded", tally.padded);
    std::printf("30 kills in place: %d torn, %d with the new text and spaces after it\n",
                tally.torn, tally.padded);
}

}  // namespace
}  // namespace numora
