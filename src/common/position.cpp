/*
 * Defines the one drawing position and view shared by the whole program.
 */
#include "common/position.h"

position_state pos;
