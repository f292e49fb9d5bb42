/*
 * Runs downloads side by side on one libcurl multi handle without blocking the frame loop. Get
 * sets up a transfer and starts it, Poll moves the transfers on and passes ended ones to Finish,
 * which records the outcome, and Detach releases the libcurl handles. The caller owns each
 * Download while the client keeps only a raw pointer in active_; both destructors go through
 * Detach, so either side may go first. A transfer that cannot be set up comes back already done
 * with its error, but a malformed header throws.
 */
#include "engine/http.h"

#include <curl/curl.h>

#include <mutex>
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

void GlobalInit() {
  static std::once_flag once;
  // libcurl's global setup has to precede its handles; call_once runs it a single time however
  // many clients are made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFailure Classify(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpFailure::TooManyRedirects;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return HttpFailure::Broken;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpFailure::SchemeRefused;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpFailure::BodyTooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpFailure::Tls;
    default:
      return HttpFailure::Other;
  }
}

bool IsHttps(std::string_view url) {
  return url.size() > 8 && (url[0] | 0x20) == 'h' && (url[1] | 0x20) == 't' && (url[2] | 0x20) == 't' &&
         (url[3] | 0x20) == 'p' && (url[4] | 0x20) == 's' && url.substr(5, 3) == "://";
}

// An HTTP header name: one or more token characters.
bool IsToken(const std::string& name) {
  if (name.empty()) return false;
  // Read as unsigned so that bytes above 127 fail the range test instead of turning negative. The
  // range also shuts out control characters and the space.
  for (const unsigned char c : name)
    if (c <= 32 || c >= 127 || std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) !=
                                   std::string_view::npos)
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
  GlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Walks a copy, because Detach erases from active_ and would invalidate the iterator of a direct
  // loop.
  for (Download* d : std::vector<Download*>(active_.begin(), active_.end())) Detach(*d);
  curl_multi_cleanup(multi_);
}

void HttpClient::Detach(Download& d) {
  if (d.easy_) {
    // The order matters: the handle leaves the multi handle before it is cleaned up, and the
    // header list is freed only after the handle that refers to it.
    curl_multi_remove_handle(multi_, d.easy_);
    curl_easy_cleanup(d.easy_);
    d.easy_ = nullptr;
  }
  curl_slist_free_all(static_cast<curl_slist*>(d.headers_));
  d.headers_ = nullptr;
  active_.erase(&d);
  d.client_ = nullptr;
}

std::unique_ptr<Download> HttpClient::Get(const std::string& url,
                                          const std::vector<HttpHeader>& headers) {
  curl_slist* list = nullptr;
  for (const HttpHeader& h : headers) {
    // A line break in a value would start another header line, and a zero byte would cut it short
    // at c_str(). The explicit length 3 is what keeps the zero byte in the search set.
    if (!IsToken(h.name) || h.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      curl_slist_free_all(list);
      throw std::invalid_argument("not a request header: \"" + h.name + "\"");
    }
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    // On failure curl_slist_append returns null and leaves the old list alone, so the result is
    // held apart until it is known to be good. The text is copied, so `line` may go.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) {
      curl_slist_free_all(list);
      throw std::bad_alloc();
    }
    list = grown;
  }
  std::unique_ptr<Download> d(new Download(this, url));
  // From here the download holds the list and Detach frees it, on the early returns too.
  d->headers_ = list;
  d->cap_ = options_.max_body_bytes;
  CURL* easy = curl_easy_init();
  d->easy_ = easy;
  if (!easy) {
    Refuse(*d, "libcurl could not make a transfer");
    return d;
  }
  // The options that guard the transfer (schemes, redirects, time-outs, TLS
  // checks): a libcurl that refuses one gets no transfer at all.
  const char* refused = nullptr;
  // Remembers only the first option refused, which is the one named in the error.
  const auto guard = [&](CURLcode result, const char* option) {
    if (result != CURLE_OK && !refused) refused = option;
  };
  guard(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"), "CURLOPT_PROTOCOLS_STR");
  // A download that started on HTTPS stays on it: a redirect to plain HTTP
  // is refused (anyone on the path could answer that one).
  guard(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https"),
        "CURLOPT_REDIR_PROTOCOLS_STR");
  guard(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.max_redirects), "CURLOPT_MAXREDIRS");
  guard(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms),
        "CURLOPT_CONNECTTIMEOUT_MS");
  guard(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.total_timeout_ms),
        "CURLOPT_TIMEOUT_MS");
  // VERIFYPEER checks the certificate chain; VERIFYHOST at 2 checks that the certificate is for
  // the host asked for. Both are needed.
  guard(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L), "CURLOPT_SSL_VERIFYPEER");
  guard(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L), "CURLOPT_SSL_VERIFYHOST");
  // Tested before the handle joins the multi handle, so no request goes out without these options.
  if (refused) {
    Refuse(*d, std::string("libcurl refused ") + refused);
    return d;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Lets Poll get from a finished libcurl handle back to its Download.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, d.get());
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // Can end a transfer early when the server announces its size; OnBody enforces the same limit on
  // bodies that come without one.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(options_.max_body_bytes));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.user_agent.c_str());
  if (!options_.ca_file.empty()) {
    // The extra bundle replaces libcurl's default bundle; the system's
    // certificate folder stays beside it (libcurl's own default where it has
    // one, else the usual place).
    curl_easy_setopt(easy, CURLOPT_CAINFO, options_.ca_file.c_str());
    const char* capath = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &capath) != CURLE_OK || !capath)
      curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
  if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  // libcurl writes into this buffer for as long as the handle lives, so it sits in the Download,
  // whose destructor releases the handle first.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, d->curl_error_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadAccess::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, d.get());
  curl_multi_add_handle(multi_, easy);
  active_.insert(d.get());
  // Put the request on the wire now rather than at the next frame.
  Poll();
  // That Poll may already have ended the transfer, so callers can receive a download that is done.
  return d;
}

// Leaves the download in the same state as a failed transfer, so callers check one kind of result.
// Detach comes last because it cuts the tie to the client.
void HttpClient::Refuse(Download& d, const std::string& detail) {
  d.failure_ = HttpFailure::Other;
  d.error_ = detail;
  d.summary_ = detail;
  d.final_url_ = d.url_;
  d.done_ = true;
  Diagnose("GET " + d.url_ + ": " + Describe(d.failure_) + ": " + detail);
  Detach(d);
}

void HttpClient::Poll() {
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int left = 0;
  // One perform can end several transfers, so the queue is emptied. Finish gets the result by
  // value, since removing the handle invalidates `msg`.
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Download* d = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&d));
    if (d) Finish(*d, msg->data.result);
  }
}

void HttpClient::Finish(Download& d, int code) {
  const auto result = static_cast<CURLcode>(code);
  // Status and address are read first, while the handle still exists; Detach at the end destroys
  // it.
  curl_easy_getinfo(d.easy_, CURLINFO_RESPONSE_CODE, &d.status_);
  const char* effective = nullptr;
  if (curl_easy_getinfo(d.easy_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    d.final_url_ = effective;
  else
    d.final_url_ = d.url_;
  std::string detail;
  // Tested before the general error branch, where the write error caused by OnBody would be
  // classed as Other.
  if (d.too_large_ || result == CURLE_FILESIZE_EXCEEDED) {
    d.failure_ = HttpFailure::BodyTooLarge;
    detail = "the body is larger than " + std::to_string(options_.max_body_bytes) + " bytes";
  } else if (result == CURLE_UNSUPPORTED_PROTOCOL && IsHttps(d.url_) &&
             d.final_url_.rfind("http://", 0) == 0) {
    // An HTTPS start with a plain HTTP final address tells a refused redirect from a scheme that
    // was unsupported from the outset.
    d.failure_ = HttpFailure::SchemeRefused;
    detail = "a redirect from HTTPS to plain HTTP (" + d.final_url_ + ") was refused";
    d.summary_ = "redirect from HTTPS to plain HTTP refused";
  } else if (result != CURLE_OK) {
    d.failure_ = Classify(result);
    // Prefers libcurl's message for this transfer and falls back to the general text for the code;
    // the summary takes the general text.
    detail = d.curl_error_[0] ? d.curl_error_ : curl_easy_strerror(result);
    d.summary_ = curl_easy_strerror(result);
  } else if (d.status_ >= 400) {
    // libcurl counts an answered request as a success whatever its status, so a 404 arrives here
    // with CURLE_OK.
    d.failure_ = HttpFailure::HttpStatus;
    detail = "HTTP " + std::to_string(d.status_);
  }
  // Fills the summary for the branches that set only the detail: the size limit and the HTTP
  // status.
  if (d.summary_.empty()) d.summary_ = detail;
  // The body of an error status is kept as text too, but one cut off by a failed transfer is not.
  if (d.failure_ == HttpFailure::None || d.failure_ == HttpFailure::HttpStatus)
    d.text_ = text::ToValidUtf8(d.raw_);
  if (d.failure_ == HttpFailure::None) {
    d.summary_.clear();
  } else {
    d.error_ = detail;
    Diagnose("GET " + d.url_ + ": " + Describe(d.failure_) + ": " + detail);
  }
  // Swapping with a temporary gives the buffer's memory back, which clear() need not do.
  std::string().swap(d.raw_);
  d.done_ = true;
  Detach(d);
}

void HttpClient::Wait(int timeout_ms, std::span<const int> fds) {
  std::vector<curl_waitfd> extra(fds.size());
  for (std::size_t i = 0; i < fds.size(); ++i) extra[i] = {fds[i], CURL_WAIT_POLLIN, 0};
  int numfds = 0;
  // curl_multi_poll sleeps for the timeout even when there is no transfer to watch, and
  // curl_multi_wakeup can interrupt it; curl_multi_wait offers neither.
  curl_multi_poll(multi_, extra.data(), static_cast<unsigned>(extra.size()), timeout_ms, &numfds);
}

// May be called from another thread; if no poll is running, the next one returns at once.
void HttpClient::Wakeup() { curl_multi_wakeup(multi_); }

}  // namespace engine
