#pragma once
// The launch screen's controller, which opens the main menu after 1.5 s, and
// the first-run notice, shown until it has been confirmed once (the integer
// "FirstOpen" in the prefs store: 0 or absent until then, 1 after).
#include "engine/controller.h"
#include "engine/label.h"

namespace app {

class FirstFirebaseController : public engine::Controller {
 public:
  static constexpr double kDelaySeconds = 1.5;

  FirstFirebaseController();
  void Awake() override;
  void LoadMainMenu();
};

class FirstOpenPanel : public engine::Controller {
 public:
  // What the notice says (the text of its label).
  static constexpr const char* kText =
      "Results are read from the lotteries' public websites and may be late or wrong. "
      "Always check your ticket with the official lottery before you claim a prize.";

  static constexpr const char* kKey = "FirstOpen";

  engine::ScreenObject* FirstOpenPanelObj = nullptr;

  void Awake() override;
  void OKbutton();
};

}  // namespace app
