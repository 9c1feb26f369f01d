// The parsing of the command line into the settings.
#pragma once

// Reads the command line into the settings and opens dvi_file; ends the program on a bad
// argument or when no DVI file was named.
void parse_options(int argc, const char* const* argv);
