/*
 * Both controllers start from Awake: one schedules the menu load under its registered name, the
 * other shows its panel while the stored integer is 0, which OKbutton ends by storing 1.
 */
#include "app/first_run.h"

#include <string>

#include "app/navigation.h"
#include "engine/engine.h"

namespace app {

FirstFirebaseController::FirstFirebaseController() {
  RegisterMethod("LoadMainMenu", [this] { LoadMainMenu(); });
}

void FirstFirebaseController::Awake() { Invoke("LoadMainMenu", kDelaySeconds); }

void FirstFirebaseController::LoadMainMenu() { engine().screens().Load(std::string(kMainMenu)); }

void FirstOpenPanel::Awake() { FirstOpenPanelObj->SetActive(engine().prefs().GetInt(kKey) == 0); }

void FirstOpenPanel::OKbutton() {
  engine().prefs().SetInt(kKey, 1);
  FirstOpenPanelObj->SetActive(false);
}

}  // namespace app
