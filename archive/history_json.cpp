#include "archive/history_json.h"

namespace archive {
namespace {

std::optional<results::NamedText> Named(const std::optional<results::Named>& n) {
  if (!n) return std::nullopt;
  return results::NamedText{n->name, n->value};
}

void Views(const std::vector<std::string>& texts, std::vector<std::string_view>& out) {
  out.assign(texts.begin(), texts.end());
}

}  // namespace

HistoryJson::HistoryJson(std::string& out, const results::Game& game) : out_(out) {
  results::JsonWriter w(out_, 0, -1);
  w.Object().Key("schema").Int(1).Key("screen").String(game.screen).Key("game").String(game.caption);
  // The list's brackets are written here: its draws go one a line.
  out_ += ",\"draws\":[";
}

void HistoryJson::Add(const Kept& k) {
  out_ += first_ ? "\n  " : ",\n  ";
  first_ = false;
  const results::Draw& d = k.draw;
  results::DrawText t;
  t.date = d.date;
  t.date_iso = d.date_iso;
  t.time = d.time;
  Views(d.numbers, numbers_);
  t.numbers = numbers_;
  t.bonus = Named(d.bonus);
  t.multiplier = Named(d.multiplier);
  t.prizes = k.prizes_json.empty() ? std::string_view("[]") : std::string_view(k.prizes_json);
  results::JsonWriter w(out_, 0, -1);
  w.Object();
  results::WriteFields(w, t);
  w.Key("jackpot").StringOrNull(k.jackpot);
  w.Key("source").String(k.source);
  w.Key("disputed").Bool(k.disputed);
  if (!k.variant.empty()) w.Key("variant").String(k.variant);
  if (k.disputed) {
    w.Key("versions").Array();
    for (const Version& v : k.versions) {
      w.Object().Key("numbers").Strings(v.numbers);
      results::WriteNamed(w.Key("bonus"), Named(v.bonus));
      results::WriteNamed(w.Key("multiplier"), Named(v.multiplier));
      w.Key("source").String(v.source).Key("first_seen").String(v.first_seen);
      w.Key("last_seen").String(v.last_seen).End();
    }
    w.End();
  }
  w.End();
}

void HistoryJson::Finish() { out_ += first_ ? "]}\n" : "\n]}\n"; }

}  // namespace archive
