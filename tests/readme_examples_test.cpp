// Every example of the README and of docs/*.md is run, so none can go stale:
// each `$ lottery ...` line of their code blocks, with the lines under it that
// it must print (stdout, then stderr). The examples are read from the files
// themselves; the table below says what stands in for the world each one
// assumes (the sample site, a port where nothing listens, a redesigned Florida
// site), and an example the table does not know fails, so a new one cannot be
// forgotten.
//
// In the lines an example prints, "..." alone skips any lines, "..." within a
// line any text, a number with two decimals (seconds) stands for any such
// number, and runs of spaces match runs of spaces.

// g++ 12 warns inside <regex> when built with the sanitizers (a false
// positive about std::function members of its matcher states).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "engine/text.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"

namespace {

using testing_support::LoopbackSite;

struct Example {
  std::string where;  // "README.md:12", for the failure message
  int line = 0;
  std::string command;  // after "$ ", the comment included
  std::vector<std::string> prints;
};

// The documents whose examples are run: README.md, then docs/*.md by name.
std::vector<std::string> Documents() {
  std::vector<std::string> documents;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LOTTERY_SOURCE_DIR) + "/docs"))
    if (entry.path().extension() == ".md") documents.push_back("docs/" + entry.path().filename().string());
  std::sort(documents.begin(), documents.end());
  documents.insert(documents.begin(), "README.md");
  return documents;
}

std::vector<Example> Examples(const std::string& document) {
  std::ifstream in(std::string(LOTTERY_SOURCE_DIR) + "/" + document);
  std::vector<Example> examples;
  bool in_block = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (engine::text::TrimStart(line).starts_with("```")) {
      in_block = !in_block;
      continue;
    }
    if (!in_block) continue;
    if (line.starts_with("$ ")) {
      examples.push_back({document + ":" + std::to_string(number), number, line.substr(2), {}});
    } else if (!examples.empty() &&
               examples.back().line + static_cast<int>(examples.back().prints.size()) + 1 == number) {
      examples.back().prints.push_back(line);
    }
  }
  return examples;
}

std::vector<Example> AllExamples() {
  std::vector<Example> examples;
  for (const std::string& document : Documents())
    for (Example& e : Examples(document)) examples.push_back(std::move(e));
  return examples;
}

// The command's words without the program's name and the comment, with
// "double quotes" and 'single quotes' taken as shells take them.
std::vector<std::string> Words(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool any = false;
  char quote = 0;
  for (const char c : command) {
    if (quote) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '"' || c == '\'') {
      quote = c, any = true;
    } else if (c == '#') {
      break;
    } else if (c == ' ') {
      if (any || !word.empty()) words.push_back(word);
      word.clear(), any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

std::string Replaced(std::string text, const std::map<std::string, std::string>& substitutions) {
  for (const auto& [from, to] : substitutions)
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  return text;
}

// One expected line as a pattern (see the top of the file).
std::regex Pattern(std::string_view expected) {
  std::string pattern;
  const std::string line(engine::text::TrimEnd(expected));
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (line.compare(i, 3, "...") == 0) {
      pattern += ".*";
      i += 2;
    } else if (c == ' ') {
      pattern += " +";
      while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && i + 3 < line.size() && line[i + 1] == '.' &&
               std::isdigit(static_cast<unsigned char>(line[i + 2])) &&
               std::isdigit(static_cast<unsigned char>(line[i + 3])) &&
               (i + 4 >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i + 4]))) &&
               (i == 0 || !std::isdigit(static_cast<unsigned char>(line[i - 1])))) {
      pattern += "[0-9]+\\.[0-9][0-9]";
      i += 3;
    } else {
      if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
  }
  return std::regex(pattern);
}

bool Matches(const std::vector<std::string>& expected, std::size_t e, const std::vector<std::string>& actual,
             std::size_t a) {
  if (e == expected.size()) return a == actual.size();
  if (engine::text::TrimEnd(expected[e]) == "...") {
    for (std::size_t skip = a; skip <= actual.size(); ++skip)
      if (Matches(expected, e + 1, actual, skip)) return true;
    return false;
  }
  return a < actual.size() && std::regex_match(std::string(engine::text::TrimEnd(actual[a])), Pattern(expected[e])) &&
         Matches(expected, e + 1, actual, a + 1);
}

// `text` through the shell command `filter` (a README example's pipe).
std::string Filtered(const std::string& text, const std::string& filter) {
  const std::string path = ::testing::TempDir() + "/lottery-readme-" + std::to_string(::getpid());
  std::ofstream(path) << text;
  std::string out;
  if (FILE* f = ::popen((filter + " < '" + path + "' 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    ::pclose(f);
  }
  std::remove(path.c_str());
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What stands in for the world of one example: servers kept up while it
// runs, flags put right after the program's name, texts of the README
// replaced by what this world prints instead.
struct World {
  std::vector<std::shared_ptr<void>> keep;
  std::vector<std::string> args;
  std::map<std::string, std::string> substitutions;
};

// The Florida site after a redesign: the game pages named are redirected to
// a new site whose pages keep a jackpot line but carry no numbers (a
// script fetches them); everything else, the Illinois pages and the data
// services, from the sample site.
World Redesigned(const std::vector<std::string>& redirected) {
  World w;
  auto redesigned = std::make_shared<LoopbackSite>();
  redesigned->Handle(R"(/games/draw-games/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<!doctype html><html><head><title>Florida Lottery</title></head><body>"
        "<p class=\"gameJackpot\">$3.5 Million</p><div id=\"app\"></div>"
        "<script src=\"/app.js\"></script></body></html>",
        "text/html");
  });
  auto old = std::make_shared<LoopbackSite>();
  for (const std::string& path : redirected)
    old->Handle("/" + path, [to = redesigned->base() + "/games/draw-games/" + engine::text::AsciiLower(path)](
                                const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 301); });
  testing_support::ServeSamplePages(*old, redirected);
  w.args = {"--sample", "--florida-base", old->base()};
  w.substitutions = {{"https://floridalottery.com", redesigned->base()}, {"www.flalottery.com", old->base().substr(7)}};
  w.keep = {redesigned, old};
  return w;
}

World Sample() { return {{}, {"--sample"}, {}}; }

// A Florida Lotto page whose sixth number reads 47 where the draw's is 46
// (a page the parse cuts wrong): the pages and the service disagree.
World Misread() {
  World w;
  auto site = std::make_shared<LoopbackSite>();
  site->Page("/lotto", engine::text::ReplaceAll(testing_support::ReadSourceFile("tests/fixtures/lotto.html"),
                                                "title=\"Number 6\">46<", "title=\"Number 6\">47<"));
  testing_support::ServeSamplePages(*site, {"lotto"});
  w.args = {"--sample", "--florida-base", site->base()};
  w.keep = {site};
  return w;
}

// 127.0.0.1:9 in an example is an address where nothing listens.
World Refused() {
  auto port = std::make_shared<testing_support::RefusedPort>();
  World w;
  w.substitutions = {{"127.0.0.1:9", "127.0.0.1:" + std::to_string(port->port())}};
  w.keep = {port};
  return w;
}

const std::vector<std::string> kFloridaPages = {"lotto", "cash4Life", "fantasy5", "jackpotTriplePlay",
                                                "pick2", "pick3",     "pick4",    "pick5"};

// Each example of the documents by its command line as written there.
const std::map<std::string, std::function<World()>>& Worlds() {
  static const std::map<std::string, std::function<World()>> worlds = {
      {"lottery --sample --screen Lotto", Sample},
      {"lottery --sample --screen Lotto --json | jq -r '.results.latest[0].numbers | join(\" \")'",
       [] { return World{}; }},
      {"lottery --screen Lotto --florida-base http://127.0.0.1:9 --florida-api-base http://127.0.0.1:9", Refused},
      {"lottery --headless --screen Lotto --florida-base http://127.0.0.1:9 --florida-api-base "
       "http://127.0.0.1:9 --verbose",
       Refused},
      {"lottery --screen Lotto    # after a redesign of the site", [] { return Redesigned({"lotto"}); }},
      {"lottery --screen Lotto --source pages    # the same, the pages alone", [] { return Redesigned({"lotto"}); }},
      {"lottery --screen Lotto    # the old page gone", [] { return Redesigned({"lotto"}); }},
      {"lottery --check --source pages", [] { return Redesigned(kFloridaPages); }},
      {"lottery --check Lotto Pick3", [] { return Redesigned({"lotto"}); }},
      {"lottery --check Lotto    # a page that reads one number wrong", Misread},
      {"lottery --sample --check powerball cash4life", Sample},
      {"lottery --sample --ticket \"24 25 58 60 1 + 26\" powerball --power-play", [] { return World{}; }},
      {"lottery --sample --ticket \"3 15 20 22 1 2\" lotto --json | jq -c '.draws[0] | [.tier, .prize, .amount, "
       ".prize_source]'",
       [] { return World{}; }},
      {"lottery --sample --ticket \"3 15 20 22 1 2\" lotto --multiplier 2 --from 2026-12-01 --to 2026-12-20",
       [] { return World{}; }},
      {"lottery --sample --ticket \"3 15 20 22 1 2\" lotto --date 2026-12-20", [] { return World{}; }},
      {"lottery --sample --screen Cash4Life", [] { return World{}; }},
  };
  return worlds;
}

TEST(Readme, EveryExampleIsKnownToThisTest) {
  ASSERT_GE(Examples("README.md").size(), 5u) << "README.md not found or without examples";
  ASSERT_GT(Documents().size(), 1u) << "no docs/*.md";
  std::set<std::string> seen;
  for (const Example& e : AllExamples()) {
    seen.insert(e.command);
    EXPECT_TRUE(Worlds().contains(e.command)) << e.where << ": an example this test does not run: \"" << e.command
                                              << "\" (add what stands in for its world to Worlds())";
  }
  for (const auto& [command, world] : Worlds())
    EXPECT_TRUE(seen.contains(command)) << "no longer in README.md or docs/: \"" << command << "\"";
}

TEST(Readme, EveryExamplePrintsWhatTheReadmeShows) {
  for (const Example& e : AllExamples()) {
    const auto found = Worlds().find(e.command);
    if (found == Worlds().end()) continue;  // the test above names it
    SCOPED_TRACE(e.where + ": " + e.command);
    const World world = found->second();
    // `lottery ... | filter`: the program's output goes through the filter.
    std::string command = Replaced(e.command, world.substitutions), filter;
    if (const auto pipe = command.find(" | "); pipe != std::string::npos) {
      filter = command.substr(pipe + 3);
      command.resize(pipe);
    }
    std::vector<std::string> words = Words(command);
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words.front(), "lottery");
    words.erase(words.begin());
    words.insert(words.begin(), world.args.begin(), world.args.end());
    auto run = testing_support::RunProgram(words);
    if (!filter.empty()) run.out = Filtered(run.out, filter);
    std::vector<std::string> printed = Lines(run.out);
    for (const std::string& line : Lines(run.err)) printed.push_back(line);
    std::vector<std::string> expected;
    for (const std::string& line : e.prints) expected.push_back(Replaced(line, world.substitutions));
    EXPECT_TRUE(Matches(expected, 0, printed, 0)) << "the document shows:\n"
                                                  << ::testing::PrintToString(expected) << "\nthe program printed:\n"
                                                  << run.out << run.err << "(exit status " << run.status << ")";
  }
}

}  // namespace
