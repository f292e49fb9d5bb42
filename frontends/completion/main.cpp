// lottery-completion TEMPLATE OUT: writes the bash completion, the template
// with @SCREENS@ replaced by every screen name a person can give (from the
// games table, through the screen registry's list), so the completion can
// never offer a list of its own. Run by the build.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/navigation.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lottery-completion TEMPLATE OUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string body = text.str();
  std::string screens;
  for (const std::string& name : app::ScreenNames()) screens += (screens.empty() ? "" : " ") + name;
  const std::string mark = "@SCREENS@";
  const auto at = body.find(mark);
  if (!in || at == std::string::npos) {
    std::cerr << "lottery-completion: " << argv[1] << " has no " << mark << "\n";
    return 1;
  }
  body.replace(at, mark.size(), screens);
  std::ofstream out(argv[2]);
  out << body;
  out.close();
  if (!out) {
    std::cerr << "lottery-completion: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
