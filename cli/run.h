#pragma once
// The program: reads the command line, sets up the logs, the websites and the
// engine, and hands over to the headless or the terminal front end.
#include <ostream>

namespace cli {

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace cli
