/*
 * Holds the one DVI input state that reading and paging share.
 */
#include "dvi/dvi_state.h"

dvi_input_state dvi_input;
