#include "pk/open_font_files.h"

#include <cstdint>

#include "common/program.h"
#include "platform/machine.h"

pk_files_state pk_files;

bool name_stays_in_font_dir(const std::string& font_name) {
    return font_name.find_first_of("/\\:") == std::string::npos;
}

namespace {

int entry_of_stream(const platform::stream* stream) {
    if (stream == nullptr) return -1;
    for (int i = 0; i < pk_files.open_font_count; ++i) {
        if (pk_files.open_font_table[i].stream.get() == stream) return i;
    }
    return -1;
}

// Among the entries whose file is open, the first with the smallest count; -1 if none.
int least_used_entry() {
    int victim = -1;
    for (int i = 0; i < pk_files.open_font_count; ++i) {
        const open_font_file& entry = pk_files.open_font_table[i];
        if (!entry.stream) continue;
        if (victim < 0 || entry.use_count < pk_files.open_font_table[victim].use_count) victim = i;
    }
    return victim;
}

void close_entry(int i) {
    platform::stream* victim = pk_files.open_font_table[i].stream.get();
    font_entry* owner = fonts.font_list;
    while (owner != nullptr && owner->pk_stream != victim) owner = owner->next;
    if (owner == nullptr) {
        error_exit_with("Open file %x not in font entry list.\n",
                        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(victim)));
    }
    owner->pk_stream = nullptr;
    if (pk_files.pk_stream == victim) pk_files.pk_stream = nullptr;
    pk_files.open_font_table[i].stream.reset();
}

int free_entry() {
    // An entry closed because the machine ran out of file handles is used first.
    for (int i = 0; i < pk_files.open_font_count; ++i) {
        if (!pk_files.open_font_table[i].stream) return i;
    }
    if (pk_files.open_font_count < open_font_max) return pk_files.open_font_count++;
    const int victim = least_used_entry();
    close_entry(victim);
    return victim;
}

// The machine's handles may run out before the table is full (a small limit of open
// files): the table then counts as full, and its least used file makes room.
std::unique_ptr<platform::stream> open_making_room(const font_entry& font) {
    auto& machine = platform::machine();
    for (;;) {
        auto stream = machine.open_file(font.pk_path);
        if (stream || !machine.out_of_file_handles()) return stream;
        const int victim = least_used_entry();
        if (victim < 0) return nullptr;
        close_entry(victim);
    }
}

// The entry that now holds the font's newly opened file.
int open_into_table(const font_entry& font) {
    std::unique_ptr<platform::stream> stream;
    if (name_stays_in_font_dir(font.font_name)) stream = open_making_room(font);
    if (!stream) error_exit_with("PK file %s could not be opened", shown_pk_path(font).c_str());
    const int i = free_entry();
    pk_files.open_font_table[i] = {std::move(stream), 0};
    return i;
}

}  // namespace

void open_pk_file() {
    font_entry* font = fonts.cur_font;
    if (pk_files.pk_font == font) return;
    int i = entry_of_stream(font->pk_stream);
    if (i >= 0) {
        pk_files.open_font_table[i].stream->seek_set(0);
    } else {
        i = open_into_table(*font);
    }
    open_font_file& entry = pk_files.open_font_table[i];
    pk_files.pk_stream = entry.stream.get();
    pk_files.pk_font = font;
    font->pk_stream = pk_files.pk_stream;
    // Saturates rather than wrapping round, which would make the most used file the first
    // to be closed.
    if (entry.use_count < INT16_MAX) ++entry.use_count;
}

std::string shown_pk_path(const font_entry& font) { return shown_name(font.pk_path); }

std::string active_pk_path() { return pk_files.pk_font != nullptr ? shown_pk_path(*pk_files.pk_font) : ""; }
