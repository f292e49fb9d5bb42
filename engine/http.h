#pragma once
// HTTP GET over libcurl's multi interface. Nothing blocks: Poll() moves the
// transfers along once per frame and Wait() sleeps on curl's sockets (and the
// caller's file descriptors) until something needs attention.
//
// A download is done when it finished or failed. It failed when it has an
// error text: a transport error, a time-out, too many redirects, a body over
// the cap, a TLS problem, or an HTTP status of 400 or more. Its text is the body
// decoded as UTF-8 (invalid bytes become U+FFFD), also for an error status
// (where a service says what it did not like).
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

enum class HttpFailure {
  None,
  CannotConnect,
  Timeout,
  TooManyRedirects,
  BodyTooLarge,
  Tls,
  HttpStatus,
  Broken,         // the connection closed or reset before the whole answer came
  SchemeRefused,  // a URL or redirect to anything but http/https
  Other
};

const char* Describe(HttpFailure failure);

// One request header. The name is an HTTP token and neither part may hold a
// line break (Get refuses them with std::invalid_argument).
struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpOptions {
  long connect_timeout_ms = 10'000;
  long total_timeout_ms = 30'000;
  // An answer larger than any real page or service answer (the largest are a
  // few hundred kB) is refused before it is read into memory.
  std::size_t max_body_bytes = 4u << 20;
  long max_redirects = 5;
  std::string ca_file;  // an extra CA bundle, beside the system's
  std::string user_agent = "lottery/0.1 (+results reader)";
};

class HttpClient;

class Download {
 public:
  ~Download();
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  bool done() const { return done_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::string& text() const { return text_; }
  // Moves the body out (for a parse that keeps it).
  std::string TakeText() { return std::move(text_); }
  HttpFailure failure() const { return failure_; }
  // The failure in a few standard words ("Couldn't connect to server").
  const std::string& summary() const { return summary_; }
  long status() const { return status_; }
  // The URL asked for.
  const std::string& url() const { return url_; }
  // Where the last request went: differs from the asked URL after a redirect.
  const std::string& final_url() const { return final_url_; }

 private:
  friend class HttpClient;
  friend struct DownloadAccess;
  Download(HttpClient* client, std::string url) : client_(client), url_(std::move(url)) {}

  HttpClient* client_;
  void* easy_ = nullptr;
  void* headers_ = nullptr;  // the request's extra headers (a curl_slist)
  std::string url_;
  std::string final_url_;
  std::string raw_;
  std::string text_;
  std::optional<std::string> error_;
  std::string summary_;
  HttpFailure failure_ = HttpFailure::None;
  long status_ = 0;
  std::size_t cap_ = 0;
  bool too_large_ = false;
  bool done_ = false;
  char curl_error_[256] = {};
};

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Loads libcurl and makes the multi handle now, which the first Get does
  // otherwise: for a caller with other work to do beside that, elsewhere.
  void Load() { Multi(); }

  // Starts a GET, with `headers` beside the usual ones. Destroying the
  // download cancels it.
  std::unique_ptr<Download> Get(const std::string& url, const std::vector<HttpHeader>& headers = {});

  // Moves transfers along; finished ones become done.
  void Poll();

  // Sleeps until a transfer needs attention, one of `fds` is readable,
  // Wakeup() is called (from any thread) or `timeout_ms` passed; not at all
  // when a download ended since the last Poll began.
  void Wait(int timeout_ms, std::span<const int> fds = {});
  void Wakeup();

  bool Busy() const { return !active_.empty(); }
  // The addresses of the downloads in flight, in no particular order (to say
  // what a run that gave up was still waiting for).
  std::vector<std::string> InFlight() const {
    std::vector<std::string> urls;
    for (const Download* d : active_) urls.push_back(d->url());
    return urls;
  }

 private:
  friend class Download;
  void Finish(Download& d, int curl_code);
  // Ends a download that never got a transfer, as failed with `detail`.
  void Refuse(Download& d, const std::string& detail);
  void Detach(Download& d);

  // libcurl's multi handle, made (and libcurl loaded) at the first Get; null
  // when libcurl is missing or could not make one. Wakeup, which other
  // threads call, never reads it while an eventfd wakes Wait.
  void* Multi();

  HttpOptions options_;
  void* multi_ = nullptr;
  bool multi_tried_ = false;
  int wake_fd_ = -1;    // an eventfd that Wakeup writes and Wait watches
  bool ended_ = false;  // a download ended since the last Poll began
  std::unordered_set<Download*> active_;
};

}  // namespace engine
