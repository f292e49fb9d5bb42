/*
 * Reads the ad ids once, at construction; Start then initializes the ad client, creates the banner
 * and loads an ad into it, in that order.
 */
#include "app/banner.h"

#include "app/ad_settings.h"
#include "engine/ads.h"
#include "engine/engine.h"

namespace Quorvane_Tamblerow {

Banner::Banner() : AppID(services::AdAppId()), BannerID(services::AdBannerId()) {}

void Banner::Start() {
  engine::AdClient& ads = engine().ads();
  ads.Initialize(AppID);
  engine::BannerView& view = ads.CreateBanner(BannerID, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
  view.LoadAd(engine::AdRequest{});
}

}  // namespace Quorvane_Tamblerow
