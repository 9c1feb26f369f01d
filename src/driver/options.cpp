/*
 * Turns the command line into settings in one pass from left to right. parse_options hands a word
 * with a leading dash to run_option, together with the word after it, and opens a word without a
 * dash as the DVI file. Options act at once, so their order matters where two set the same field,
 * and options after the file name still count. A number that cannot be read ends the program
 * through error_exit_with, while an unknown letter is only reported.
 */
#include "driver/options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/dvi_input.h"
#include "common/program.h"
#include "common/settings.h"
#include "platform/machine.h"

namespace {

const char* skip_blanks(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

// Sign and digits after leading blanks; none when there is no digit or the number does
// not fit 16 bits (a page number that wrapped round would select the wrong pages).
std::optional<std::int16_t> decimal_integer(const char* text) {
    if (text == nullptr) return std::nullopt;
    const char* start = skip_blanks(text);
    // The comparison adds 1 to step over a sign. Only the digit test uses this pointer; strtol
    // begins at start, so it still sees the sign.
    const char* digits = start + (*start == '+' || *start == '-');
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
    errno = 0;
    // Whatever follows the digits is ignored: 12ab gives 12.
    const long value = std::strtol(start, nullptr, 10);
    if (errno == ERANGE || value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// Sign, digits, optional point and fraction, optional exponent: the decimal notation only.
std::optional<float> floating_point_number(const char* text) {
    if (text == nullptr) return std::nullopt;
    const char* p = skip_blanks(text);
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    int mantissa_digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++mantissa_digits;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++mantissa_digits;
    }
    // Counts digits on both sides of the point, so 5. and .5 pass while a lone point does not.
    if (mantissa_digits == 0) return std::nullopt;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        // An exponent without digits is left out of the number: 2e+ reads as 2.
        if (std::isdigit(static_cast<unsigned char>(*exponent))) {
            p = exponent;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
    }
    // Only the scanned characters are converted, since strtof alone would also take hexadecimal.
    // 0x10 is cut to 0, which -h then turns into the default shift.
    return std::strtof(std::string(start, p).c_str(), nullptr);
}

// As C's atoi, without its undefined overflow: no digits give 0.
long plain_integer(const char* text) {
    errno = 0;
    // A number too large for long comes back as the nearest long, which the range test of -c still
    // sees as out of range.
    return std::strtol(skip_blanks(text), nullptr, 10);
}

std::int16_t integer_value(const char* text) {
    const auto value = decimal_integer(text);
    // A missing argument arrives as null and ends here too, so a last word of -f, -t or -x is an
    // error.
    if (!value) error_exit_with("Argument is not a valid integer\n");
    return *value;
}

void open_named_dvi_file(const char* name) {
    // The name is stored before the test, so the error shows the last one tried, with .dvi added.
    // A second file name on the command line replaces the first file.
    settings.dvi_name = open_dvi_file(name);
    if (dvi_input.dvi_file) return;
    error_exit_with("\n%s: can't find DVI file \"%s\"\n\n", program.prog_name.c_str(),
                    shown_name(settings.dvi_name).c_str());
}

// Written without the Err-- head, so message_problem does not count it as an error message.
[[noreturn]] void usage() {
    auto& m = platform::machine();
    m.write_err("\nusage: " + program.prog_name + " [-a area] [-b] [-h n]");
    m.write_err("[-p] [-r] [-f n] [-t n]");
    m.write_err(" [-x n] dvifile\n\n");
    platform::end_program(1);
}

// Runs the option whose letter follows the dash; returns whether it took the next argument.
bool run_option(char typed, const char* value) {
    // Only the letters A to Z are folded; typed keeps its case for the report of an unknown flag.
    const char letter = (typed >= 'A' && typed <= 'Z') ? static_cast<char>(typed - 'A' + 'a') : typed;
    switch (letter) {
        case 'a':
            // With no argument left there is nothing to take: the directory stays.
            if (value != nullptr) settings.font_dir = value;
            return true;
        case 'b': settings.bell = false; return false;
        case 'c': {
            // With no argument left the threshold stays as it is.
            if (value == nullptr) return true;
            const long threshold = plain_integer(value);
            settings.revamp_threshold = (threshold < 0 || threshold > 6)
                                            ? default_revamp_threshold
                                            : static_cast<std::int16_t>(threshold);
            return true;
        }
        case 'f': settings.first_page = integer_value(value); return true;
        case 't': settings.last_page = integer_value(value); return true;
        case 'h': {
            const auto shift = floating_point_number(value);
            if (!shift) error_exit_with("Argument is not a valid floating point number\n");
            float h_shift = *shift;
            if (h_shift > 8.0f) h_shift = 8.0f;
            // The upper limit is applied first, so 1e999, read as infinity, becomes 8 inches,
            // while 0 and -1 become the default of 2.
            if (!(h_shift > 0.0f)) h_shift = default_h_shift;
            settings.h_shift = h_shift;
            return true;
        }
        case 'p':
            settings.use_postamble = false;
            // Cancels an earlier -r only: -r -p reads forwards, while -p -r leaves reverse set.
            settings.reverse = false;
            return false;
        case 'r': settings.reverse = true; return false;
        case 's': settings.revamp_on = false; return false;
        case 'x': {
            // Tested before the store, because page_count is the index of the next free place; a
            // thirteenth -x ends the program.
            if (settings.page_count == page_list_size) error_exit_with("Too many items in Page List\n");
            settings.page_list[settings.page_count] = integer_value(value);
            ++settings.page_count;
            // Discards an earlier -f or -t, but a later one widens the range again: -x 5 -t 10
            // leaves -30000 to 10.
            settings.first_page = lowest_page;
            settings.last_page = lowest_page;
            return true;
        }
        // The next word is not taken, so after -z 5 the 5 is opened as a DVI file.
        default: {
            std::string line(1, typed);
            line += " is not a legal flag\n";
            platform::machine().write_out(line);
            return false;
        }
    }
}

}  // namespace

void parse_options(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '-') {
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            // A last option may claim an argument that is not there; i then passes argc and the
            // loop ends.
            if (run_option(argument[1], value)) ++i;
        } else {
            open_named_dvi_file(argument);
        }
    }
    if (!dvi_input.dvi_file) usage();
}
