// From the start of the program to the first page command.
#pragma once

void start_up(int argc, const char* const* argv);
void break_handler();
