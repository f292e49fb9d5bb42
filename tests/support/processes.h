#pragma once
// The processes the system lists in /proc, with the fields of their stat
// lines that the tests and the test browser's holder look for.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessEntry {
  int pid = 0;
  char state = 0;  // 'Z' for a zombie
  long ppid = 0, pgrp = 0, session = 0;
};

inline std::vector<ProcessEntry> Processes() {
  std::vector<ProcessEntry> found;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid pgrp session ...: comm may hold spaces, so from the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) continue;
    ProcessEntry p;
    p.pid = std::stoi(name);
    std::istringstream rest(line.substr(close + 2));
    rest >> p.state >> p.ppid >> p.pgrp >> p.session;
    found.push_back(p);
  }
  return found;
}

}  // namespace testing_support
