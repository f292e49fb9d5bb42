#pragma once
// Saved tickets ("my numbers") kept in the archive file beside the draws: a
// ticket's words and options, the draws it covers, and which of its prizes
// were told already (so `--tickets --new` tells each once).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "tickets/ticket.h"

namespace tickets {

struct SavedTicket {
  std::int64_t id = 0;
  std::string game;       // screen name
  std::string numbers;    // as the ticket reads: "4 8 19 27 64 + 21"
  TicketOptions options;  // kept as their JSON (WriteJson)
  std::optional<std::string> label;
  std::string saved;              // UTC, when it was saved
  std::string from;               // ISO: the first day it covers
  std::optional<std::string> to;  // ISO: the last day it covers; none: open
  std::optional<int> draws;       // it covers this many draws from `from` on
};

// A label is one line of text of at most kLabelMost characters.
inline constexpr std::size_t kLabelMost = 80;
// Why `label` cannot label a saved ticket (nothing when it can): not UTF-8,
// a control character (an escape sequence, a line break), too long.
std::optional<std::string> LabelFault(std::string_view label);
// A label read back made safe to print: every control character and byte
// that is not UTF-8 as U+FFFD, cut at kLabelMost characters.
std::string SafeLabel(std::string_view label);

class SavedTickets {
 public:
  explicit SavedTickets(archive::Archive& archive) : archive_(archive) {}

  // Keeps the ticket; its id. Throws archive::Fault.
  std::int64_t Save(const SavedTicket& ticket);
  // Every saved ticket (of `game` when given), oldest first. Throws archive::Fault.
  std::vector<SavedTicket> All(const std::string& game = "");
  // Drops the ticket and what was told of it; false when there is none.
  bool Forget(std::int64_t id);
  // The prizes of a ticket's draws (date, time of day) marked told, in one
  // transaction that holds the archive's write lock from the first read:
  // for each, whether this call claimed it (it was not told before). Two
  // programs telling at once claim each prize once. Throws archive::Fault.
  using DrawKey = std::pair<std::string, std::string>;
  std::vector<bool> Claim(std::int64_t id, const std::vector<DrawKey>& draws);

 private:
  archive::Archive& archive_;
};

}  // namespace tickets
