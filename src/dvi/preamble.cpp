/*
 * Tells whether a file starts as DVI; the format byte is read only once pre has matched.
 */
#include "dvi/preamble.h"

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "dvi/dvi_opcodes.h"

preamble_start read_preamble_start() {
    if (read_unsigned(dvi(), 1) != dvi_op::pre) return {preamble_start::no_pre};
    const std::int32_t format = read_signed(dvi(), 1);
    return {format == dvi_format ? preamble_start::none : preamble_start::wrong_format, format};
}
