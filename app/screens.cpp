#include "app/screens.h"

#include "games/florida/lotto.h"

namespace app {

void RegisterScreens(engine::ScreenSystem& screens) {
  screens.Register("Lotto", florida::LottoLayout);
}

}  // namespace app
