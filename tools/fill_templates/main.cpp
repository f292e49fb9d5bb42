// lottery-fill-templates TEMPLATE OUT [SEPARATOR]: writes OUT, the template
// with its marks filled in from the program's own tables:
//   @SCREENS@     every screen name a person can give (the games table, through
//                 the screen registry's list), SEPARATOR between them (default
//                 a space);
//   @OPTIONS@     the man page's entry of every flag (cli/flags.h);
//   @FLAGS@       every flag, a space between them;
//   @FLAG_CASES@  the bash completion's `case $prev in` lines.
// The build writes the bash completion and the man page with it, so neither
// can keep a list of its own.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "app/navigation.h"
#include "cli/flags.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: lottery-fill-templates TEMPLATE OUT [SEPARATOR]\n";
    return 2;
  }
  const std::string separator = argc == 4 ? argv[3] : " ";
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string body = text.str();
  if (!in) {
    std::cerr << "lottery-fill-templates: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string screens;
  for (const std::string& name : app::ScreenNames()) screens += (screens.empty() ? "" : separator) + name;
  const std::pair<std::string, std::string> marks[] = {
      {"@SCREENS@", screens},
      {"@OPTIONS@", cli::ManOptions()},
      {"@FLAGS@", cli::CompletionFlags()},
      {"@FLAG_CASES@", cli::CompletionCases()},
  };
  bool filled = false;
  for (const auto& [mark, value] : marks)
    for (auto at = body.find(mark); at != std::string::npos; at = body.find(mark, at + value.size())) {
      body.replace(at, mark.size(), value);
      filled = true;
    }
  if (!filled) {
    std::cerr << "lottery-fill-templates: " << argv[1] << " has no mark to fill\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << body;
  out.close();
  if (!out) {
    std::cerr << "lottery-fill-templates: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
