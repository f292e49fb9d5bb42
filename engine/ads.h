#pragma once
// The advertising client: initialised with an application id, it makes banner
// views for ad units and fills them with its house banner text (from its
// options). One banner view per screen position: a new one replaces the one
// before at its position. A load fails, leaving no banner, when the client is
// not initialised, the unit id is empty or there is no house text.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AdOptions {
  std::string house_text = "Play for fun · play responsibly";
  // Keep a record of every call (calls()), for checking what a controller
  // asked for; off in the program, where it would only grow.
  bool record_calls = false;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

// What a banner load asks for. The house banner reads nothing from it.
struct AdRequest {};

class AdClient;

class BannerView {
 public:
  // The text shown, once a load succeeded.
  const std::optional<std::string>& content() const { return content_; }

  void LoadAd(const AdRequest& request);

 private:
  friend class AdClient;
  BannerView(AdClient& client, std::string unit_id) : client_(client), unit_id_(std::move(unit_id)) {}

  AdClient& client_;
  std::string unit_id_;
  std::optional<std::string> content_;
};

class AdClient {
 public:
  explicit AdClient(AdOptions options = {}) : options_(std::move(options)) {}

  void Initialize(const std::string& app_id);
  bool initialized() const { return !app_id_.empty(); }

  // The client owns the view; the reference stays valid until another view
  // is made at the same position.
  BannerView& CreateBanner(const std::string& unit_id, AdSize size, AdPosition position);

  // The view at a position, if one was made.
  const BannerView* Banner(AdPosition position) const;
  // The text to draw at a position; empty when nothing loaded there.
  std::optional<std::string> BannerText(AdPosition position) const;

  // Every call in order ("initialize <app>", "banner <unit> smart bottom",
  // "load <unit>") when the options ask for the record; empty otherwise.
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  friend class BannerView;
  void Record(std::string call);

  AdOptions options_;
  std::string app_id_;
  std::map<AdPosition, std::unique_ptr<BannerView>> banners_;
  std::vector<std::string> calls_;
};

}  // namespace engine
