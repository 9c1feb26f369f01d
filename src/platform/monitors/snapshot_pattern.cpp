/*
 * Splits a file name pattern into the text before its one integer conversion, the conversion and
 * the text after, and builds numbered names from those parts. Parsing goes over the text once,
 * then checks that a conversion was found, that its fields are small and that the extension is
 * known. name_for hands the stored conversion to snprintf as its format, so it relies on the
 * parser having let through only a conversion that takes a single int.
 */
#include "platform/monitors/snapshot_pattern.h"

#include <cctype>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view conversion_flags = "-+ #0";
constexpr std::string_view integer_conversions = "diu";

bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const auto tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
    }
    return true;
}

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// The length of the conversion that starts with the '%' at `at`; 0 if it is none we take.
std::size_t integer_conversion_length(std::string_view text, std::size_t at) {
    // Follows printf's order: flags, width, precision, letter. A '*' or a length modifier, as in
    // %ld, stops the scan at a character outside diu and gives 0, so an accepted conversion never
    // reads more than the one int it is passed.
    std::size_t end = at + 1;
    while (end < text.size() && conversion_flags.find(text[end]) != std::string_view::npos) ++end;
    end = skip_digits(text, end);
    if (end < text.size() && text[end] == '.') end = skip_digits(text, end + 1);
    if (end >= text.size() || integer_conversions.find(text[end]) == std::string_view::npos) return 0;
    return end + 1 - at;
}

// A frame number needs ten digits at most; a larger width or precision only makes a name
// (and its message) huge, or past what a string can hold.
constexpr int largest_field = 32;

// Whether the width and the precision of a conversion are at most largest_field.
bool fields_are_small(std::string_view conversion) {
    int field = 0;
    for (const char c : conversion) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            field = 0;
            continue;
        }
        field = field * 10 + (c - '0');
        // Stopping at the first excess also keeps a long run of digits from overflowing field,
        // which is at most 32 before each step.
        if (field > largest_field) return false;
    }
    return true;
}

std::string error_for(std::string_view text, std::string_view problem) {
    return "DVIPEEK_SNAPSHOT=" + std::string(text) + ": " + std::string(problem);
}

}  // namespace

std::string snapshot_pattern::name_for(int number) const {
    const int length = std::snprintf(nullptr, 0, conversion.c_str(), number);
    std::string digits(static_cast<std::size_t>(length), '\0');
    // The first call only measured. This one also writes a closing null, which lands on the
    // string's own terminator, hence size() + 1.
    std::snprintf(digits.data(), digits.size() + 1, conversion.c_str(), number);
    return before + digits + after;
}

snapshot_pattern_parse parse_snapshot_pattern(std::string_view text) {
    snapshot_pattern pattern;
    std::string* literal = &pattern.before;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            *literal += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '%') {
            *literal += '%';
            ++at;
        } else if (const std::size_t length = integer_conversion_length(text, at);
                   length != 0 && pattern.conversion.empty()) {
            pattern.conversion = text.substr(at, length);
            literal = &pattern.after;
            // The loop's own ++at takes the last character: %04d has length 4, so 3 are skipped
            // here.
            at += length - 1;
        } else {
            return {std::nullopt, error_for(text, "needs exactly one integer conversion such as %04d")};
        }
    }
    if (pattern.conversion.empty()) {
        return {std::nullopt,
                error_for(text, "needs an integer conversion such as %04d for the frame number")};
    }
    if (!fields_are_small(pattern.conversion)) {
        return {std::nullopt, error_for(text, "takes a width and precision of at most 32")};
    }
    if (ends_with_ignoring_case(pattern.after, ".pbm")) {
        pattern.format = snapshot_format::pbm;
    } else if (ends_with_ignoring_case(pattern.after, ".png")) {
        pattern.format = snapshot_format::png;
    } else {
        return {std::nullopt, error_for(text, "must end in .pbm or .png")};
    }
    return {pattern, {}};
}

}  // namespace platform
