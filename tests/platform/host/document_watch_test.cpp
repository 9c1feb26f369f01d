// The watched document: a copy the program reads, taken again only once the file has been
// still for a moment and ends with TeX's whole trailer.
#include "platform/host/document_watch.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t post_post = 249, id = 2, trailer = 223;

// A DVI file's last bytes: post_post, a pointer, the id and `fill` bytes 223.
bytes ending(std::size_t fill, std::uint8_t last_op = post_post, std::uint8_t file_id = id) {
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

class DocumentWatch : public ::testing::Test {
protected:
    // Writes the file in place, as TeX does, and gives its modification time.
    std::int64_t write(const bytes& b) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return modified();
    }
    // Writes the file in place and keeps it open, as a writer not yet done does.
    std::ofstream writing(const bytes& b) {
        std::ofstream writer(path_, std::ios::binary | std::ios::trunc);
        writer.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        writer.flush();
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
    EXPECT_TRUE(watch.changed(written - 9 * still));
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
    EXPECT_FALSE(watch.changed(INT64_MAX / 2)) << "gone while TeX writes it anew";
}

}  // namespace
