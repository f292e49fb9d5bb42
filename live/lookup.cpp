/*
 * Gets one screen's draws from one data service and fills a results model with them. The
 * constructor picks the service and sends the requests; Poll checks whether they are done, then
 * runs the service's Describe or one of the Fail methods. Success, failure and GiveUp each set
 * done_, after which Poll changes nothing more. Florida may go a second round with another search
 * window, keeping the latest draws in latest_ meanwhile.
 */
#include "live/lookup.h"

#include <algorithm>
#include <chrono>

#include "engine/date.h"
#include "engine/log.h"
#include "live/json_answer.h"
#include "live/ny_games.h"
#include "live/ny_open_data.h"
#include "live/texas_files.h"

namespace live {
namespace {

constexpr std::string_view kUnexpectedAnswer = "unexpected answer";

// The "message" of a JSON error answer ({"statusCode":401,"message":"Missing
// header"}), when it has a short one.
std::optional<std::string> ErrorMessage(const std::string& body) {
  // No message is no error here: the HTTP status already tells the failure, so a long body or one
  // that is not JSON just adds nothing to the reason.
  if (body.empty() || body.size() > 4096) return std::nullopt;
  try {
    const auto message = TextOf(ParseAnswer(body), "message");
    if (message && message->size() <= 120) return message;
  } catch (const AnswerError&) {
  }
  return std::nullopt;
}

// The day in UTC, with no time of day: at 21:00 in New York it is already the next day.
engine::DateTime Today() { return {std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()), {}}; }

}  // namespace

Lookup::Lookup(engine::HttpClient& http, const Bases& bases, std::string screen, std::string game,
               std::string_view source)
    : http_(http), bases_(bases), game_(results::FindGame(screen)) {
  // FindGame has read screen in the initialiser list; from here on the name is in model_.screen.
  model_.screen = std::move(screen);
  model_.game = std::move(game);
  model_.status = results::Status::Loading;
  if (game_) {
    const results::Services services = game_->services();
    // source_ is copied from the game's own list, so it does not point into the caller's text. A
    // source the game does not carry leaves it empty and ends in the failure below.
    if (source.empty() && !services.empty()) source = services[0];
    for (const std::string_view s : services)
      if (s == source) source_ = s;
  }
  // A source_ that is set also means game_ was found, which these branches and Poll rely on when
  // they dereference it.
  if (source_ == kFloridaApi) {
    model_.source = std::string(kFloridaApi);
    const auto [from, to] = florida::SearchWindow(*game_, Today());
    download_ = http_.Get(florida::LatestUrl(bases_.florida_api), {florida::kPartnerHeader});
    search_ = http_.Get(florida::SearchUrl(bases_.florida_api, game_->florida_api.id, from, to),
                        {florida::kPartnerHeader});
  } else if (source_ == kNyOpenData) {
    model_.source = std::string(kNyOpenData);
    download_ = http_.Get(ny::Url(bases_.ny_data, *game_));
  } else if (source_ == results::kTexasFiles) {
    model_.source = std::string(results::kTexasFiles);
    for (const std::string& url : texas::Urls(bases_.texas, *game_)) files_.push_back(http_.Get(url));
  } else {
    // This sets done_, so the lookup is final before the first Poll.
    FailAnswer(nullptr, results::Step::Page, "no service carries the draws of " + model_.screen);
  }
}

Lookup::~Lookup() = default;

bool Lookup::Poll() {
  if (done_) return true;
  if (!files_.empty()) return PollFiles();
  // Florida waits for both answers, because the search's records are picked with the id_ found in
  // the latest draws.
  if (!download_ || !download_->done() || (search_ && !search_->done())) return false;
  // Taken out of the member so that the answer lives to the end of this call, while a second round
  // can fill the members again.
  std::unique_ptr<engine::Download> d = std::move(download_);
  if (source_ == kFloridaApi) {
    const std::unique_ptr<engine::Download> s = std::move(search_);
    // The comma runs the failure first and then returns true, since a failed model is final.
    if (d->error()) return FailDownload(*d, results::Step::Page, "the latest draws"), true;
    // An ended game's window lies back at its end; HTTP 400 for it (a window
    // older than the service keeps, about two years before its newest draw)
    // is the end of the service's history, no failure.
    const bool past_history = !game_->last_draw.empty() && s->error() &&
                              s->failure() == engine::HttpFailure::HttpStatus && s->status() == 400;
    if (s->error() && !past_history) return FailDownload(*s, results::Step::History, "the game's past draws"), true;
    // Tells the catch below which answer to blame: Page until the latest draws are read, then
    // History. Describe finding no draw is therefore laid to the search, unless the search was
    // past the history.
    results::Step step = results::Step::Page;
    try {
      // In the second round the latest draws are already read and filtered, and id_ still holds
      // from the first.
      const bool again = latest_.has_value();
      std::vector<florida::Record> records;
      if (again) {
        records = std::move(*latest_);
        latest_.reset();
      } else {
        records = florida::ParseRecords(d->text(), game_);
        id_ = florida::SearchId(records, *game_);
        std::erase_if(records, [&](const auto& r) { return !florida::OfGame(r, *game_, id_); });
      }
      // Marks where the search's records begin, so that a second round can drop just those.
      const std::size_t latest = records.size();
      if (!past_history) {
        step = results::Step::History;
        for (auto& r : florida::ParseRecords(s->text(), game_))
          if (florida::OfGame(r, *game_, id_)) records.push_back(std::move(r));
      }
      // The window counts back from the newest draw, as the pages' does:
      // when that draw is before the window's end and the window does not
      // hold every draw shown, it is asked for again back from that draw.
      std::optional<engine::DateTime> newest;
      // ISO dates sort as text in date order, so the largest one is the newest.
      for (const auto& r : records)
        if (r.draw.date_iso && (!newest || results::IsoDate(*newest) < *r.draw.date_iso))
          newest = engine::ParseDate(*r.draw.date_iso);
      const auto window = florida::SearchWindow(*game_, Today());
      // The again test allows a single repeat; without it a game with fewer draws than are shown
      // would be asked for without end.
      if (!again && !past_history && newest && newest->day < window.second.day &&
          !florida::HoldsWhatIsShown(*game_, records)) {
        // Only the latest draws are kept, as the new window's answer replaces the first search.
        // The finished download goes back into download_, so the next Poll waits for the search
        // alone.
        records.resize(latest);
        latest_ = std::move(records);
        download_ = std::move(d);
        search_ = http_.Get(florida::SearchUrl(bases_.florida_api, game_->florida_api.id,
                                               engine::AddDays(*newest, -game_->pages.history_days), *newest),
                            {florida::kPartnerHeader});
        return false;
      }
      florida::Describe(*game_, std::move(records), model_);
    } catch (const AnswerError& e) {
      return FailAnswer(step == results::Step::Page ? d.get() : s.get(), step, e.what()), true;
    }
  } else {
    if (d->error()) return FailDownload(*d, results::Step::Page, "the latest draws"), true;
    try {
      if (game_->kind == results::Kind::Multistate) ny::Describe(*game_, d->text(), model_);
      else ny::DescribeGame(*game_, d->text(), model_);
    } catch (const AnswerError& e) {
      return FailAnswer(d.get(), results::Step::Page, e.what()), true;
    }
  }
  done_ = true;
  return true;
}

// Waits for all files before reading one, because texas::Describe merges them; a single failed
// file fails the whole lookup.
bool Lookup::PollFiles() {
  for (const auto& f : files_)
    if (!f->done()) return false;
  const std::vector<std::unique_ptr<engine::Download>> files = std::move(files_);
  files_.clear();
  // These are views into the downloads, so files has to outlive the call to Describe.
  std::vector<std::string_view> texts;
  for (const auto& f : files) {
    if (f->error()) return FailDownload(*f, results::Step::Page, "the game's file"), true;
    texts.push_back(f->text());
  }
  try {
    texas::Describe(*game_, texts, model_);
  } catch (const AnswerError& e) {
    // Describe takes the files together, so an answer that does not read is reported under the
    // first file's address.
    return FailAnswer(files.front().get(), results::Step::Page, e.what()), true;
  }
  done_ = true;
  return true;
}

void Lookup::FailDownload(const engine::Download& d, results::Step step, const std::string& what) {
  results::Failure f;
  f.step = step;
  f.url = d.url();
  f.kind = engine::Describe(d.failure());
  f.detail = d.error().value_or("");
  f.summary = d.summary();
  // Set only when the request ended at another address than it was sent to.
  if (d.final_url() != d.url()) f.final_url = d.final_url();
  const std::string name = results::RoadName(model_.source, model_.screen);
  switch (d.failure()) {
    case engine::HttpFailure::HttpStatus: {
      f.http_status = d.status();
      f.reason = name + " answered HTTP " + std::to_string(d.status()) + " for " + what;
      // Gives, for example, HTTP 401 for the latest draws ("Missing header").
      if (const auto message = ErrorMessage(d.text())) f.reason += " (\"" + *message + "\")";
      break;
    }
    case engine::HttpFailure::Timeout: f.reason = "timed out waiting for " + name + " (" + f.summary + ")"; break;
    case engine::HttpFailure::CannotConnect:
      f.reason = "cannot connect to " + name + " at " + results::Host(f.url) + ": " + f.summary;
      break;
    default: f.reason = f.kind + " from " + name + " at " + results::Host(f.url) + ": " + f.summary;
  }
  model_.status = results::Status::Failed;
  model_.failure = std::move(f);
  done_ = true;
}

void Lookup::FailAnswer(const engine::Download* d, results::Step step, const std::string& words) {
  results::Failure f;
  f.step = step;
  f.url = d ? d->url() : "";
  if (d && d->final_url() != d->url()) f.final_url = d->final_url();
  f.kind = std::string(kUnexpectedAnswer);
  f.detail = words;
  f.summary = words;
  f.reason = "the answer of " + results::RoadName(model_.source, model_.screen) + " does not read: " + words;
  engine::Diagnose("GET " + f.url + ": " + f.kind + ": " + words);
  model_.status = results::Status::Failed;
  model_.failure = std::move(f);
  // A Describe that throws part way may have filled some of these, and a failed model must show no
  // draws. FailDownload needs no such step, as it runs before any Describe.
  model_.latest.clear();
  model_.past.clear();
  model_.double_play.clear();
  model_.next_draw.reset();
  model_.note.reset();
  done_ = true;
}

// A model that is already final keeps its result and its note.
void Lookup::GiveUp() {
  if (done_) return;
  download_.reset();
  search_.reset();
  files_.clear();
  model_.note = "gave up waiting for " + results::RoadName(model_.source, model_.screen);
  done_ = true;
}

}  // namespace live
