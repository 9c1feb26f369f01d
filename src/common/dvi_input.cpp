#include "common/dvi_input.h"

dvi_input_state dvi_input;
