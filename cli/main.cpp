/*
 * Hands the command line and the standard streams to cli::Run; its result is the exit status.
 */
#include <iostream>

#include "cli/run.h"

int main(int argc, char** argv) { return cli::Run(argc, argv, std::cout, std::cerr); }
