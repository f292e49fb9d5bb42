/*
 * Makes banner views that refer back to their client and take their text from it. LoadAd reads the
 * client's state at that moment, so Initialize has to come first, and BannerText then hands out a
 * copy of what the last load left.
 */
#include "engine/ads.h"

namespace engine {

void BannerView::LoadAd(const AdRequest&) {
  client_.Record("load " + unit_id_);
  // A load that fails also clears the text an earlier load had set.
  if (client_.initialized() && !unit_id_.empty() && !client_.options_.house_text.empty())
    content_ = client_.options_.house_text;
  else content_.reset();
}

void AdClient::Initialize(const std::string& app_id) {
  Record("initialize " + app_id);
  app_id_ = app_id;
}

BannerView& AdClient::CreateBanner(const std::string& unit_id, AdSize size, AdPosition position) {
  Record("banner " + unit_id + (size == AdSize::SmartBanner ? " smart" : "") +
         (position == AdPosition::Bottom ? " bottom" : " top"));
  auto& slot = banners_[position];
  slot.reset(new BannerView(*this, unit_id));
  return *slot;
}

void AdClient::Record(std::string call) {
  if (options_.record_calls) calls_.push_back(std::move(call));
}

const BannerView* AdClient::Banner(AdPosition position) const {
  const auto it = banners_.find(position);
  return it == banners_.end() ? nullptr : it->second.get();
}

std::optional<std::string> AdClient::BannerText(AdPosition position) const {
  const BannerView* b = Banner(position);
  return b ? b->content() : std::nullopt;
}

}  // namespace engine
