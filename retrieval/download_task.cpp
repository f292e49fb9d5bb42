#include "retrieval/download_task.h"

#include "engine/log.h"

namespace retrieval {

DownloadTask::DownloadTask(engine::HttpClient& http, std::string link, OnFailure on_failure,
                           Parse parse)
    : http_(http), link_(std::move(link)), on_failure_(on_failure), parse_(std::move(parse)) {}

bool DownloadTask::Waiting() const {
  return state_ == State::Waiting && !download_->done();
}

void DownloadTask::Resume() {
  switch (state_) {
    case State::NotStarted:
      download_ = http_.Get(link_);
      state_ = State::Waiting;
      return;
    case State::Waiting:
      break;
    case State::Finished:
      return;
  }
  state_ = State::Finished;
  const std::unique_ptr<engine::Download> download = std::move(download_);
  if (download->error()) {
    failed_ = true;
    engine::Log(kDownloadErrorLine);
    return;
  }
  RunParse(download->TakeText());
}

void DownloadTask::Deliver(std::string page) {
  state_ = State::Finished;
  download_.reset();
  RunParse(std::move(page));
}

void DownloadTask::RunParse(std::string page) {
  const auto caught = [&](const std::string& why) {
    failed_ = true;
    engine::Diagnose(link_ + ": parse stopped: " + why);
    if (on_failure_ == OnFailure::LogHata) engine::Log("hata");
    if (on_failure_ == OnFailure::LogHataCap) engine::Log("Hata");
  };
  try {
    parse_(std::move(page));
  } catch (const std::exception& e) {
    caught(e.what());
  } catch (...) {
    caught("unknown failure");
  }
}

}  // namespace retrieval
