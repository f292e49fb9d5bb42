// The Lotto game-page parse on arbitrary page text.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/florida/lotto.h"

LOTTERY_FUZZ_TARGET(lotto_page) {
  static fuzz::ScreenHarness harness(florida::LottoLayout);
  auto& lotto = harness.Controller<florida::FloridaLotto>();
  harness.Run([&] {
    lotto.ClearLists();
    florida::FloridaLotto::index = engine::text::ToValidUtf8(fuzz::AsText(data, size));
    florida::FloridaLotto::Rewind();
    lotto.ParseGamePage();
  });
  return 0;
}
