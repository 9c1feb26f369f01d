/*
 * Looks up one TFM name in the text of a font map, and separately reads the glyph names out of an
 * encoding file. The lookup goes line by line: comments are dropped, the rest is cut into fields,
 * and the first line whose first field equals the name is turned into a font_map_line. The fields
 * are views into the caller's map text and are copied into strings only for that line. Nothing
 * here opens files or keeps state between calls.
 */
#include "platform/files/font_map.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The fields of a map line: words, and text in double quotes as one field (kept with its
// opening quote to tell it from a word).
std::vector<std::string_view> map_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < line.size();) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (line[i] == '"') {
            while (end < line.size() && line[end] != '"') ++end;
            // The view stops before the closing quote and the scan resumes after it. A quote that
            // is never closed takes the rest of the line.
            fields.push_back(line.substr(i, end - i));
            i = end + 1;
            continue;
        }
        // "<" may stand apart from its file name.
        if (line[i] == '<') {
            while (end < line.size() && (line[end] == '<' || line[end] == '[')) ++end;
            while (end < line.size() && is_blank(line[end])) ++end;
        }
        while (end < line.size() && !is_blank(line[end])) ++end;
        // A field has at least one character, because end starts at i + 1; read_map_line relies on
        // this when it calls front().
        fields.push_back(line.substr(i, end - i));
        i = end;
    }
    return fields;
}

bool is_comment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    // A blank line counts as a comment too.
    if (first == std::string_view::npos) return true;
    const char c = line[first];
    return c == '%' || c == '#' || c == '*' || c == ';';
}

// The operands before SlantFont and ExtendFont in a map line's PostScript instructions.
void read_instructions(std::string_view text, font_map_line& line) {
    // Owned strings rather than views, because strtod needs a terminating null.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = text.size();
        words.emplace_back(text.substr(start, end - start));
        i = end;
    }
    // An operator takes the word just before it: in ".167 SlantFont .85 ExtendFont", i = 1 sets
    // slant to 0.167 and i = 3 sets extend to 0.85. A word that is not wholly a number is no
    // operand, and the defaults then stay.
    for (std::size_t i = 1; i < words.size(); ++i) {
        char* end = nullptr;
        const double value = std::strtod(words[i - 1].c_str(), &end);
        if (end == words[i - 1].c_str() || *end != '\0') continue;
        if (words[i] == "SlantFont") line.slant = value;
        if (words[i] == "ExtendFont") line.extend = value;
    }
}

// PostScript's white space and delimiters end a name.
bool ends_name(char c) { return std::string_view(" \t\r\n\f/[]{}()<>%").find(c) != std::string_view::npos; }

bool is_encoding_file(std::string_view name) { return name.ends_with(".enc"); }

// Needs at least one field. Later words without a quote or "<" are ignored, and a later file of
// the same kind replaces an earlier one.
font_map_line read_map_line(const std::vector<std::string_view>& fields) {
    font_map_line line;
    line.tfm_name = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (field.front() == '"') {
            read_instructions(field.substr(1), line);
        } else if (field.front() == '<') {
            // Strips the marks and blanks before the name: "<[8r.enc" gives the encoding file
            // 8r.enc, "<<cmr10.pfb" the font file cmr10.pfb. A lone "<" names nothing and is
            // passed over.
            const std::size_t name = field.find_first_not_of("<[ \t");
            if (name == std::string_view::npos) continue;
            const std::string_view file = field.substr(name);
            (is_encoding_file(file) ? line.encoding_file : line.font_file) = file;
        }
    }
    return line;
}

}  // namespace

std::optional<font_map_line> font_map_line_for(std::string_view map, std::string_view tfm_name) {
    for (std::size_t start = 0; start < map.size();) {
        std::size_t end = map.find('\n', start);
        if (end == std::string_view::npos) end = map.size();
        const std::string_view line = map.substr(start, end - start);
        start = end + 1;
        if (is_comment(line)) continue;
        const auto fields = map_fields(line);
        // A line of form feeds alone passes is_comment yet has no fields, hence the test before
        // front().
        if (!fields.empty() && fields.front() == tfm_name) return read_map_line(fields);
    }
    return std::nullopt;
}

encoding_reading read_encoding(std::string_view text) {
    std::vector<std::string> names;
    bool in_array = false, ended = false;
    for (std::size_t i = 0; i < text.size() && !ended;) {
        const char c = text[i];
        if (c == '%') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '[') {
            in_array = true;
            ++i;
        } else if (c == ']') {
            // A "]" before any "[" does not end the reading; after the real end the rest of the
            // text is not looked at.
            ended = in_array;
            ++i;
        } else if (c == '/' && in_array) {
            std::size_t end = i + 1;
            while (end < text.size() && !ends_name(text[end])) ++end;
            // The name goes in without its slash. Since a slash also ends a name, "/a/b" gives a
            // and b.
            names.emplace_back(text.substr(i + 1, end - i - 1));
            i = end;
        } else {
            ++i;
        }
    }
    encoding_reading read;
    if (!ended) {
        read.problem = "the encoding's array of glyph names does not end";
        return read;
    }
    // This must come before the copy below, which indexes the 256 places by the number of names
    // found.
    if (names.size() != read.names.size()) {
        read.problem = "the encoding names " + std::to_string(names.size()) + " glyphs, not 256";
        return read;
    }
    for (std::size_t code = 0; code < names.size(); ++code) read.names[code] = std::move(names[code]);
    return read;
}

}  // namespace platform
