/*
 * Resets by assigning fresh values; the table's owned streams go with it.
 */
#include "pk/pk_state.h"

#include "pk/font_table.h"
#include "pk/open_font_files.h"

void reset_pk_state() {
    pk_files = {};
    fonts = {};
}
