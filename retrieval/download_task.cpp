/*
 * Runs one page fetch as a resumable state machine and turns a failed download or parse into a
 * recorded failure. The first Resume starts the GET; the next takes the finished download and
 * passes its text to RunParse, where Deliver also enters with a page in hand. Download errors and
 * caught exceptions both go through Fail, which sets the failed flag and tells the progress, if
 * one was attached.
 */
#include "retrieval/download_task.h"

#include "engine/errors.h"
#include "engine/log.h"

namespace retrieval {

DownloadTask::DownloadTask(engine::HttpClient& http, std::string link, OnFailure on_failure, Parse parse)
    : http_(http), link_(std::move(link)), on_failure_(on_failure), parse_(std::move(parse)) {}

DownloadTask& DownloadTask::ReportTo(results::Progress& progress, results::Step step) {
  progress_ = &progress;
  step_ = step;
  return *this;
}

void DownloadTask::Fail(results::Failure failure) {
  failed_ = true;
  if (!progress_) return;
  failure.step = step_;
  failure.url = link_;
  // Given only when the request ended at another address, as after a redirect.
  if (!final_url_.empty() && final_url_ != link_) failure.final_url = final_url_;
  progress_->Failed(std::move(failure));
}

bool DownloadTask::Waiting() const { return state_ == State::Waiting && !download_->done(); }

void DownloadTask::Resume() {
  switch (state_) {
    case State::NotStarted:
      if (progress_) progress_->Started(step_);
      download_ = http_.Get(link_);
      state_ = State::Waiting;
      return;
    case State::Waiting: break;
    case State::Finished: return;
  }
  // Resume does not test done() itself, so the caller must hold off while Waiting() is true.
  // Finished is set before the parse runs, so a Resume from inside it does nothing.
  state_ = State::Finished;
  const std::unique_ptr<engine::Download> download = std::move(download_);
  final_url_ = download->final_url();
  if (download->error()) {
    results::Failure f;
    f.kind = engine::Describe(download->failure());
    if (download->failure() == engine::HttpFailure::HttpStatus) f.http_status = download->status();
    f.detail = *download->error();
    f.summary = download->summary();
    Fail(std::move(f));
    engine::Log(kDownloadErrorLine);
    return;
  }
  RunParse(download->TakeText());
}

void DownloadTask::Deliver(std::string page) {
  if (progress_) progress_->Started(step_);
  state_ = State::Finished;
  download_.reset();
  RunParse(std::move(page));
}

void DownloadTask::RunParse(std::string page) {
  const auto caught = [&](const std::string& why, const std::string& marker) {
    results::Failure f;
    f.kind = std::string(results::kPageChanged);
    if (!marker.empty()) f.marker = marker;
    f.detail = why;
    Fail(std::move(f));
    engine::Diagnose(link_ + ": parse stopped: " + why);
    if (on_failure_ == OnFailure::LogHata) engine::Log("hata");
    if (on_failure_ == OnFailure::LogHataCap) engine::Log("Hata");
  };
  try {
    parse_(std::move(page));
    // Inside the try, so an exception from Succeeded is recorded as a page failure too.
    if (progress_) progress_->Succeeded(step_);
  } catch (const engine::RangeError& e) {
    caught(e.what(), e.marker);
  } catch (const std::exception& e) {
    caught(e.what(), {});
  } catch (...) {
    caught("unknown failure", {});
  }
}

}  // namespace retrieval
