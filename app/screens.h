#pragma once
// Every screen of the program, registered under its name.
#include <string_view>

#include "app/road.h"
#include "engine/screen.h"
#include "retrieval/sites.h"

namespace app {

// The screen the program starts on when none is asked for.
inline constexpr std::string_view kLaunchScreen = "Launch";

// Registers every screen; the game screens read `sites` (kept by value).
// Registering again replaces the screens, for other sites. On the live road
// the game screens are idle (see GameScreen): they fetch no page.
void RegisterScreens(engine::ScreenSystem& screens, const retrieval::Sites& sites, Road road = Road::Auto);

}  // namespace app
