/*
 * Hands the arguments and the standard streams to frontends::Run and returns its result as the
 * exit status.
 */
#include <iostream>

#include "frontends/run.h"

int main(int argc, char** argv) { return frontends::Run(argc, argv, std::cout, std::cerr); }
