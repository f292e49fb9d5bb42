#pragma once
// The web pages, rendered on the server from the results model so that they
// read the same with scripts turned off. Every text from a lottery page is
// escaped where it is written into the HTML.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "results/model.h"
#include "web/ticket_page.h"

namespace web {

// &, <, >, " and ' as character references.
std::string EscapeHtml(std::string_view text);

// The results model as the API's JSON; '<', '>' and '&' written as \u
// escapes so the text stays inert wherever it ends up.
std::string ApiJson(const results::Model& model);

// The ten games; `notes` holds, by screen name, what the menu shows under a
// game whose run is at hand (see MenuNote). With `sample`, the menu says
// once that its draws are the bundled sample's.
std::string MenuPage(const std::map<std::string, std::string>& notes = {}, bool sample = false);
// The menu's line of a finished run: its latest draw's date and the next
// jackpot, as HTML; "" for a run that failed or shows no draw.
std::string MenuNote(const results::Model& model);
// A game screen. While `model` is loading, the page names the run it waits
// for (`run`) and asks again for it by itself, with or without scripts.
// With `ticket`, the page checks that ticket (see ticket_page.h).
// `saved`: the saved tickets' section (see ticket_page.h).
std::string ScreenPage(const results::Model& model, std::uint64_t run, const Query* ticket = nullptr,
                       const std::string& saved = "");
std::string NotFoundPage();

// The top of a page (head, bar with its title and the way back to the menu)
// and its foot (`more`, then the line on how far results can be trusted),
// for pages made elsewhere.
std::string PageTop(std::string_view title, std::string_view heading);
std::string PageFoot(const std::string& more = "");

// A game screen's name from a path segment: any case, the menu's captions too
// ("lotto", "Florida Lotto", "pick3", "Mega Millions"); nullopt otherwise.
std::optional<std::string> FindGame(std::string_view name);

}  // namespace web
