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
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;

  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

class AdClient;

class BannerView {
 public:
  const std::string& unit_id() const { return unit_id_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  // The text shown, once a load succeeded.
  const std::optional<std::string>& content() const { return content_; }

  void LoadAd(const AdRequest& request);

 private:
  friend class AdClient;
  BannerView(AdClient& client, std::string unit_id, AdSize size, AdPosition position)
      : client_(client), unit_id_(std::move(unit_id)), size_(size), position_(position) {}

  AdClient& client_;
  std::string unit_id_;
  AdSize size_;
  AdPosition position_;
  std::optional<std::string> content_;
};

class AdClient {
 public:
  explicit AdClient(AdOptions options = {}) : options_(std::move(options)) {}

  void Initialize(const std::string& app_id);
  bool initialized() const { return !app_id_.empty(); }
  const std::string& app_id() const { return app_id_; }

  // The client owns the view; the reference stays valid until another view
  // is made at the same position.
  BannerView& CreateBanner(const std::string& unit_id, AdSize size, AdPosition position);

  // The view at a position, if one was made.
  const BannerView* Banner(AdPosition position) const;
  // The text to draw at a position; empty when nothing loaded there.
  std::optional<std::string> BannerText(AdPosition position) const;

  // Every call in order ("initialize <app>", "banner <unit> smart bottom",
  // "load <unit>"), for checking what a controller asked for.
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  friend class BannerView;

  AdOptions options_;
  std::string app_id_;
  std::map<AdPosition, std::unique_ptr<BannerView>> banners_;
  std::vector<std::string> calls_;
};

}  // namespace engine
