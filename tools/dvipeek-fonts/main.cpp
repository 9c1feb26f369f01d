/*
 * Hands the command line and the standard streams to run_fonts_tool.
 */
#include <iostream>

#include "dvipeek-fonts/fonts_tool.h"

int main(int argc, char** argv) { return dvipeek_fonts::run_fonts_tool(argc, argv, std::cout, std::cerr); }
