// Snapshots: the file-name pattern, the two encodings, and the files written and read back.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/scratch_directory.h"
#include "platform/monitors/png_encode.h"
#include "platform/monitors/snapshot_encode.h"
#include "platform/monitors/snapshot_pattern.h"
#include "platform/monitors/snapshot_writer.h"
#include "support/child_process.h"
#include "support/image_files.h"
#include "support/pictures.h"

using namespace test_support;
using tooling::scratch_directory;

namespace {

using platform::snapshot_format;

struct good_pattern {
    std::string text;
    std::string first, twelfth;
    snapshot_format format;
};

// Names are asked for by number, 1 and 12, so that padding shows at two lengths: %3u gives two
// spaces and then one. The format follows the ending in either case of letters, and a .png in a
// directory's name has no say.
TEST(SnapshotPattern, NumbersTheFilesThroughItsConversion) {
    for (const auto& g :
         {good_pattern{"out/frame-%04d.png", "out/frame-0001.png", "out/frame-0012.png",
                       snapshot_format::png},
          good_pattern{"f%d.PBM", "f1.PBM", "f12.PBM", snapshot_format::pbm},
          good_pattern{"100%%-%3u.pbm", "100%-  1.pbm", "100%- 12.pbm", snapshot_format::pbm},
          good_pattern{"%-3i.png", "1  .png", "12 .png", snapshot_format::png},
          good_pattern{"a.png/%.3d.pbm", "a.png/001.pbm", "a.png/012.pbm", snapshot_format::pbm}}) {
        const auto parsed = platform::parse_snapshot_pattern(g.text);
        ASSERT_TRUE(parsed.pattern) << g.text << ": " << parsed.error;
        EXPECT_EQ(parsed.pattern->name_for(1), g.first);
        EXPECT_EQ(parsed.pattern->name_for(12), g.twelfth);
        EXPECT_EQ(parsed.pattern->format, g.format) << g.text;
    }
}

// A huge width made a name of gigabytes, or an uncaught length_error.
TEST(SnapshotPattern, RefusesWidthsAndPrecisionsOverALimit) {
    // The first width is one more than a 32-bit int holds and the second is the largest that fits,
    // so neither overflow nor a huge request may slip past the limit. In %033d the leading zero is
    // a flag and the width is 33.
    for (const std::string text : {"f%2147483648d.png", "f%2147483647d.pbm", "f%99999999d.png", "f%.33d.png",
                                   "f%033d.png", "f%1.40d.png"}) {
        const auto parsed = platform::parse_snapshot_pattern(text);
        EXPECT_FALSE(parsed.pattern) << text;
        EXPECT_EQ(parsed.error, "DVIPEEK_SNAPSHOT=" + text + ": takes a width and precision of at most 32");
    }
    // The limit itself is allowed, for the width and the precision at once.
    for (const std::string text : {"f%32d.png", "f%-32.32d.png", "f%04d.pbm"}) {
        EXPECT_TRUE(platform::parse_snapshot_pattern(text).pattern) << text;
    }
}

TEST(SnapshotPattern, RefusesWhatItCannotUseAndSaysWhy) {
    struct bad_pattern {
        std::string text, complaint;
    };
    // A length modifier as in %ld is refused too, and so is a conversion cut off by the end of the
    // text. In f-%5.png the point starts a precision, which leaves p as the conversion letter.
    for (const auto& b : {bad_pattern{"frame.png", "needs an integer conversion"},
                          bad_pattern{"f-%d-%d.png", "exactly one integer conversion"},
                          bad_pattern{"f-%s.png", "exactly one integer conversion"},
                          bad_pattern{"f-%ld.png", "exactly one integer conversion"},
                          bad_pattern{"f-%5.png", "exactly one integer conversion"},
                          bad_pattern{"f-%", "exactly one integer conversion"},
                          bad_pattern{"f-%d.gif", "must end in .pbm or .png"},
                          bad_pattern{"f.png%d", "must end in .pbm or .png"}}) {
        const auto parsed = platform::parse_snapshot_pattern(b.text);
        EXPECT_FALSE(parsed.pattern) << b.text;
        EXPECT_NE(parsed.error.find("DVIPEEK_SNAPSHOT=" + b.text + ": "), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find(b.complaint), std::string::npos) << parsed.error;
    }
}

// Ten pixels wide, so each row takes two bytes with six bits of padding; the lit pixel at the end
// of the last row sits right beside that padding.
const platform::picture small_f = picture_of({
    "##########",
    "#.........",
    "######...#",
});

TEST(SnapshotEncode, PbmIsBlackForDarkPixelsWithZeroPadding) {
    const std::string header = "P4\n10 3\n";
    std::vector<std::uint8_t> expected(header.begin(), header.end());
    // Two bytes a row. The last row has the bits FC 40; inverted they are 03 BF, and with the six
    // padding bits cleared, 03 80.
    for (const std::uint8_t b : {0x00, 0x00, 0x7F, 0xC0, 0x03, 0x80}) expected.push_back(b);
    EXPECT_EQ(platform::encode_pbm(small_f), expected);
}

TEST(SnapshotEncode, BothFormatsReadBackAsThePicture) {
    const auto full = screen_with_f();
    // One picture has padded rows and the other, at 720 pixels, fills its bytes exactly. A reader
    // that refuses the file returns nothing, which compares unequal to the picture and fails the
    // test as well.
    for (const auto& shown : {small_f, full}) {
        EXPECT_EQ(read_pbm(platform::encode_pbm(shown)), shown);
        EXPECT_EQ(read_grey_png(platform::encode_png(shown)), shown);
    }
}

// The pattern must be a valid one, since the parsed result is used without a check.
platform::snapshot_writer writer_for(const std::string& pattern) {
    return platform::snapshot_writer(*platform::parse_snapshot_pattern(pattern).pattern);
}

TEST(SnapshotWriter, WritesNumberedFilesFromOne) {
    const scratch_directory dir;
    for (const std::string extension : {".pbm", ".png"}) {
        // Each extension gets its own writer, and each writer counts from 1 again.
        auto writer = writer_for(dir.path().string() + "/shot-%02d" + extension);
        const auto first = screen_with_f();
        // Of another size than the first, so that nothing of the earlier picture's dimensions may
        // carry over to the second file.
        const auto second = picture_of({"#.", ".#"});
        EXPECT_EQ(writer.write(first), "");
        EXPECT_EQ(writer.write(second), "");
        // Both readers have the same signature, so one pointer serves for either format.
        const auto read = extension == ".pbm" ? read_pbm : read_grey_png;
        EXPECT_EQ(read(file_bytes(dir.path().string() + "/shot-01" + extension)), first) << extension;
        EXPECT_EQ(read(file_bytes(dir.path().string() + "/shot-02" + extension)), second) << extension;
        EXPECT_FALSE(std::filesystem::exists(dir.path().string() + "/shot-03" + extension));
    }
}

TEST(SnapshotWriter, FileThatCannotBeWrittenIsReported) {
    const scratch_directory dir;
    // The writer is made without complaint although the directory does not exist; the error comes
    // from the write and names the numbered file, not the pattern.
    auto writer = writer_for(dir.path().string() + "/missing/shot-%d.pbm");
    EXPECT_EQ(writer.write(small_f), "cannot write snapshot " + dir.path().string() +
                                         "/missing/shot-1.pbm: No such file or directory");
}

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted to be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A link planted where a snapshot goes, by someone who can write in the directory.
TEST(SnapshotWriter, ALinkAtTheNameIsReplacedByTheSnapshotAndItsTargetLeftAlone) {
    const scratch_directory scratch;
    const std::string dir = scratch.path().string();
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // the writer runs.
    std::ofstream(dir + "/target") << "kept";
    std::filesystem::create_symlink(dir + "/target", dir + "/shot-1.pbm");
    auto writer = writer_for(dir + "/shot-%d.pbm");
    // The check comes first, as it too could follow the link and spoil the target; the contents
    // are compared after both calls.
    EXPECT_EQ(writer.check_first_file(), "");
    EXPECT_EQ(writer.write(small_f), "");
    EXPECT_EQ(file_bytes(dir + "/target"), (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
    struct stat written {};
    // Unlike stat, lstat does not follow a link, so a regular file here means that the link itself
    // is gone.
    ASSERT_EQ(lstat((dir + "/shot-1.pbm").c_str(), &written), 0);
    EXPECT_TRUE(S_ISREG(written.st_mode));
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // expected mode is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask);  // as the umask says
    EXPECT_EQ(read_pbm(file_bytes(dir + "/shot-1.pbm")), small_f);
    // The full list also shows that no temporary file stays behind.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"shot-1.pbm", "target"}));
}

// A disk that fills up, made by a file size limit in a child process: the snapshot of an
// earlier run stays whole, nothing half-written is left, and the message is the usual one.
TEST(SnapshotWriter, AFailedWriteLeavesTheEarlierFileWholeAndNoPartOfTheNewOne) {
    const scratch_directory scratch;
    const std::string dir = scratch.path().string();
    std::ofstream(dir + "/shot-1.pbm") << "an earlier run's";
    // A child takes the limit because a lowered hard limit cannot normally be raised again and
    // would hold for the tests that follow.
    auto child = start_on_pipes("", [&] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        // The picture needs 90 * 348 = 31320 bytes besides the header, far more than 100, so the
        // write has to fail partway. The limit concerns files and not pipes, so the message still
        // gets out.
        const rlimit small = {100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        auto writer = writer_for(dir + "/shot-%d.pbm");
        const std::string error = writer.write(screen_with_f());
        std::fputs(error.c_str(), stdout);
        // _Exit does not flush the streams, so without this the message would be lost in the
        // buffer.
        std::fflush(stdout);
        std::_Exit(0);
    });
    // The output is read to its end before the wait, so that a full pipe cannot keep the child
    // from exiting.
    EXPECT_EQ(read_to_end(child.output), "cannot write snapshot " + dir + "/shot-1.pbm: File too large");
    EXPECT_EQ(wait_for_exit(child), 0);
    const std::string earlier = "an earlier run's";
    EXPECT_EQ(file_bytes(dir + "/shot-1.pbm"), std::vector<std::uint8_t>(earlier.begin(), earlier.end()));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"shot-1.pbm"}));
}

// The check has to find out whether the first file can be written without leaving a trace: a
// missing file is still missing afterwards, and an existing one keeps its contents.
TEST(SnapshotWriter, FirstFileIsTriedAndLeftAsItWas) {
    const scratch_directory dir;
    EXPECT_EQ(writer_for(dir.path().string() + "/new-%d.png").check_first_file(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path().string() + "/new-1.png"));

    std::ofstream(dir.path().string() + "/old-1.pbm") << "kept";
    EXPECT_EQ(writer_for(dir.path().string() + "/old-%d.pbm").check_first_file(), "");
    EXPECT_EQ(file_bytes(dir.path().string() + "/old-1.pbm"),
              (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
}

TEST(SnapshotWriter, FirstFileThatCannotBeWrittenIsReportedBeforeAnyPicture) {
    const scratch_directory dir;
    // A directory under the first file's own name, which no snapshot can replace.
    std::filesystem::create_directory(dir.path().string() + "/taken-1.png");
    struct unwritable {
        std::string pattern, name, reason;
    };
    // Both reasons are the system's own error texts, and the check reports them in the same form
    // as a failed write.
    for (const auto& u :
         {unwritable{"/missing/shot-%d.pbm", "/missing/shot-1.pbm", "No such file or directory"},
          unwritable{"/taken-%d.png", "/taken-1.png", "Is a directory"}}) {
        EXPECT_EQ(writer_for(dir.path().string() + u.pattern).check_first_file(),
                  "cannot write snapshot " + dir.path().string() + u.name + ": " + u.reason);
    }
}

}  // namespace
