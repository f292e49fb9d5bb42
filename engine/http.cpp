#include "engine/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/text.h"

namespace engine {

// The body callback appends to the download's buffer up to its cap.
struct DownloadAccess {
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& d = *static_cast<Download*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the buffer never passes the cap: with a cap of 100 and 90 bytes
    // held, a piece of 20 is refused and one of 10 still fits.
    if (d.raw_.size() + n > d.cap_) {
      // libcurl reports the short count only as a write error; this flag lets Finish name the real
      // cause.
      d.too_large_ = true;
      return 0;  // aborts the transfer
    }
    d.raw_.append(data, n);
    return n;
  }
};

namespace {

// libcurl is loaded at the first download (HttpClient::Get), not at program
// start nor with the client: it and the libraries it needs (TLS, Kerberos,
// LDAP, ...) take milliseconds to map, relocate and initialise, which the
// runs that only read the archive (--history, a ticket checked against kept
// draws) would pay every time. The functions come from the header's own declarations.
// clang-format off
#define LOTTERY_CURL_FUNCTIONS(X)                                                                          \
  X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(multi_init) \
  X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_info_read)           \
  X(multi_poll) X(multi_wakeup) X(slist_append) X(slist_free_all)
// clang-format on

struct CurlApi {
#define LOTTERY_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
  LOTTERY_CURL_FUNCTIONS(LOTTERY_CURL_POINTER)
#undef LOTTERY_CURL_POINTER
  std::string missing;  // why libcurl could not be loaded ("" when it was)
};

const CurlApi& Curl() {
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = ::dlerror();
      a.missing = std::string("cannot load libcurl.so.4: ") + (why ? why : "not found");
      return a;
    }
#define LOTTERY_CURL_LOAD(name)                                             \
  a.name = reinterpret_cast<decltype(a.name)>(::dlsym(lib, "curl_" #name)); \
  if (!a.name && a.missing.empty()) a.missing = "libcurl.so.4 has no curl_" #name;
    LOTTERY_CURL_FUNCTIONS(LOTTERY_CURL_LOAD)
#undef LOTTERY_CURL_LOAD
    if (a.missing.empty()) a.global_init(CURL_GLOBAL_DEFAULT);
    return a;
  }();
  return api;
}

bool CurlLoaded() { return Curl().missing.empty(); }

HttpFailure Classify(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return HttpFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Timeout;
    case CURLE_TOO_MANY_REDIRECTS: return HttpFailure::TooManyRedirects;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return HttpFailure::Broken;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpFailure::SchemeRefused;
    case CURLE_FILESIZE_EXCEEDED: return HttpFailure::BodyTooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpFailure::Tls;
    default: return HttpFailure::Other;
  }
}

bool IsHttps(std::string_view url) {
  return url.size() > 8 && (url[0] | 0x20) == 'h' && (url[1] | 0x20) == 't' && (url[2] | 0x20) == 't' &&
         (url[3] | 0x20) == 'p' && (url[4] | 0x20) == 's' && url.substr(5, 3) == "://";
}

// An HTTP header name: one or more token characters.
bool IsToken(const std::string& name) {
  if (name.empty()) return false;
  for (const unsigned char c : name)
    if (c <= 32 || c >= 127 ||
        std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

}  // namespace

const char* Describe(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None: return "ok";
    case HttpFailure::CannotConnect: return "cannot connect";
    case HttpFailure::Timeout: return "timed out";
    case HttpFailure::TooManyRedirects: return "too many redirects";
    case HttpFailure::BodyTooLarge: return "body over the size limit";
    case HttpFailure::Tls: return "TLS failure";
    case HttpFailure::HttpStatus: return "HTTP error status";
    case HttpFailure::Broken: return "connection broken";
    case HttpFailure::SchemeRefused: return "scheme refused";
    case HttpFailure::Other: return "transfer failed";
  }
  return "transfer failed";
}

Download::~Download() {
  // client_ is null once the download has finished or its client is gone, and then nothing is left
  // to release.
  if (client_) client_->Detach(*this);
}

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Without an eventfd, libcurl's own wakeup: its handle is made now, before
  // any thread could call Wakeup, and never changes after.
  if (wake_fd_ < 0) Multi();
}

void* HttpClient::Multi() {
  // Tried once: multi_ is written here alone, on the client's own thread.
  if (!multi_tried_) {
    multi_tried_ = true;
    if (CurlLoaded()) multi_ = Curl().multi_init();
  }
  return multi_;
}

HttpClient::~HttpClient() {
  for (Download* d : std::vector<Download*>(active_.begin(), active_.end())) Detach(*d);
  if (multi_) Curl().multi_cleanup(multi_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void HttpClient::Detach(Download& d) {
  if (d.easy_) {
    Curl().multi_remove_handle(multi_, d.easy_);
    Curl().easy_cleanup(d.easy_);
    d.easy_ = nullptr;
  }
  if (d.headers_) Curl().slist_free_all(static_cast<curl_slist*>(d.headers_));
  d.headers_ = nullptr;
  active_.erase(&d);
  d.client_ = nullptr;
}

std::unique_ptr<Download> HttpClient::Get(const std::string& url, const std::vector<HttpHeader>& headers) {
  if (!Multi()) {
    std::unique_ptr<Download> d(new Download(this, url));
    Refuse(*d, CurlLoaded() ? "libcurl could not make a multi handle" : Curl().missing);
    return d;
  }
  curl_slist* list = nullptr;
  for (const HttpHeader& h : headers) {
    if (!IsToken(h.name) || h.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      Curl().slist_free_all(list);
      throw std::invalid_argument("not a request header: \"" + h.name + "\"");
    }
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    curl_slist* grown = Curl().slist_append(list, line.c_str());
    if (!grown) {
      Curl().slist_free_all(list);
      throw std::bad_alloc();
    }
    list = grown;
  }
  std::unique_ptr<Download> d(new Download(this, url));
  d->headers_ = list;
  d->cap_ = options_.max_body_bytes;
  CURL* easy = Curl().easy_init();
  d->easy_ = easy;
  if (!easy) {
    Refuse(*d, "libcurl could not make a transfer");
    return d;
  }
  // The options that guard the transfer (schemes, redirects, time-outs, TLS
  // checks): a libcurl that refuses one gets no transfer at all.
  const char* refused = nullptr;
  const auto guard = [&](CURLcode result, const char* option) {
    if (result != CURLE_OK && !refused) refused = option;
  };
  guard(Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"), "CURLOPT_PROTOCOLS_STR");
  // A download that started on HTTPS stays on it: a redirect to plain HTTP
  // is refused (anyone on the path could answer that one).
  guard(Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https"),
        "CURLOPT_REDIR_PROTOCOLS_STR");
  guard(Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, options_.max_redirects), "CURLOPT_MAXREDIRS");
  guard(Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms), "CURLOPT_CONNECTTIMEOUT_MS");
  guard(Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.total_timeout_ms), "CURLOPT_TIMEOUT_MS");
  guard(Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L), "CURLOPT_SSL_VERIFYPEER");
  guard(Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L), "CURLOPT_SSL_VERIFYHOST");
  if (refused) {
    Refuse(*d, std::string("libcurl refused ") + refused);
    return d;
  }
  Curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
  Curl().easy_setopt(easy, CURLOPT_PRIVATE, d.get());
  Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_body_bytes));
  Curl().easy_setopt(easy, CURLOPT_USERAGENT, options_.user_agent.c_str());
  if (!options_.ca_file.empty()) {
    // The extra bundle replaces libcurl's default bundle; the system's
    // certificate folder stays beside it (libcurl's own default where it has
    // one, else the usual place).
    Curl().easy_setopt(easy, CURLOPT_CAINFO, options_.ca_file.c_str());
    const char* capath = nullptr;
    if (Curl().easy_getinfo(easy, CURLINFO_CAPATH, &capath) != CURLE_OK || !capath)
      Curl().easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
  if (list) Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, d->curl_error_);
  Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadAccess::OnBody);
  Curl().easy_setopt(easy, CURLOPT_WRITEDATA, d.get());
  Curl().multi_add_handle(multi_, easy);
  active_.insert(d.get());
  // Put the request on the wire now rather than at the next frame.
  Poll();
  return d;
}

void HttpClient::Refuse(Download& d, const std::string& detail) {
  d.failure_ = HttpFailure::Other;
  d.error_ = detail;
  d.summary_ = detail;
  d.final_url_ = d.url_;
  d.done_ = true;
  ended_ = true;
  Diagnose("GET " + d.url_ + ": " + Describe(d.failure_) + ": " + detail);
  Detach(d);
}

void HttpClient::Poll() {
  ended_ = false;
  if (active_.empty()) return;
  int running = 0;
  Curl().multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* msg = Curl().multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Download* d = nullptr;
    Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&d));
    if (d) Finish(*d, msg->data.result);
  }
}

void HttpClient::Finish(Download& d, int code) {
  const auto result = static_cast<CURLcode>(code);
  Curl().easy_getinfo(d.easy_, CURLINFO_RESPONSE_CODE, &d.status_);
  const char* effective = nullptr;
  if (Curl().easy_getinfo(d.easy_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    d.final_url_ = effective;
  else d.final_url_ = d.url_;
  std::string detail;
  if (d.too_large_ || result == CURLE_FILESIZE_EXCEEDED) {
    d.failure_ = HttpFailure::BodyTooLarge;
    detail = "the body is larger than " + std::to_string(options_.max_body_bytes) + " bytes";
  } else if (result == CURLE_UNSUPPORTED_PROTOCOL && IsHttps(d.url_) && d.final_url_.rfind("http://", 0) == 0) {
    d.failure_ = HttpFailure::SchemeRefused;
    detail = "a redirect from HTTPS to plain HTTP (" + d.final_url_ + ") was refused";
    d.summary_ = "redirect from HTTPS to plain HTTP refused";
  } else if (result != CURLE_OK) {
    d.failure_ = Classify(result);
    detail = d.curl_error_[0] ? d.curl_error_ : Curl().easy_strerror(result);
    d.summary_ = Curl().easy_strerror(result);
  } else if (d.status_ >= 400) {
    d.failure_ = HttpFailure::HttpStatus;
    detail = "HTTP " + std::to_string(d.status_);
  }
  if (d.summary_.empty()) d.summary_ = detail;
  if (d.failure_ == HttpFailure::None || d.failure_ == HttpFailure::HttpStatus) d.text_ = text::ToValidUtf8(d.raw_);
  if (d.failure_ == HttpFailure::None) {
    d.summary_.clear();
  } else {
    d.error_ = detail;
    Diagnose("GET " + d.url_ + ": " + Describe(d.failure_) + ": " + detail);
  }
  std::string().swap(d.raw_);
  d.done_ = true;
  ended_ = true;
  Detach(d);
}

void HttpClient::Wait(int timeout_ms, std::span<const int> fds) {
  // A download that ended after the last Poll began may not have been seen
  // by whoever waits on it (a Get whose answer came at once, inside its own
  // Poll): the frame runs again before anything sleeps.
  if (ended_) timeout_ms = 0;
  const bool wake = wake_fd_ >= 0;
  if (!multi_) {
    // Nothing downloads yet (or libcurl is missing): the files alone.
    std::vector<pollfd> polled(fds.size());
    for (std::size_t i = 0; i < fds.size(); ++i) polled[i] = {fds[i], POLLIN, 0};
    if (wake) polled.push_back({wake_fd_, POLLIN, 0});
    ::poll(polled.data(), polled.size(), wake ? timeout_ms : std::min(timeout_ms < 0 ? 50 : timeout_ms, 50));
  } else {
    std::vector<curl_waitfd> extra(fds.size());
    for (std::size_t i = 0; i < fds.size(); ++i) extra[i] = {fds[i], CURL_WAIT_POLLIN, 0};
    if (wake) extra.push_back({wake_fd_, CURL_WAIT_POLLIN, 0});
    int numfds = 0;
    Curl().multi_poll(multi_, extra.data(), static_cast<unsigned>(extra.size()), timeout_ms, &numfds);
  }
  if (wake) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = ::read(wake_fd_, &count, sizeof count);
  }
}

void HttpClient::Wakeup() {
  if (wake_fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_fd_, &one, sizeof one);
  } else if (multi_) {
    Curl().multi_wakeup(multi_);
  }
}

}  // namespace engine
