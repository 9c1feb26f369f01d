// The console on a pipe: the prompt's line, keys and their escape sequences, Ctrl-C, the
// end of input and break signals.
#include "platform/console/console.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/key_decoder.h"
#include "platform/keys.h"

namespace {

using platform::console_wait;

// What the tests expect of a wait: its kind and, for a key, the code. Keys without a character
// have their number in the high byte and zero in the low one, such as 4800h for the up arrow.
constexpr console_wait end_of_input{console_wait::end_of_input};
constexpr console_wait brk{console_wait::brk};
constexpr console_wait key(std::uint16_t code) { return {console_wait::done, code}; }

// A console reading what a pipe was given; the writing end is closed unless kept open.
class piped_console {
public:
    explicit piped_console(const std::string& input, bool keep_open = false) {
        // The whole input goes into the pipe before anything reads it, so it has to fit the pipe's
        // buffer; otherwise the write would wait for a reader that never comes.
        if (write(fds_[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
            throw std::runtime_error("pipe full");
        }
        // With the writing end closed the console finds the end of input after the last byte. Kept
        // open, the pipe falls silent and a wait has to be ended some other way.
        if (!keep_open) close_writer();
    }
    ~piped_console() {
        close(fds_[0]);
        close_writer();
        std::fclose(out_);
    }
    void close_writer() {
        if (fds_[1] >= 0) close(fds_[1]);
        // The destructor calls this again. Without the -1 it would close the number a second time,
        // by when it might belong to another open file.
        fds_[1] = -1;
    }
    platform::console& get() { return console_; }

    // Keys until the end of input or a break, which is the last entry.
    std::vector<console_wait> all_keys() {
        std::vector<console_wait> waits;
        do {
            waits.push_back(console_.read_key());
        } while (waits.back().kind == console_wait::done && waits.size() < 100);
        return waits;
    }

private:
    static std::array<int, 2> make_pipe() {
        std::array<int, 2> fds{-1, -1};
        if (pipe(fds.data()) != 0) throw std::runtime_error("pipe");
        return fds;
    }

    // Members are built in the order declared: the pipe, the file and the break signals have to
    // come before the console, whose constructor is given them.
    std::array<int, 2> fds_ = make_pipe();
    std::FILE* out_ = std::tmpfile();
    platform::break_signals breaks_;
    // One temporary file takes both the output and the messages, and the false says that it is no
    // terminal.
    platform::console console_{fds_[0], out_, out_, false, breaks_};
};

struct key_case {
    std::string input;
    std::vector<console_wait> waits;
};

// The typed bytes, escaped, name each case in the test list.
void PrintTo(const key_case& c, std::ostream* os) {
    // The unsigned type keeps bytes from 80h up from turning into negative numbers, which would
    // print as long runs of f.
    for (const unsigned char ch : c.input) {
        if (ch >= 0x21 && ch < 0x7f) {
            *os << ch;
        } else {
            *os << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
        }
    }
}

class ConsoleKeys : public testing::TestWithParam<key_case> {};

TEST_P(ConsoleKeys, DecodeAsTheDosConsoleReportsThem) {
    piped_console c(GetParam().input);
    EXPECT_EQ(c.all_keys(), GetParam().waits);
}

// Line feed and return both give 13, DEL and backspace both 8, and an arrow has the same code in
// its [ and O forms. An escape that begins no sequence is key 27 and what follows it is read
// afresh. In the broken-off case the started sequence is dropped, but the line feed that broke it
// still counts as a key. After Ctrl-C nothing more is read, so c and d do not appear; their
// literal is split because \x03cd would be read as one hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleKeys,
    testing::Values(
        key_case{"aQ q", {key('a'), key('Q'), key(' '), key('q'), end_of_input}},
        key_case{"\n\r\r\n", {key(13), key(13), key(13), key(13), end_of_input}},
        key_case{"\x7f\b", {key(8), key(8), end_of_input}},
        key_case{"\x1b[A\x1b[B\x1b[C\x1b[D",
                 {key(0x4800), key(0x5000), key(0x4D00), key(0x4B00), end_of_input}},
        key_case{"\x1bOA\x1bOB\x1bOC\x1bOD",
                 {key(0x4800), key(0x5000), key(0x4D00), key(0x4B00), end_of_input}},
        key_case{"\x1b[5~\x1b[6~", {key(0x4900), key(0x5100), end_of_input}},
        key_case{"\x1b[H\x1bOH\x1b[1~\x1b[7~",
                 {key(0x4700), key(0x4700), key(0x4700), key(0x4700), end_of_input}},
        key_case{"\x1b[F\x1bOF\x1b[4~\x1b[8~",
                 {key(0x4F00), key(0x4F00), key(0x4F00), key(0x4F00), end_of_input}},
        key_case{"\x1b[1;5A\x1b[6;3~", {key(0x4800), key(0x5100), end_of_input}},  // with modifiers
        key_case{"\x1b", {key(27), end_of_input}},
        key_case{"\x1bx\x1b\x1b[A", {key(27), key('x'), key(27), key(0x4800), end_of_input}},
        key_case{"\x1b[15~\x1b[200~\x1bOP\x1b[Zq", {key('q'), end_of_input}},  // unknown: consumed whole
        key_case{"\x1b[12", {end_of_input}},                                   // cut short by the end
        key_case{"\x1b[1\nq", {key(13), key('q'), end_of_input}},              // broken off by a key
        key_case{"ab\x03"
                 "cd",
                 {key('a'), key('b'), brk}},
        key_case{"", {end_of_input}}));

TEST(ConsoleMessages, ControlBytesFromFileNamesCannotDriveTheTerminal) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    platform::break_signals breaks;
    // The descriptor -1 will do because this test reads no keys.
    platform::console c(-1, out, err, false, breaks);
    c.write_err("\nPK file fonts/240\\x\x1b]0;title\x07\x7f.pk could not be opened\n\tend\n");
    std::rewind(err);
    char text[128] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, err);
    // Escape, bell and DEL each turn into one question mark, so the title sequence arrives as
    // harmless text. Line feeds and the tab, which lay out the message, pass through.
    EXPECT_EQ(std::string(text, got), "\nPK file fonts/240\\x?]0;title??.pk could not be opened\n\tend\n");
    std::fclose(out);
    std::fclose(err);
}

std::string file_text(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // c is an int so that a byte of FFh can be told from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(ConsoleProgress, OnATerminalIsErasedBeforeTheNextOutputAndElsewhereNeverWritten) {
    int terminal = -1, reader = -1;
    // A pseudo-terminal gives the console a real terminal to write to, while the test reads at the
    // other end what would have reached the screen.
    ASSERT_EQ(openpty(&reader, &terminal, nullptr, nullptr, nullptr), 0);
    std::FILE* out = std::tmpfile();
    std::FILE* err_terminal = fdopen(terminal, "w");
    std::FILE* err_file = std::tmpfile();
    platform::break_signals breaks;
    // Both passes share out, which is why it ends up with the prompt twice; progress must reach
    // the terminal in the first pass and leave the plain file of the second empty.
    for (std::FILE* err : {err_terminal, err_file}) {
        platform::console c(-1, out, err, err == err_terminal, breaks);
        c.show_progress("making font 1: cmr10");
        c.show_progress("making font 2: a\nb");
        c.write_out("prompt");
        c.flush();
    }
    // The terminal passes the bytes on in pieces of its own choosing: read until as many have
    // come as are expected (the terminal would turn a line feed into two bytes).
    const std::string expected = "\rmaking font 1: cmr10\x1b[K\rmaking font 2: a?b\x1b[K\r\x1b[K";
    std::string written;
    // Ten seconds without a byte end the loop, so missing output makes the comparison fail instead
    // of hanging the test.
    for (pollfd ready{reader, POLLIN, 0}; written.size() < expected.size() && poll(&ready, 1, 10000) == 1;) {
        char text[256];
        const ssize_t got = read(reader, text, sizeof text);
        if (got <= 0) break;
        written.append(text, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(file_text(err_file), "");
    EXPECT_EQ(file_text(out), "promptprompt");
    std::fclose(out);
    // fdopen handed the terminal descriptor to this stream, so fclose closes it too; reader was
    // never wrapped and needs its own close.
    std::fclose(err_terminal);
    std::fclose(err_file);
    close(reader);
}

TEST(ConsoleLine, EndsAtTheFirstLineFeedAndLeavesTheRestForKeys) {
    piped_console c("typed text\r\nq\nz");
    // The result is a plain console_wait: it tells how the wait ended and does not carry the text
    // typed.
    EXPECT_EQ(c.get().read_line(), console_wait{});
    // The line took everything up to the first line feed, its return included. The second line
    // feed was not swallowed with it and comes back as key 13 between q and z.
    EXPECT_EQ(c.all_keys(), (std::vector<console_wait>{key('q'), key(13), key('z'), end_of_input}));
}

TEST(ConsoleLine, EndOfInputEndsTheLineAndALongLineIsAllConsumed) {
    piped_console unfinished("no line feed");
    // Text that the end of input cuts off still counts as a line; the end itself is reported by
    // the next wait.
    EXPECT_EQ(unfinished.get().read_line(), console_wait{});
    EXPECT_EQ(unfinished.all_keys(), (std::vector<console_wait>{end_of_input}));

    // 60000 bytes stay below the 65536 that a Linux pipe holds by default. If part of the line
    // were left behind, x keys would come before the break.
    piped_console long_line(std::string(60000, 'x') + "\n" + "\x03");
    EXPECT_EQ(long_line.get().read_line(), console_wait{});
    EXPECT_EQ(long_line.all_keys(), (std::vector<console_wait>{brk}));
}

TEST(ConsoleLine, CtrlCByteIsPartOfTheLine) {
    piped_console c("\x03\nk");
    // Read as a key, the same byte is a break; inside a line it is text like any other, and the
    // line ends normally.
    EXPECT_EQ(c.get().read_line(), console_wait{});
    EXPECT_EQ(c.get().read_key(), key('k'));
}

// The parameter is the signal's number, so both tests run once for each signal in the list below.
class ConsoleBreakSignal : public testing::TestWithParam<int> {};

// The signal arrives while the console is about to wait, on a pipe that stays open and
// silent: only the signal can end the wait.
TEST_P(ConsoleBreakSignal, EndsTheWaitForAKey) {
    struct sigaction before = {};
    // A null new action makes sigaction report the present handler without changing it.
    sigaction(GetParam(), nullptr, &before);
    {
        // The inner block destroys the console and its break_signals before the handler is looked
        // up again; inside it their own handler would still be in place.
        piped_console c("", true);
        platform::wait_hooks hooks;
        hooks.wake = [] {
            // The console asks wake once before it blocks, so the signal falls between that
            // question and the wait itself. One noticed only during the wait would be lost here,
            // and the test would hang.
            raise(GetParam());
            return std::optional<std::uint16_t>{};
        };
        EXPECT_EQ(c.get().read_key(hooks), brk);
    }
    struct sigaction after = {};
    sigaction(GetParam(), nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);  // given back
}

TEST_P(ConsoleBreakSignal, EndsTheWaitForALine) {
    piped_console c("half a line", true);
    // raise returns after the handler has run, so the break is already pending when read_line
    // starts and has to be remembered. The console must exist by then, as without its handlers the
    // signal would end the test program.
    raise(GetParam());
    EXPECT_EQ(c.get().read_line(), brk);
}

INSTANTIATE_TEST_SUITE_P(Signals, ConsoleBreakSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             // Gives the cases readable names such as INT or HUP in place of an
                             // index.
                             return std::string(sigabbrev_np(info.param));
                         });

// SIGTSTP asks the machine to stop the process: the wait for a key or a line ends with a
// suspend, and the wait after it goes on as before. Ctrl-Z from a pipe is no terminal's
// suspend key but the key of code 26.
TEST(ConsoleStop, SigtstpEndsTheWaitWithASuspendAndCtrlZFromAPipeIsAKey) {
    constexpr console_wait suspend{console_wait::suspend};
    piped_console c("\x1a", true);
    platform::wait_hooks hooks;
    hooks.wake = [] {
        raise(SIGTSTP);
        return std::optional<std::uint16_t>{};
    };
    // Byte 1Ah is read without hooks, and first, so that it is out of the pipe before the signals
    // are raised.
    EXPECT_EQ(c.get().read_key(), key(26));
    EXPECT_EQ(c.get().read_key(hooks), suspend);
    raise(SIGTSTP);
    EXPECT_EQ(c.get().read_line(), suspend);
    c.close_writer();
    // With the writer closed the wait reports the end of input, which shows that no earlier
    // suspend was left pending to be reported twice.
    EXPECT_EQ(c.get().read_key(), end_of_input);
}

TEST(ConsoleHooks, KeyFromTheHooksEndsTheWait) {
    piped_console c("", true);
    int turns = 0;
    platform::wait_hooks hooks;
    // With take_turns set the console calls wake again and again on its own, with no descriptor to
    // prompt it. The third call supplies a key, and the count shows that wake is not called once
    // more after that.
    hooks.take_turns = true;
    hooks.wake = [&turns]() -> std::optional<std::uint16_t> {
        if (++turns < 3) return std::nullopt;
        return std::uint16_t{0x4B00};
    };
    EXPECT_EQ(c.get().read_key(hooks), key(0x4B00));
    EXPECT_EQ(turns, 3);
}

TEST(ConsoleHooks, TheirDescriptorWakesThemWithoutTurns) {
    piped_console c("", true);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "!", 1), 1);
    platform::wait_hooks hooks;
    // The descriptor is readable from the start, as its byte was written beforehand.
    hooks.wake_fd = fds[0];
    int turns = 0;
    hooks.wake = [&]() -> std::optional<std::uint16_t> {
        char byte = 0;
        // The first call is the one made before waiting; it leaves the byte unread so that the
        // descriptor stays readable. The second call can then only come from the descriptor, and
        // its read yields the key.
        if (++turns == 1 || ::read(fds[0], &byte, 1) != 1) return std::nullopt;
        return std::uint16_t{static_cast<unsigned char>(byte)};
    };
    EXPECT_EQ(c.get().read_key(hooks), key('!'))
        << "no turns taken, and no byte typed: woken by the descriptor";
    EXPECT_EQ(turns, 2);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ConsoleHooks, TypedKeysComeBeforeTheHooksAreAsked) {
    piped_console c("x", true);
    platform::wait_hooks hooks;
    // This hook has a key ready at any time, so asking it before the pipe would give 1 instead of
    // x.
    hooks.wake = [] { return std::optional<std::uint16_t>{1}; };
    EXPECT_EQ(c.get().read_key(hooks), key('x'));
}

// A window's keys go on after the end of standard input; without one, the end of input
// ends every wait at once.
TEST(ConsoleHooks, KeysThatOutlastTheInputAreAwaitedAfterItsEnd) {
    for (const bool outlast : {false, true}) {
        SCOPED_TRACE(outlast ? "outlasting" : "not outlasting");
        piped_console c("k\n");
        int turns = 0;
        platform::wait_hooks hooks;
        hooks.take_turns = true;
        hooks.outlast_input = outlast;
        hooks.wake = [&turns]() -> std::optional<std::uint16_t> {
            // Every third call supplies a return, so a wait that goes on past the end of input
            // takes exactly three turns.
            if (++turns % 3 != 0) return std::nullopt;
            return std::uint16_t{13};
        };
        EXPECT_EQ(c.get().read_key(hooks), key('k'));
        EXPECT_EQ(c.get().read_key(hooks), key(13));
        EXPECT_EQ(c.get().read_line(hooks), console_wait{});  // the key ends the line at the end of input
        // Resetting the counter confines the check below to the next wait: three turns if the
        // hooks outlast the input, none if the end of input settles it at once.
        turns = 0;
        EXPECT_EQ(c.get().read_line(hooks), console_wait{});
        EXPECT_EQ(turns, outlast ? 3 : 0);
        EXPECT_EQ(c.get().read_key(hooks), outlast ? key(13) : end_of_input);
    }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceOnlyWhileMoreMayCome) {
    struct partial {
        std::string bytes;
        // What decode_key gives when more bytes may come, and when none will. The fields are the
        // kind, the code and the number of bytes used up.
        platform::decoded_key more, no_more;
    };
    using platform::decoded_key;
    // A lone escape may begin a sequence, so it becomes key 27 only once nothing can follow. A
    // sequence cut short is then dropped whole, 2 or 3 bytes. A complete one gives the same answer
    // both ways and uses 4 bytes, leaving the x.
    for (const auto& p :
         {partial{"\x1b", {}, {decoded_key::key, 27, 1}}, partial{"\x1b[", {}, {decoded_key::ignored, 0, 2}},
          partial{"\x1bO", {}, {decoded_key::ignored, 0, 2}},
          partial{"\x1b[5", {}, {decoded_key::ignored, 0, 3}},
          partial{"\x1b[5~x", {decoded_key::key, 0x4900, 4}, {decoded_key::key, 0x4900, 4}}}) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(p.bytes.data()), p.bytes.size());
        // substr(1) keeps the escape byte out of the failure message, which may be printed on a
        // terminal.
        EXPECT_EQ(platform::decode_key(bytes, true), p.more) << p.bytes.substr(1);
        EXPECT_EQ(platform::decode_key(bytes, false), p.no_more) << p.bytes.substr(1);
    }
}

// Decoding the bytes again at every read would cost time quadratic in their number.
TEST(KeyDecoder, ASequenceLongerThanAnyKeysIsGivenUpWithoutWaitingForItsEnd) {
    const std::string run_on = "\x1b[" + std::string(100, '1');
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(run_on.data()), run_on.size());
    EXPECT_EQ(platform::decode_key(bytes, true),
              (platform::decoded_key{platform::decoded_key::ignored, 0, 64}));
    // 64 bytes are given up: the escape, the bracket and 62 of the 64 semicolons. The two left
    // over and all after them are then read as ordinary keys.
    piped_console c("\x1b[" + std::string(64, ';') + "1~k");
    EXPECT_EQ(c.all_keys(),
              (std::vector<console_wait>{key(';'), key(';'), key('1'), key('~'), key('k'), end_of_input}));
}

TEST(KeyDecoder, LongSequenceIsConsumedWhole) {
    // 43 bytes in all, under the limit of 64, so the unknown sequence is dropped up to its final ~
    // and k is the first key.
    piped_console c("\x1b[" + std::string(40, '1') + "~k");
    EXPECT_EQ(c.all_keys(), (std::vector<console_wait>{key('k'), end_of_input}));
}

// Mouse reports in both forms a terminal sends: never a key, whatever follows them.
TEST(KeyDecoder, MouseReportsAreReportsOfTheirOwn) {
    using platform::decoded_key;
    using platform::mouse_report;
    // The number of bytes used is left at 0 here, which is why the loop below compares the results
    // field by field and takes the length from the input.
    const auto mouse = [](mouse_report::kind_t kind, int button, int column, int row) {
        return decoded_key{decoded_key::mouse_input, 0, 0, {kind, button, column, row}};
    };
    constexpr decoded_key ignored{decoded_key::ignored};
    // In the form with < the low two bits of the first number are the button, 16 is Ctrl, 32
    // movement and 64 the wheel, so 35 is movement with button 3 and 65 the wheel turned down; M
    // ends a press and m a release. The older form adds 32 to each of three bytes: a is 97, giving
    // 65, while ! and the quotation mark give column 1 and row 2.
    const struct {
        std::string bytes;  // consumed whole
        decoded_key decoded;
    } cases[] = {
        {"\x1b[<0;12;5M", mouse(mouse_report::press, 0, 12, 5)},
        {"\x1b[<0;12;5m", mouse(mouse_report::release, 0, 12, 5)},
        {"\x1b[<2;300;140M", mouse(mouse_report::press, 2, 300, 140)},
        {"\x1b[<32;13;6M", mouse(mouse_report::drag, 0, 13, 6)},
        {"\x1b[<35;13;6M", mouse(mouse_report::other, 3, 13, 6)},  // moved with no button down
        {"\x1b[<64;1;1M", mouse(mouse_report::wheel_up, 0, 1, 1)},
        {"\x1b[<65;1;1M", mouse(mouse_report::wheel_down, 1, 1, 1)},
        {"\x1b[<16;4;4M", mouse(mouse_report::press, 0, 4, 4)},  // with Ctrl
        {"\x1b[<128;4;4M", mouse(mouse_report::other, 0, 4, 4)},
        {"\x1b[M !\"", mouse(mouse_report::press, 0, 1, 2)},  // the older form
        {"\x1b[M#!\"", mouse(mouse_report::release, 3, 1, 2)},
        {"\x1b[Ma!\"", mouse(mouse_report::wheel_down, 1, 1, 2)},
        {"\x1b[<0;12M", ignored},  // a field short
        {"\x1b[<0;1;2;3M", ignored},
    };
    for (const auto& c : cases) {
        // The q must stay behind: a decoder that went one byte too far would report more bytes
        // used than the report has.
        const std::string bytes_and_key = c.bytes + "q";
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(bytes_and_key.data()),
                              bytes_and_key.size());
        const decoded_key got = platform::decode_key(bytes, true);
        EXPECT_EQ(got.kind, c.decoded.kind) << c.bytes.substr(1);
        EXPECT_EQ(got.consumed, c.bytes.size()) << c.bytes.substr(1);
        if (c.decoded.kind == decoded_key::mouse_input) {
            EXPECT_EQ(got.report, c.decoded.report) << c.bytes.substr(1);
        }
    }
    // The first lacks its final letter, the second its last of three bytes. Both ask for more
    // while more may come and are dropped whole at the end of input.
    for (const std::string cut : {"\x1b[<0;12;5", "\x1b[M !"}) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
        EXPECT_EQ(platform::decode_key(bytes, true).kind, decoded_key::need_more) << cut.substr(1);
        EXPECT_EQ(platform::decode_key(bytes, false), (decoded_key{decoded_key::ignored, 0, cut.size()}));
    }
}

// Reports among the keys go to the hooks in order, the keys they stand for end the wait,
// and without hooks they are dropped: none reaches the program as a key.
TEST(ConsoleHooks, MouseReportsGoToTheHooksAndNeverBecomeKeys) {
    // Reports in both forms stand between the keys, so a byte left over from one would turn up as
    // an extra key.
    const std::string input = "a\x1b[<0;3;4M\x1b[<0;3;4mb\x1b[<65;3;4M\x1b[M !\"c";
    {
        piped_console c(input);
        std::vector<platform::mouse_report> reports;
        platform::wait_hooks hooks;
        hooks.mouse = [&](const platform::mouse_report& report) -> std::optional<std::uint16_t> {
            reports.push_back(report);
            // A report answered with a key ends the wait with it, so the wheel appears between b
            // and c as 5000h. With no answer the same wait goes on to the next input.
            if (report.kind == platform::mouse_report::wheel_down) return platform::key::down;
            return std::nullopt;
        };
        std::vector<console_wait> waits;
        do {
            waits.push_back(c.get().read_key(hooks));
        } while (waits.back().kind == console_wait::done && waits.size() < 10);
        EXPECT_EQ(waits,
                  (std::vector<console_wait>{key('a'), key('b'), key(0x5000), key('c'), end_of_input}));
        using platform::mouse_report;
        EXPECT_EQ(reports, (std::vector<mouse_report>{{mouse_report::press, 0, 3, 4},
                                                      {mouse_report::release, 0, 3, 4},
                                                      {mouse_report::wheel_down, 1, 3, 4},
                                                      {mouse_report::press, 0, 1, 2}}));
    }
    piped_console c(input);
    EXPECT_EQ(c.all_keys(), (std::vector<console_wait>{key('a'), key('b'), key('c'), end_of_input}));
}

}  // namespace
