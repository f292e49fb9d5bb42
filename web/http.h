#pragma once
// One HTTP exchange as the server's routes see it: the request (its decoded
// path, its query, its client), the answer (status, type, validators, body),
// and the small rules of HTTP the server keeps in one place.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// One request as the routes see it.
struct Request {
  std::string path;   // decoded
  std::string query;  // as sent, without the '?'
  std::string if_none_match;
  std::string address;  // the client's
  bool head = false;

  // The value of `name` in the query ("run=3"), nullopt when absent.
  std::optional<std::string> Param(std::string_view name) const {
    std::string_view q = query;
    while (!q.empty()) {
      const std::size_t amp = q.find('&');
      const std::string_view pair = q.substr(0, amp);
      const std::size_t eq = pair.find('=');
      if (pair.substr(0, eq) == name)
        return std::string(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      q.remove_prefix(amp + 1);
    }
    return std::nullopt;
  }
};

// One answer; the security headers are added to every one when it is written.
struct Answer {
  int status = 200;
  std::string content_type;
  std::string cache = "no-store";
  std::string etag;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<const void> owner;  // keeps `body` alive (null: it lives as long as the site)
  std::string_view body;
  std::string own_body;   // when the answer holds its body itself
  bool borrowed = false;  // `body`, else `own_body`
  bool close = false;     // the connection ends after it

  static Answer Text(int status, std::string text, std::string type = "text/plain; charset=utf-8") {
    Answer a;
    a.status = status;
    a.content_type = std::move(type);
    a.own_body = std::move(text);
    return a;
  }
  std::string_view Body() const { return borrowed ? body : std::string_view(own_body); }
};

// Takes a request's answer, from any thread: it is written on the
// connection's own loop.
using Respond = std::function<void(Answer)>;

// The headers every answer carries.
inline constexpr std::string_view kSecurityHeaders =
    "Content-Security-Policy: default-src 'self'; base-uri 'self'; form-action 'self'; "
    "frame-ancestors 'self'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n";

// A strong validator of `body` ("\"0123456789abcdef\"").
std::string Etag(std::string_view body);
// The reason phrase of a status the server answers with.
std::string_view Reason(int status);
// If-None-Match: "*" or a list of tags, weak ones (W/"...") compared alike.
bool Matches(std::string_view header, std::string_view etag);
// %XX decoded; nullopt for a broken escape or a decoded NUL.
std::optional<std::string> Decode(std::string_view text);
// A decoded path written back for a Location header.
std::string EncodePath(std::string_view path);
// The head's faults that are the client's: answered, then the connection closed.
Answer Refusal(int status, std::string text);

}  // namespace web
