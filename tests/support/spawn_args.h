// Argument and environment vectors for posix_spawn from strings the caller keeps alive.
#pragma once

#include <string>
#include <vector>

// Pointers to each string's characters, ended by a null pointer.
inline std::vector<char*> c_pointers(std::vector<std::string>& text) {
    std::vector<char*> pointers;
    for (auto& t : text) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}
