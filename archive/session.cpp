#include "archive/session.h"

namespace archive {

Session::Session(std::optional<std::string> path, std::ostream& err) : path_(std::move(path)), err_(err) {}

Session::~Session() = default;

Archive* Session::Get() {
  if (!path_ || failed_) return nullptr;
  if (!archive_) {
    try {
      archive_ = std::make_unique<Archive>(*path_);
    } catch (const Fault& f) {
      Failed(f);
      return nullptr;
    }
  }
  return archive_.get();
}

Counts Session::Keep(const results::Model& model) {
  if (!results::FindGame(model.screen)) return {};
  Archive* a = Get();
  if (!a) return {};
  // A read-only archive is said once, and stays open to be read.
  if (a->read_only()) {
    if (!told_read_only_) err_ << "lottery: archive " << *path_ << ": " << kReadOnlyReason << "\n" << std::flush;
    told_read_only_ = true;
    return {};
  }
  try {
    return a->Keep(model);
  } catch (const Fault& f) {
    Failed(f);
    return {};
  }
}

void Session::Failed(const Fault& fault) {
  // (A write to a read-only archive said so already.)
  if (!failed_ && path_ && !told_read_only_)
    err_ << "lottery: archive " << *path_ << ": " << fault.what() << "\n" << std::flush;
  failed_ = true;
  archive_.reset();
}

void Session::Close() { archive_.reset(); }

}  // namespace archive
