#pragma once
// Every screen of the program, registered under its name.
#include <string_view>

#include "engine/screen.h"

namespace app {

// The screen the program starts on when none is asked for.
inline constexpr std::string_view kLaunchScreen = "Launch";

void RegisterScreens(engine::ScreenSystem& screens);

}  // namespace app
