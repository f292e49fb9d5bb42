#pragma once
// Throwaway TLS material for tests: a certificate authority made at test time
// (with the openssl command, in a temporary folder removed with the object)
// that issues server certificates, and an HTTPS loopback server using one.
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ServerCertificate {
  std::string cert_file;
  std::string key_file;
};

class TestCa {
 public:
  struct Options {
    // subjectAltName entries.
    std::vector<std::string> names = {"IP:127.0.0.1", "DNS:localhost"};
    // Validity from now; a negative count gives a certificate that has expired.
    int days = 30;
  };

  TestCa();
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  // The CA certificate, for --ca-file.
  const std::string& ca_file() const { return ca_file_; }
  ServerCertificate Issue(const std::string& name, const Options& options);
  ServerCertificate Issue(const std::string& name) { return Issue(name, Options{}); }

 private:
  std::string dir_;
  std::string ca_file_;
  std::string ca_key_;
};

// An HTTPS server on 127.0.0.1 serving fixed pages by path, or handlers.
class LoopbackTlsSite {
 public:
  explicit LoopbackTlsSite(const ServerCertificate& certificate);
  ~LoopbackTlsSite();

  void Page(const std::string& path, std::string body);
  // Any handler; `path` is a pattern as httplib takes it.
  void Handle(const std::string& path, httplib::Server::Handler handler);
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace testing_support
