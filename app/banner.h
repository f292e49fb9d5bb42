#pragma once
// Requests one smart-size banner at the bottom of the screen each time it
// starts. The ad network's ids come from the settings (ad_settings.h).
#include <string>

#include "engine/controller.h"

namespace Quorvane_Tamblerow {

class Banner : public engine::Controller {
 public:
  Banner();

  std::string AppID;
  std::string BannerID;

  void Start() override;
};

}  // namespace Quorvane_Tamblerow
