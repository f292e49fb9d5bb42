#pragma once
// What a game screen shows, for people and scripts: a typed model filled by
// the screen's controller from its own lists and values (never from label
// names), with the screen's status and, when it failed, why. Every front end
// renders this model; its JSON form is schema 1 of the `results` key.
//
// Texts are the page's own; `date_iso` is added where a date reads. Absent
// things are std::nullopt or empty lists, never "" placeholders.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/date.h"

namespace results {

class JsonWriter;

inline constexpr int kSchema = 1;

enum class Status { Loading, Ok, Failed };
const char* Name(Status status);

// The two downloads of a screen: the game (or results) page, then the
// history search.
enum class Step { Page, History };
const char* Name(Step step);

inline constexpr std::string_view kPageChanged = "page changed";

struct Failure {
  Step step = Step::Page;
  std::string url;
  // The download kind ("cannot connect", "timed out", "HTTP error status",
  // "TLS failure", ...) or kPageChanged.
  std::string kind;
  std::optional<long> http_status;       // with "HTTP error status"
  std::optional<std::string> marker;     // with kPageChanged: the text not found
  std::string detail;                    // the download's or the parse's own words
  std::string summary;                   // the same in a few words, for the reason
  std::optional<std::string> final_url;  // where a redirect ended, when elsewhere
  std::string reason;                    // one English sentence (see Explain)
};

// A named value beside the numbers: "XTRA" x3, "Cash Ball" 3, "Power Ball"
// 26, "Power Play" 4X.
struct Named {
  std::string name;
  std::string value;
};

struct PrizeRow {
  std::optional<std::string> level{};
  std::optional<std::string> winners{};
  std::optional<std::string> prize{};
  // Lotto's XTRA columns.
  std::optional<std::string> xtra_winners{};
  std::optional<std::string> xtra_prize{};
  // The winners of this level at each multiplier printed on the tickets
  // (Lotto since its tickets carry one): {"2X", "9"}, {"3X", "3"}; `winners`
  // is then their total.
  std::vector<Named> winners_by_multiplier{};
};

struct Draw {
  std::string date;
  std::optional<std::string> date_iso;
  std::optional<std::string> time;   // "midday" or "evening" where known
  std::vector<std::string> numbers;  // in draw order
  std::optional<Named> bonus;        // an extra ball
  std::optional<Named> multiplier;
  std::vector<PrizeRow> prizes;
  // "" for the game's main draw; kDoublePlay for its Double Play draw (a
  // drawing of its own right after the main one, with its own prize chart).
  // The draw's JSON (WriteDrawFields) leaves it out; the archive keys by it.
  std::string variant{};
};

inline constexpr std::string_view kDoublePlay = "double-play";

struct NextDraw {
  std::optional<std::string> date;
  std::optional<std::string> date_iso;
  std::optional<std::string> jackpot;
};

struct EzMatch {
  std::string date;
  std::optional<std::string> date_iso;
  std::optional<std::string> winners;
  std::optional<std::string> prize;
};

struct Model {
  std::string screen;
  std::string game;  // the menu's caption
  Status status = Status::Loading;
  std::optional<Failure> failure;
  std::string source = "pages";     // "pages", "florida-api" or "ny-open-data"
  std::optional<std::string> note;  // why another source was read
  // Said when the draws shown are not today's: the next draw has passed with
  // no results of it (see OldNote in results/display.h).
  std::optional<std::string> old;
  std::optional<std::string> jackpot;
  std::optional<NextDraw> next_draw;
  std::optional<std::string> rollover;
  std::vector<Draw> latest;  // newest first (two for Pick)
  std::optional<EzMatch> ezmatch;
  std::vector<Draw> past;  // newest first
  // The Double Play draws the road read beside them (variant kDoublePlay),
  // newest first: kept in the archive and checked by tickets, never shown
  // among the screen's draws and not in the model's JSON.
  std::vector<Draw> double_play;
};

// Where each step of a screen stands. A controller holds one; its download
// tasks report to it.
class Progress {
 public:
  void Reset() { *this = Progress(); }
  void Started(Step step);
  void Succeeded(Step step);
  void Failed(Failure failure);

  bool Done(Step step) const { return state(step) == State::Done; }
  Status status() const;
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  enum class State { Idle, Running, Done, Failed };
  State state(Step step) const { return step == Step::Page ? page_ : history_; }
  State& state(Step step) { return step == Step::Page ? page_ : history_; }
  State page_ = State::Idle;
  State history_ = State::Idle;
  std::optional<Failure> failure_;
};

// A screen controller that describes what it shows.
class Source {
 public:
  virtual ~Source() = default;
  // Fills status, failure and the draw data; screen and game are the caller's.
  virtual void Describe(Model& model) const = 0;
};

// The one-sentence reason of a failure, for the game `game`:
//   "the Florida Lotto page no longer has \"gamePageBalls\"",
//   "cannot connect to www.flalottery.com: Couldn't connect to server".
std::string Explain(const Failure& failure, std::string_view game);

// The host (and port) of an http(s) URL, for sentences.
std::string Host(std::string_view url);

// "yyyy-mm-dd" when `text` reads as a date.
std::optional<std::string> IsoDate(std::string_view text);
std::string IsoDate(const engine::DateTime& date);

// The model's JSON, written with `w`: schema 1 of the `results` key of the
// headless JSON (and the web API's, and each of --check's). `more`, when
// given, adds keys of its own at the end of the model's object.
void WriteModel(JsonWriter& w, const Model& model, const std::function<void(JsonWriter&)>& more = {});
// The model's JSON as a text: indented by `indent` spaces a step, or compact
// below 0.
std::string ModelJson(const Model& model, int indent = 2);

// How a draw's `prizes` are written: its rows (the model's), left out with
// their key (a draw compared by its numbers), or rows already written as JSON
// text (PrizesJson's: a kept draw's, copied through into a compact writer).
struct PrizesAs {
  enum class How { Rows, LeftOut, Text } how = How::Rows;
  std::string_view text{};
  static PrizesAs LeftOut() { return {How::LeftOut}; }
  static PrizesAs Text(std::string_view json) { return {How::Text, json}; }
};
// The draw's keys (the shape of the model's `latest` and `past`) into the
// object `w` is writing, so that a caller can add keys of its own.
void WriteDrawFields(JsonWriter& w, const Draw& draw, PrizesAs prizes = {});
// An extra ball or multiplier as the draw's JSON writes it: {name, value},
// or null when absent.
void WriteNamed(JsonWriter& w, const std::optional<Named>& named);

// A list of draws in that shape read back.
std::vector<Draw> DrawsFromJson(const nlohmann::ordered_json& list);

// Appends `text` as a JSON string as the dump above writes it (control
// characters, quotes and backslashes escaped, invalid UTF-8 replaced).
void AppendJsonString(std::string& out, std::string_view text);
// The prize rows as the draw's JSON writes them, compact ("[]" for none).
std::string PrizesJson(const std::vector<PrizeRow>& prizes);
// The model back from that JSON (a child's output). Missing or mistyped keys
// read as absent; the text of a value is never interpreted.
Model FromJson(const nlohmann::ordered_json& json);

// The draw's numbers and extra values in the one form every road and the
// archive keep: without leading zeros ("06" -> "6", "0" stays for Pick
// digits), a multiplier "04X", "4x" or "04" as "4X" ("x3", the Lotto page's
// XTRA, stays). Anything that is not digits stays as it is.
void OneForm(Draw& draw);

// Orders draws newest first by date_iso (rows without one stay where they
// are relative to each other); a stable sort.
void NewestFirst(std::vector<Draw>& draws);

}  // namespace results
