#include "app/screens.h"

#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "games/florida/lotto.h"
#include "games/florida/pick.h"
#include "games/multistate/results_screen.h"

namespace app {

void RegisterScreens(engine::ScreenSystem& screens) {
  screens.Register("Lotto", florida::LottoLayout);
  screens.Register("Pick2", florida::PickLayout<2>);
  screens.Register("Pick3", florida::PickLayout<3>);
  screens.Register("Pick4", florida::PickLayout<4>);
  screens.Register("Pick5", florida::PickLayout<5>);
  screens.Register("Cash4Life", florida::Cash4LifeLayout);
  screens.Register("Fantasy5", florida::Fantasy5Layout);
  screens.Register("JackpotTriplePlay", florida::JackpotTriplePlayLayout);
  screens.Register("PowerBall", multistate::PowerBallLayout);
  screens.Register("MegaMillionsResults", multistate::MegaMillionsLayout);
}

}  // namespace app
