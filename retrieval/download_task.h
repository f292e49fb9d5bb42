#pragma once
// The task shape every results screen uses for its pages (GetResult for the
// game page, HistoryResult for the history search page):
//   first resume:  start the GET and suspend until the download is done;
//   second resume: finish; on a download error log "HATA! Tarih Çekilemedi",
//                  otherwise hand the page text to the parse, inside a
//                  catch-all whose only reaction is the screen's log line;
//   later resumes: nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/http.h"
#include "engine/task.h"
#include "results/model.h"
#include "retrieval/cutting.h"

namespace retrieval {

inline constexpr const char* kDownloadErrorLine = "HATA! Tarih Çekilemedi";

// What the catch-all writes after a caught failure.
enum class OnFailure {
  Silent,     // Florida game pages
  LogHata,    // Florida history pages: "hata"
  LogHataCap  // multi-state results pages: "Hata"
};

class DownloadTask : public engine::Task {
 public:
  using Parse = std::function<void(std::string page)>;

  DownloadTask(engine::HttpClient& http, std::string link, OnFailure on_failure, Parse parse);

  // Reports the step's start, success or failure (with its kind, and the
  // marker a cut missed) to `progress`, which must outlive the task.
  DownloadTask& ReportTo(results::Progress& progress, results::Step step);

  bool Waiting() const override;
  void Resume() override;
  bool Finished() const override { return state_ == State::Finished; }
  bool Failed() const override { return failed_; }

  // Finishes the task as if its download had brought `page`: the parse runs
  // inside the same catch-all. For driving a screen's parse without HTTP.
  void Deliver(std::string page);

 private:
  void RunParse(std::string page);
  void Fail(results::Failure failure);

  enum class State { NotStarted, Waiting, Finished };

  engine::HttpClient& http_;
  std::string link_;
  OnFailure on_failure_;
  Parse parse_;
  State state_ = State::NotStarted;
  std::unique_ptr<engine::Download> download_;
  bool failed_ = false;
  results::Progress* progress_ = nullptr;
  results::Step step_ = results::Step::Page;
  std::string final_url_;
};

// The task of one page: once the download is in, the page goes into `into`,
// rewound to its top, and `parse` runs, inside the task's catch-all.
inline std::unique_ptr<DownloadTask> PageTask(engine::HttpClient& http, std::string link, OnFailure on_failure,
                                              PageState& into, std::function<void()> parse) {
  return std::make_unique<DownloadTask>(http, std::move(link), on_failure,
                                        [&into, parse = std::move(parse)](std::string page) {
                                          into.Load(std::move(page));
                                          parse();
                                        });
}

}  // namespace retrieval
