/*
 * Makes a throwaway certificate authority with the openssl command, issues server certificates
 * signed by it, and serves pages over TLS with one of them. TestCa owns a temporary folder that
 * holds the keys and certificates, and Issue returns paths into it. It must therefore outlive any
 * use of those files, such as the site's constructor loading them or a client reading the CA file.
 */
#include "tests/support/tls_certs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

void Run(const std::string& command) {
  // The command's own output is dropped, so the exception carries the whole command line to be run
  // again by hand.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A new P-256 key in `key` and a request for `subject` in `csr`.
void NewKeyAndRequest(const std::string& key, const std::string& csr, const std::string& subject) {
  // The values stand in single quotes for the shell, so none of them may hold a single quote.
  // -nodes leaves the key without a passphrase, which openssl would otherwise prompt for.
  Run("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" + key + "' -out '" + csr +
      "' -subj '/CN=" + subject + "'");
}

}  // namespace

TestCa::TestCa() {
  // mkdtemp writes the folder's final name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/lottery-tls-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
  dir_ = tmpl;
  ca_file_ = dir_ + "/ca.pem";
  ca_key_ = dir_ + "/ca.key";
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -keyout '" + ca_key_ +
      "' -out '" + ca_file_ +
      "' -subj '/CN=lottery test CA' -addext "
      "basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

TestCa::~TestCa() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

ServerCertificate TestCa::Issue(const std::string& name, const Options& options) {
  const std::string base = dir_ + "/" + name;
  ServerCertificate c{base + ".pem", base + ".key"};
  NewKeyAndRequest(c.key_file, base + ".csr", name);
  std::string alt;
  for (const auto& n : options.names) alt += (alt.empty() ? "" : ",") + n;
  // The stream is a temporary, closed and flushed at the end of the statement, before openssl
  // reads the file.
  std::ofstream(base + ".ext") << "subjectAltName=" << alt << "\n"
                               << "extendedKeyUsage=serverAuth\n";
  Run("openssl x509 -req -in '" + base + ".csr' -CA '" + ca_file_ + "' -CAkey '" + ca_key_ +
      "' -CAcreateserial -days " + std::to_string(options.days) + " -extfile '" + base + ".ext' -out '" + c.cert_file +
      "'");
  return c;
}

LoopbackTlsSite::LoopbackTlsSite(const ServerCertificate& certificate)
    : server_(certificate.cert_file.c_str(), certificate.key_file.c_str()) {
  // The server object reports a certificate or key it could not load only through is_valid().
  if (!server_.is_valid()) throw std::runtime_error("cannot load " + certificate.cert_file);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackTlsSite::~LoopbackTlsSite() {
  server_.stop();
  thread_.join();
}

void LoopbackTlsSite::Page(const std::string& path, std::string body) {
  server_.Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "text/html; charset=utf-8");
  });
}

void LoopbackTlsSite::Handle(const std::string& path, httplib::Server::Handler handler) {
  server_.Get(path, std::move(handler));
}

}  // namespace testing_support
