// lottery-fill-screens TEMPLATE OUT [SEPARATOR]: writes OUT, the template
// with @SCREENS@ replaced by every screen name a person can give (from the
// games table, through the screen registry's list), SEPARATOR between them
// (default a space). The build writes the bash completion and the man page's
// SCREENS with it, so neither can keep a list of its own.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/navigation.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: lottery-fill-screens TEMPLATE OUT [SEPARATOR]\n";
    return 2;
  }
  const std::string separator = argc == 4 ? argv[3] : " ";
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string body = text.str();
  std::string screens;
  for (const std::string& name : app::ScreenNames()) screens += (screens.empty() ? "" : separator) + name;
  const std::string mark = "@SCREENS@";
  const auto at = body.find(mark);
  if (!in || at == std::string::npos) {
    std::cerr << "lottery-fill-screens: " << argv[1] << " has no " << mark << "\n";
    return 1;
  }
  body.replace(at, mark.size(), screens);
  std::ofstream out(argv[2]);
  out << body;
  out.close();
  if (!out) {
    std::cerr << "lottery-fill-screens: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
