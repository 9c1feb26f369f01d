// The program-wide state of the PK fonts, put back to that of a fresh start.
#pragma once

// Closes every PK file and frees every font record and glyph bitmap.
void reset_pk_state();
