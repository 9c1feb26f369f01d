// The watched document: a copy the program reads, taken again only once the file has been
// still for a moment and ends with TeX's whole trailer.
#include "platform/host/document_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// One more 223 at the end of a whole file leaves it whole, which the test with a growing file
// relies on.
constexpr std::uint8_t post_post = 249, id = 2, trailer = 223;

// A DVI file's last bytes: post_post, a pointer, the id and `fill` bytes 223.
bytes ending(std::size_t fill, std::uint8_t last_op = post_post, std::uint8_t file_id = id) {
    // Ten bytes come before the fill: last_op at index 4, the pointer at 5 to 8 and the id at 9,
    // so ending(4) is 14 bytes long. Tests use different fills to tell one version of the document
    // from another.
    bytes b = {247, 2, 0, 0, last_op, 0, 0, 0, 1, file_id};
    b.insert(b.end(), fill, trailer);
    return b;
}

TEST(WholeTrailer, FourOrMoreBytes223AfterTheIdAndPostPost) {
    struct row {
        const char* what;
        bytes file;
        bool whole;
    };
    const bytes whole = ending(4);
    const bytes too_short(whole.end() - 9, whole.end());  // the pointer, id and fill, no room for post_post
    for (const auto& r : {row{"four bytes 223", ending(4), true}, row{"seven", ending(7), true},
                          row{"three", ending(3), false}, row{"none", ending(0), false},
                          row{"no post_post before the pointer", ending(4, 140), false},
                          row{"another id", ending(4, post_post, 3), false},
                          row{"post_post too near the start", too_short, false}, row{"empty", {}, false},
                          row{"only 223", bytes(8, trailer), false}}) {
        EXPECT_EQ(platform::has_whole_trailer(r.file), r.whole) << r.what;
    }
}

// Each test has a scratch directory and a document of its own. The watch is given the time as an
// argument to changed, so tests move the clock by passing a later value and need not sleep.
class DocumentWatch : public ::testing::Test {
protected:
    // Writes the file in place, as TeX does, and gives its modification time.
    std::int64_t write(const bytes& b) {
        // The temporary stream is closed at the end of this statement, so the writer is done
        // before the time is read.
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return modified();
    }
    // Writes the file in place and keeps it open, as a writer not yet done does.
    std::ofstream writing(const bytes& b) {
        std::ofstream writer(path_, std::ios::binary | std::ios::trunc);
        writer.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        writer.flush();
        // The caller must keep the stream: dropping it closes the file, and the watch would then
        // see a finished writer.
        return writer;
    }
    std::int64_t modified() const {
        struct stat info {};
        ::stat(path_.c_str(), &info);
        return std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    }

    static bytes read_all(platform::stream& s) {
        bytes b;
        for (int c = s.get(); c >= 0; c = s.get()) b.push_back(static_cast<std::uint8_t>(c));
        return b;
    }

    const tooling::scratch_directory dir_;
    const std::string path_ = dir_.file("doc.dvi");
    static constexpr std::int64_t still = platform::document_watch::still_ns;
};

TEST_F(DocumentWatch, ServesItsCopyUntilTheFileIsWrittenToItsEnd) {
    // The half is cut inside the pointer after post_post, so no amount of waiting makes it
    // acceptable.
    const bytes first = ending(4), second = ending(5), half = bytes(second.begin(), second.begin() + 6);
    std::int64_t written = write(first);
    platform::document_watch watch;
    auto opened = watch.open(path_);
    ASSERT_TRUE(opened);
    EXPECT_EQ(read_all(*opened), first);
    EXPECT_FALSE(watch.changed(written + still)) << "the file has not changed";

    written = write(half);
    EXPECT_FALSE(watch.changed(written + still)) << "half written: no whole trailer";
    EXPECT_EQ(read_all(*watch.open(path_)), first) << "the copy stays as it was";

    written = write(second);
    EXPECT_TRUE(watch.changed(written)) << "closed by its writer: no need to wait";
    EXPECT_EQ(read_all(*watch.open(path_)), second);
    EXPECT_FALSE(watch.changed(written + 2 * still)) << "a change counts once";
}

TEST_F(DocumentWatch, AFileStillOpenForWritingIsReadOnceStillForAMoment) {
    write(ending(4));
    platform::document_watch watch;
    ASSERT_TRUE(watch.open(path_));
    const bytes whole = ending(5);
    // Held to the end of the test, since closing it would make the change count without the wait.
    const auto writer = writing(whole);
    const std::int64_t written = modified();
    EXPECT_FALSE(watch.changed(written)) << "written this moment";
    EXPECT_TRUE(watch.changed(written + still));
    EXPECT_EQ(read_all(*watch.open(path_)), whole);
}

TEST_F(DocumentWatch, AFileMovedOverTheDocumentCountsAsClosed) {
    write(ending(4));
    platform::document_watch watch;
    ASSERT_TRUE(watch.open(path_));
    const bytes whole = ending(6);
    std::ofstream(dir_.file("new.dvi"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
    EXPECT_FALSE(watch.changed(platform::realtime_now_ns())) << "another file closed";
    fs::rename(dir_.file("new.dvi"), path_);
    EXPECT_TRUE(watch.changed(platform::realtime_now_ns()));
    EXPECT_EQ(read_all(*watch.open(path_)), whole);
}

TEST_F(DocumentWatch, TakenBackTheCopyBeforeStaysUntilTheNextChange) {
    const bytes first = ending(4), broken = ending(6), fixed = ending(8);
    write(first);
    platform::document_watch watch;
    ASSERT_TRUE(watch.open(path_));
    std::int64_t written = write(broken);
    ASSERT_TRUE(watch.changed(written + still));
    // Refusing a copy restores the one before it, but the watch must remember which version was
    // refused, or the next look would offer the same broken file again.
    watch.take_back();
    EXPECT_EQ(read_all(*watch.open(path_)), first);
    EXPECT_FALSE(watch.changed(written + 2 * still)) << "the file the copy was refused for";
    written = write(fixed);
    EXPECT_TRUE(watch.changed(written + still));
    EXPECT_EQ(read_all(*watch.open(path_)), fixed);
}

TEST_F(DocumentWatch, StillByItsOwnClockOrBySeeingItUnchanged) {
    write(ending(4));
    platform::document_watch watch;
    ASSERT_TRUE(watch.open(path_));
    const auto writer = writing(ending(5));
    const std::int64_t written = modified();
    // The file's time lies ahead of ours (another machine's clock): still once we have
    // seen it unchanged for the moment.
    EXPECT_FALSE(watch.changed(written - 10 * still));
    // This look comes one still after the first, though the file's time is nine ahead of it. The
    // file's age by our clock is negative, so only the time between the two looks can show it to
    // be at rest.
    EXPECT_TRUE(watch.changed(written - 9 * still));
}

// The process's peak resident memory, and its reset to what it holds now, from /proc.
std::int64_t peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}
bool reset_peak_resident() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// Counts the iterator's own descriptor as well, so only the difference between two calls means
// something.
int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// A document watched with a hook between the blocks of every copy, and its file's
// modification time set by the test, so that the watch's clock can be the test's.
class WatchedCopy : public DocumentWatch {
protected:
    // Sets the modification time alone and leaves the access time. The value is split into seconds
    // and the rest: 1'500'000'000 becomes 1 and 500'000'000. A failed ASSERT leaves only this
    // function, not the test that called it.
    void set_modified(std::int64_t ns) {
        const timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    }
    void append(std::uint8_t byte, std::int64_t modified_ns) {
        std::ofstream(path_, std::ios::binary | std::ios::app).put(static_cast<char>(byte));
        // Comes last, because the write itself stamps the file with the real time.
        set_modified(modified_ns);
    }
    std::function<void()> between_blocks = [] {};
    int blocks = 0;
    // The hook reads between_blocks at each call, so a test can replace it after the watch exists.
    // The watch is the last member and is therefore destroyed first, while the members its hook
    // uses still exist.
    platform::document_watch watch{dir_.path().string(), [this] {
                                       ++blocks;
                                       between_blocks();
                                   }};
};

TEST_F(WatchedCopy, ADocumentTooLongForTheProgramIsNotCopiedButGivenAsItIs) {
    write(ending(4));
    fs::resize_file(path_, std::uint64_t{1} << 31);  // 2^31 bytes, sparse
    const auto opened = watch.open(path_);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->length(), std::int64_t{1} << 31) << "the program's own check refuses it";
    EXPECT_EQ(watch.copies_begun(), 0);
    EXPECT_EQ(opened->get(), 247) << "the file itself";
}

TEST_F(WatchedCopy, ALongDocumentIsCopiedABlockAtATimeInBoundedMemory) {
    // Half a gigabyte, mostly a hole, with a block of data and the trailer at its end.
    constexpr std::int64_t length = std::int64_t{1} << 29;
    const bytes tail = ending(4);
    bytes data(3 * platform::document_watch::block_bytes + 5);
    // The pattern repeats only after 256 bytes, so data shifted by a few places shows up: index 36
    // holds 253, and index 37 wraps from 260 to 4.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Creates the file empty, since opening with in and out does not create one. The seeks past
    // the end then leave holes.
    write({});
    {
        std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(length / 2);
        file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        file.seekp(length - static_cast<std::int64_t>(tail.size()));
        file.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    }
    ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(path_)), length);
    // The peak never falls by itself, so it is set back once data is built; otherwise earlier use
    // could hide what the copy takes.
    ASSERT_TRUE(reset_peak_resident());
    const std::int64_t before_kb = peak_resident_kb();
    const auto opened = watch.open(path_);
    ASSERT_TRUE(opened);
    EXPECT_LT(peak_resident_kb() - before_kb, 16 * 1024) << "kilobytes more at the peak for the copy";
    EXPECT_GE(blocks, 4) << "a break point after each block of data";
    EXPECT_LE(blocks, 8) << "the hole is passed over";
    opened->seek_set(static_cast<std::int32_t>(length / 2 - 1));
    EXPECT_EQ(opened->get(), 0) << "the hole reads as zeros";
    // 4093 is prime, so the samples fall at shifting places within the blocks rather than at the
    // same offset in each.
    for (std::size_t i = 0; i < data.size(); i += 4093) {
        opened->seek_set(static_cast<std::int32_t>(length / 2 + static_cast<std::int64_t>(i)));
        ASSERT_EQ(opened->get(), data[i]) << "at " << i;
    }
    opened->seek_end(-1);
    EXPECT_EQ(opened->get(), trailer);
}

TEST_F(WatchedCopy, ABreakDuringACopyEndsItAndTheNextCopyIsWhole) {
    const bytes first = ending(4);
    write(first);
    ASSERT_TRUE(watch.open(path_));
    bytes second(2 * platform::document_watch::block_bytes, 5);
    const bytes tail = ending(6);
    second.insert(second.end(), tail.begin(), tail.end());
    const std::int64_t written = write(second);
    // Opening the document may already have run the hook, so the count starts anew for the copy
    // below.
    blocks = 0;
    struct break_taken {};
    between_blocks = [] { throw break_taken{}; };
    EXPECT_THROW(watch.changed(written + still), break_taken) << "the break point ends the copy at once";
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(read_all(*watch.open(path_)), first) << "the document as it was";
    between_blocks = [] {};
    // The same time is asked again: a copy cut short must not mark the new version as taken.
    EXPECT_TRUE(watch.changed(written + still));
    EXPECT_EQ(read_all(*watch.open(path_)), second);
}

TEST_F(WatchedCopy, AChangeDuringTheCopyBreaksItOffAndAFileNeverStillIsNeverCopied) {
    write(ending(4));
    std::int64_t now = 1'000'000'000'000'000'000;
    set_modified(now);
    ASSERT_TRUE(watch.open(path_));
    ASSERT_EQ(watch.copies_begun(), 1);
    const int descriptors = open_descriptors();
    // A byte every 30 ms, and one more while each copy is made: for ten seconds.
    between_blocks = [&] { append(trailer, now + 1); };
    // 333 steps of 30 ms make 9.99 seconds. Each look comes 29 ms after a byte and 1 ms before the
    // next, so the file never seems at rest for longer. The copy begun in this loop is spoiled by
    // the byte its hook adds, and from then on 29 ms is less than the watch asks for.
    for (int step = 0; step < 333; ++step) {
        now += 30'000'000;
        append(trailer, now);
        EXPECT_FALSE(watch.changed(now + 29'000'000)) << "at step " << step;
    }
    EXPECT_EQ(watch.copies_begun(), 2)
        << "one copy broken off; then the file was never still for twice the moment";
    // One descriptor more is allowed; one kept open at each step would add 333.
    EXPECT_LE(open_descriptors(), descriptors + 1) << "no copy piled on another";
    // Still at last, for as long as the watch now asks.
    between_blocks = [] {};
    struct stat info {};
    ::stat(path_.c_str(), &info);
    const std::int64_t last = now + 1;
    EXPECT_FALSE(watch.changed(last + still)) << "not still for long enough";
    // A rest of longest_still_ns is enough even after the copy broken off, where still was not.
    EXPECT_TRUE(watch.changed(last + platform::document_watch::longest_still_ns));
    const auto copied = read_all(*watch.open(path_));
    EXPECT_EQ(static_cast<off_t>(copied.size()), info.st_size);
    // Taken, the next change needs only the moment again.
    const bytes next = ending(9);
    write(next);
    // The write stamps the real time, which lies far from the test's clock, so the file is brought
    // back to that clock.
    set_modified(now + 3'000'000'000);
    EXPECT_TRUE(watch.changed(now + 3'000'000'000 + still));
    EXPECT_EQ(read_all(*watch.open(path_)), next);
}

TEST_F(DocumentWatch, NothingToWatchWithoutAFile) {
    platform::document_watch watch;
    EXPECT_FALSE(watch.open(path_)) << "no such file";
    EXPECT_FALSE(watch.open(dir_.path().string())) << "a directory";
    EXPECT_FALSE(watch.watching());
    EXPECT_FALSE(watch.changed(0));
    write(ending(4));
    ASSERT_TRUE(watch.open(path_));
    fs::remove(path_);
    // Half the maximum stands for a very late time and leaves room for the watch to add to it
    // without overflow.
    EXPECT_FALSE(watch.changed(INT64_MAX / 2)) << "gone while TeX writes it anew";
}

}  // namespace
