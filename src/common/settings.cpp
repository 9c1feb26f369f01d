/*
 * Holds the shared settings and chooses the starting font directory.
 */
#include "common/settings.h"

settings_state settings;

std::string font_dir_from(const std::optional<std::string>& fontdir_value) {
    return fontdir_value && !fontdir_value->empty() ? *fontdir_value : default_font_dir;
}
