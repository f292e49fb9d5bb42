#pragma once
// --history --json, written as the draws are read:
//   {"schema":1,"screen":...,"game":...,"draws":[
//     {draw},
//     ...
//   ]}
// one draw a line, each in the results model's draw shape plus jackpot,
// source, disputed, its variant (a Double Play draw's) and, for a disputed
// draw, its versions.
#include <string>

#include "archive/archive.h"
#include "results/json_writer.h"
#include "results/model.h"

namespace archive {

class HistoryJson {
 public:
  // Writes the document's head into `out`.
  HistoryJson(std::string& out, const results::Game& game);
  // A draw read with Prizes::Json.
  void Add(const Kept& kept);
  // The document's end.
  void Finish();

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace archive
