#pragma once
// Saved tickets ("my numbers") kept in the archive file beside the draws: a
// ticket's words and options, the draws it covers, and which of its prizes
// were told already (so `--tickets --new` tells each once).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "tickets/ticket.h"

namespace tickets {

struct SavedTicket {
  std::int64_t id = 0;
  std::string game;                  // screen name
  std::string numbers;               // as the ticket reads: "4 8 19 27 64 + 21"
  TicketOptions options;             // kept as their JSON (WriteJson)
  std::optional<std::string> label;
  std::string saved;                 // UTC, when it was saved
  std::string from;                  // ISO: the first day it covers
  std::optional<std::string> to;     // ISO: the last day it covers; none: open
  std::optional<int> draws;          // it covers this many draws from `from` on
};

class SavedTickets {
 public:
  explicit SavedTickets(archive::Archive& archive) : archive_(archive) {}

  // Keeps the ticket; its id. Throws archive::Fault.
  std::int64_t Save(const SavedTicket& ticket);
  // Every saved ticket (of `game` when given), oldest first. Throws archive::Fault.
  std::vector<SavedTicket> All(const std::string& game = "");
  // Drops the ticket and what was told of it; false when there is none.
  bool Forget(std::int64_t id);
  // Whether the prize of a ticket's draw (date, time of day) was told.
  bool Told(std::int64_t id, const std::string& date, const std::string& time);
  void MarkTold(std::int64_t id, const std::string& date, const std::string& time);

 private:
  archive::Archive& archive_;
};

}  // namespace tickets
