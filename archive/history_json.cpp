/*
 * Builds one game's history as a single JSON object in the caller's string: the constructor opens
 * it, each Add appends a draw, and Finish has to come last, once, to close it.
 */
#include "archive/history_json.h"

namespace archive {

HistoryJson::HistoryJson(std::string& out, const results::Game& game) : out_(out) {
  results::JsonWriter w(out_, 0, -1);
  w.Object().Key("schema").Int(1).Key("screen").String(game.screen).Key("game").String(game.caption);
  // The list's brackets are written here: its draws go one a line.
  out_ += ",\"draws\":[";
}

void HistoryJson::Add(const Kept& k) {
  // The separator goes before a draw, so no comma trails the last one and the number of draws need
  // not be known.
  out_ += first_ ? "\n  " : ",\n  ";
  first_ = false;
  results::JsonWriter w(out_, 0, -1);
  w.Object();
  // The prize rows are passed as ready JSON text, so the draws should be read with Prizes::Json;
  // an empty text becomes an empty list, which keeps the output valid.
  results::WriteDrawFields(w, k.draw, results::PrizesAs::Text(k.prizes_json.empty() ? "[]" : k.prizes_json));
  w.Key("jackpot").StringOrNull(k.jackpot);
  w.Key("source").String(k.source);
  w.Key("disputed").Bool(k.disputed);
  if (!k.variant.empty()) w.Key("variant").String(k.variant);
  if (k.disputed) {
    w.Key("versions").Array();
    for (const Version& v : k.versions) {
      w.Object().Key("numbers").Strings(v.numbers);
      results::WriteNamed(w.Key("bonus"), v.bonus);
      results::WriteNamed(w.Key("multiplier"), v.multiplier);
      w.Key("source").String(v.source).Key("first_seen").String(v.first_seen);
      w.Key("last_seen").String(v.last_seen).End();
    }
    w.End();
  }
  w.End();
}

// Closes the list and the object the constructor left open; with no draws added the list reads [].
void HistoryJson::Finish() { out_ += first_ ? "]}\n" : "\n]}\n"; }

}  // namespace archive
