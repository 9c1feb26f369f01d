/*
 * Checks how DOS file names become host paths, which of them belong to the TeX drive and which
 * font they name, and how streams read host files and memory. The name tests hand in a lookup
 * function in place of the environment, so the process's own settings play no part. A drive with a
 * setting leads to a host path, while drive d without one is left to the TeX drive, which accepts
 * a narrow form of name. The stream tests follow the position through reads and seeks, past both
 * ends as well.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/scratch_directory.h"
#include "platform/files/dos_names.h"
#include "platform/files/tex_drive.h"
#include "platform/stream.h"
#include "support/environment_table.h"

namespace {

TEST(DosNames, SeparatorsAndDrives) {
    const std::map<std::string, std::string> env = {{"DVIPEEK_DRIVE_D", "/srv/tex"},
                                                    {"DVIPEEK_DRIVE_E", "/e/"}};
    const auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = env.find(name);
        if (found == env.end()) return std::nullopt;
        return found->second;
    };
    // Drive letters match in either case, and one slash joins the setting to the rest, whether the
    // setting ends in one (/e/) or not (/srv/tex). Names without a drive only have their
    // backslashes turned.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"d:\\tex\\fonts\\pk\\240\\cmr10.pk", "/srv/tex/tex/fonts/pk/240/cmr10.pk"},
        {"D:fonts\\240\\cmr10.pk", "/srv/tex/fonts/240/cmr10.pk"},
        {"e:\\a.pk", "/e/a.pk"},
        {"c:\\x\\y.dvi", std::nullopt},  // a drive no setting maps: not there, not ./c:/x
        {"d:", "/srv/tex/"},
        {"fonts/240\\cmr10.pk", "fonts/240/cmr10.pk"},
        {"doc.dvi", "doc.dvi"},
    };
    for (const auto& [dos, host] : rows) EXPECT_EQ(platform::host_path_for(dos, lookup), host);
    // A NUL would end the host's C string early, naming another file: it names none.
    for (const std::string& name : {std::string("cmr10.pk\0x", 10), std::string("d:\\pk\0\\x.pk", 11)})
        EXPECT_EQ(platform::host_path_for(name, lookup), std::nullopt) << name.substr(0, 5);
}

using test_support::lookup_in;

// An empty setting counts as none, so d: stays with the TeX drive. Once a directory is set, the
// same names are no longer the TeX drive's.
TEST(TexDriveNames, IsDriveDWhileNoSettingMapsIt) {
    for (const std::string name : {"d:\\tex\\fonts\\pk\\240\\cmr10.pk", "D:240\\cmr10.pk", "d:"}) {
        EXPECT_TRUE(platform::on_tex_drive(name, lookup_in({}))) << name;
        EXPECT_TRUE(platform::on_tex_drive(name, lookup_in({{"DVIPEEK_DRIVE_D", ""}}))) << name;
        EXPECT_FALSE(platform::on_tex_drive(name, lookup_in({{"DVIPEEK_DRIVE_D", "/srv/tex"}}))) << name;
    }
    for (const std::string name : {"c:\\tex\\240\\cmr10.pk", "tex/240/cmr10.pk", "240\\cmr10.pk"}) {
        EXPECT_FALSE(platform::on_tex_drive(name, lookup_in({}))) << name;
    }
}

// The last two parts decide: a directory that is wholly a number from 1 to 65535 without a leading
// zero, then a file name ending in .pk. The directories before them are free, so /own/dir/288
// serves as well.
TEST(TexDriveNames, ServesTheFormDirectoryDpiNamePkOnly) {
    using font = platform::tex_font;
    const std::pair<const char*, std::optional<font>> rows[] = {
        {"d:\\tex\\fonts\\pk\\240\\cmr10.pk", font{"cmr10", 240}},
        {"d:/own/dir/288/ec-lmr10.pk", font{"ec-lmr10", 288}},
        {"d:120\\cmr10.pk", font{"cmr10", 120}},  // the number right after the drive
        {"d:\\pk\\65535\\x.pk", font{"x", 65535}},
        {"d:\\tex\\fonts\\pk240\\cmr10.pk", std::nullopt},  // FONTDIR without its separator
        {"d:\\pk\\-238\\cmr10.pk", std::nullopt},           // no such resolution
        {"d:\\pk\\0\\cmr10.pk", std::nullopt},
        {"d:\\pk\\0240\\cmr10.pk", std::nullopt},
        {"d:\\pk\\65536\\cmr10.pk", std::nullopt},
        {"d:\\pk\\240\\cmr10.tfm", std::nullopt},
        {"d:\\pk\\240\\.pk", std::nullopt},
        {"d:\\pk\\240\\-x.pk", std::nullopt},  // an option to mktexpk
        {"d:\\pk\\240\\a b.pk", std::nullopt},
        {"d:\\pk\\240\\a\x1b.pk", std::nullopt},
        {"d:\\pk\\240\\c:x.pk", std::nullopt},
        {"d:\\pk\\240\\$HOME.pk", std::nullopt},  // kpathsea would expand it
        {"d:\\pk\\240\\~x.pk", std::nullopt},
        {"d:\\cmr10.pk", std::nullopt},
        {"d:cmr10.pk", std::nullopt},
        {"d:\\tex\\readme.txt", std::nullopt},
    };
    for (const auto& [dos, expected] : rows) EXPECT_EQ(platform::tex_font_named(dos), expected) << dos;
}

class HostFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(path_, std::ios::binary)
            .write(content_.data(), static_cast<std::streamsize>(content_.size()));
    }
    // Declared before path_, which is built from it.
    const tooling::scratch_directory dir_;
    const std::filesystem::path path_ = dir_.path() / "file";
    std::string content_ = std::string(40000, 'a') + "XYZ";
};

// seek_cur must count from the byte the caller has reached, not from where a refill has read to:
// after X the position is 40001, one step skips Y, and Z leaves it at 40003. Further reads give -1
// without moving it.
TEST_F(HostFile, ReadsSeeksAndTellsAcrossBufferRefills) {
    auto s = platform::open_host_file(path_.string());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get(), 'a');
    EXPECT_EQ(s->tell(), 1);
    s->seek_end(-3);
    EXPECT_EQ(s->tell(), 40000);
    EXPECT_EQ(s->get(), 'X');
    s->seek_cur(1);
    EXPECT_EQ(s->get(), 'Z');
    EXPECT_EQ(s->get(), -1);
    EXPECT_EQ(s->get(), -1);
    EXPECT_EQ(s->tell(), 40003);
    s->seek_set(-2);  // before the start: end of file, as the postamble scan relies on
    EXPECT_EQ(s->get(), -1);
    // A seek to a valid place must clear the end of file left by the bad one.
    s->seek_set(20000);
    EXPECT_EQ(s->get(), 'a');
}

TEST(Streams, MissingFilesAndDirectoriesDoNotOpen) {
    EXPECT_EQ(platform::open_host_file("/nonexistent/dvipeek"), nullptr);
    EXPECT_EQ(platform::open_host_file("/tmp"), nullptr);
}

// A FIFO nobody writes to would hold a blocking open for ever; the test's alarm ends a
// hang as a failure.
TEST(Streams, FifosAndDevicesDoNotOpenAndDoNotBlock) {
    const tooling::scratch_directory dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The body runs in a child process, so SIGALRM would kill only that child, which then fails to
    // exit with 0.
    EXPECT_EXIT(
        {
            ::alarm(10);
            const bool refused = platform::open_host_file(fifo.string()) == nullptr &&
                                 platform::open_host_file("/dev/null") == nullptr;
            std::_Exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Streams, MemoryStreamSeeks) {
    auto s = platform::memory_stream({1, 2, 3});
    s->seek_end(-1);
    EXPECT_EQ(s->get(), 3);
    EXPECT_EQ(s->get(), -1);
    s->seek_set(0);
    EXPECT_EQ(s->get(), 1);
    // Seeking past the end is allowed: reads give -1, and tell keeps 10 rather than drawing back
    // to the length of 3.
    s->seek_set(10);
    EXPECT_EQ(s->get(), -1);
    EXPECT_EQ(s->tell(), 10);
}

}  // namespace
