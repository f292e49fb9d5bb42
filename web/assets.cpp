#include "web/assets.h"

namespace web {
namespace {

constexpr std::string_view kStyle = R"css(:root {
  --bg: #f3f5f8; --card: #ffffff; --text: #15202b; --muted: #5b6773; --line: #e1e6ec;
  --accent: #0b5cad; --ball: #ffffff; --ball-text: #15202b; --ball-ring: #c5ced8;
  --extra: #d2342b; --extra-text: #ffffff; --bar: #0b5cad; --bar-text: #ffffff;
  --fail-bg: #fdecea; --fail-line: #f1b0aa; --fail-text: #8a1c13;
  color-scheme: light dark;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #0f141a; --card: #1a222c; --text: #e8edf2; --muted: #9aa7b4; --line: #2c3744;
    --accent: #7db8f5; --ball: #f4f6f8; --ball-text: #111820; --ball-ring: #f4f6f8;
    --extra: #ff6b5e; --extra-text: #111820; --bar: #15202b; --bar-text: #e8edf2;
    --fail-bg: #3a1714; --fail-line: #7a2c25; --fail-text: #ffc9c2;
  }
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body {
  margin: 0; background: var(--bg); color: var(--text);
  font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
}
a { color: var(--accent); }
.bar {
  position: sticky; top: 0; z-index: 1; display: flex; align-items: center; gap: 12px;
  padding: 12px 16px; background: var(--bar); color: var(--bar-text);
}
.bar h1 { margin: 0; font-size: 1.2rem; font-weight: 650; }
.bar .back { color: inherit; text-decoration: none; font-weight: 600; white-space: nowrap; opacity: .9; }
main { max-width: 760px; margin: 0 auto; padding: 12px 12px 24px; }
.card {
  background: var(--card); border: 1px solid var(--line); border-radius: 14px;
  padding: 14px 16px; margin: 0 0 12px;
}
.card h2 { margin: 0 0 6px; font-size: 1rem; text-transform: uppercase; letter-spacing: .04em; color: var(--muted); }
.card h3 { margin: 16px 0 6px; font-size: .95rem; color: var(--muted); }
.date { margin: 0 0 10px; font-weight: 600; }
.time { display: inline-block; padding: 1px 8px; border-radius: 999px; font-size: .8rem; margin-right: 4px;
  background: var(--bg); border: 1px solid var(--line); }
.balls { list-style: none; margin: 0; padding: 0 0 6px; display: flex; flex-wrap: wrap; gap: 8px; align-items: center; }
.ball {
  width: 44px; height: 44px; border-radius: 50%; display: inline-flex; align-items: center; justify-content: center;
  background: radial-gradient(circle at 32% 28%, #ffffff 0 18%, var(--ball) 60%);
  color: var(--ball-text); border: 2px solid var(--ball-ring); font-weight: 700; font-size: 1.15rem;
  box-shadow: 0 1px 2px rgba(0,0,0,.18); position: relative;
}
.ball.extra { background: var(--extra); border-color: var(--extra); color: var(--extra-text); margin-left: 6px; }
.ball.extra .name {
  position: absolute; top: 100%; left: 50%; transform: translateX(-50%); margin-top: 2px;
  font-size: .62rem; font-weight: 600; white-space: nowrap; color: var(--extra);
}
.balls:has(.extra) { padding-bottom: 18px; }
.multiplier { font-weight: 700; font-size: .85rem; padding: 4px 10px; border-radius: 999px;
  border: 1px solid var(--extra); color: var(--extra); }
.balls.small { gap: 4px; padding: 0; }
.balls.small .ball { width: 28px; height: 28px; font-size: .8rem; border-width: 1px; box-shadow: none; }
.balls.small .ball.extra { margin-left: 2px; }
.balls.small .ball.extra .name { display: none; }
.balls.small:has(.extra) { padding-bottom: 0; }
.balls.small .multiplier { font-size: .7rem; padding: 2px 6px; white-space: nowrap; }
.ball.hit { background: var(--accent); border-color: var(--accent); color: var(--card); }
.ticket form { display: grid; gap: 10px; }
.ticket input[name=numbers] { width: 100%; font: inherit; padding: 8px 10px; border-radius: 10px;
  border: 1px solid var(--line); background: var(--bg); color: var(--text); }
.ticket .options { display: flex; flex-wrap: wrap; gap: 8px 16px; font-size: .92rem; }
.ticket button { justify-self: start; border: 0; font: inherit; font-weight: 600; cursor: pointer; }
.ticket .small { margin: 0; font-size: .8rem; color: var(--muted); }
.ticket-result .payout.won { font-weight: 700; color: var(--accent); }
.ticket-result .fault { color: var(--fail-text); font-weight: 600; }
.figures { display: flex; flex-wrap: wrap; gap: 8px; margin: 10px 0 0; }
.figure { flex: 1 1 140px; background: var(--bg); border-radius: 10px; padding: 8px 12px; }
.figure span { display: block; font-size: .78rem; color: var(--muted); }
.figure strong { font-size: 1.05rem; }
.figure.jackpot strong { font-size: 1.3rem; color: var(--accent); }
.rollover { margin: 8px 0 0; color: var(--muted); font-size: .9rem; }
.draws { display: grid; gap: 14px; }
.payout { margin: 4px 0 0; }
.payout span { color: var(--muted); }
.scroll { overflow-x: auto; }
table { width: 100%; border-collapse: collapse; font-size: .92rem; }
th { text-align: left; font-size: .75rem; text-transform: uppercase; letter-spacing: .03em; color: var(--muted);
  padding: 6px 8px 6px 0; border-bottom: 1px solid var(--line); }
td { padding: 7px 8px 7px 0; border-bottom: 1px solid var(--line); vertical-align: middle; }
tr:last-child td { border-bottom: 0; }
.prizes td:not(:first-child), .prizes th:not(:first-child) { text-align: right; }
.xtra { display: block; font-size: .78rem; color: var(--extra); font-weight: 600; }
td.day { color: var(--muted); font-size: .85rem; width: 6.5em; }
td.day span { white-space: nowrap; }
.menu ul { list-style: none; margin: 0; padding: 0; }
.menu li { position: relative; }
.menu li + li { border-top: 1px solid var(--line); }
.menu a { display: flex; justify-content: space-between; padding: 14px 4px; text-decoration: none;
  color: var(--text); font-weight: 600; font-size: 1.05rem; }
.menu a::before { content: ""; position: absolute; inset: 0; }
.menu a::after { content: "\203A"; color: var(--muted); font-size: 1.3rem; line-height: 1; }
.menu li:has(.latest) a { padding-bottom: 0; }
.menu .latest { margin: 0; padding: 0 24px 12px 4px; font-size: .85rem; color: var(--muted);
  display: flex; flex-wrap: wrap; gap: 0 12px; }
.menu .latest .next { color: var(--accent); font-weight: 600; }
.w { white-space: nowrap; }
.prizes tr.split td { border-bottom: 0; padding-bottom: 2px; }
.prizes tr.by td { padding-top: 0; font-size: .8rem; color: var(--muted); }
td.day .time { margin: 2px 0 0; font-size: .72rem; padding: 0 6px; }
.daily .balls.small { display: inline-flex; flex-wrap: nowrap; gap: .35em; padding: 1px 9px; border-radius: 999px;
  border: 1px solid var(--ball-ring); background: var(--ball); }
.daily .balls.small .ball { width: auto; height: auto; border: 0; border-radius: 0; background: none; box-shadow: none;
  font-size: .95rem; font-variant-numeric: tabular-nums; }
.daily .balls.small .ball.extra { color: var(--extra); margin-left: .35em; }
.caveat { font-size: .78rem; }
@media (max-width: 400px) {
  .balls { gap: 6px; }
  .ball { width: 40px; height: 40px; font-size: 1.05rem; }
  .balls.small { gap: 3px; }
  .balls.small .ball { width: 26px; height: 26px; font-size: .76rem; }
  .daily .balls.small { gap: .25em; padding: 1px 6px; }
  .daily .balls.small .ball { font-size: .85rem; }
  .daily .balls.small .ball.extra { margin-left: .2em; }
  td.day { width: 6em; font-size: .8rem; }
}
.notice { border-radius: 14px; padding: 14px 16px; margin: 0 0 12px; background: var(--card); border: 1px solid var(--line); }
.notice p { margin: 4px 0; }
.notice.failed { background: var(--fail-bg); border-color: var(--fail-line); color: var(--fail-text); }
.notice.failed h2 { margin: 0 0 4px; font-size: 1.05rem; }
.notice.loading { display: flex; flex-wrap: wrap; align-items: center; gap: 12px; }
.notice .small { font-size: .85rem; flex-basis: 100%; }
.button { display: inline-block; margin-top: 6px; padding: 8px 16px; border-radius: 999px; background: var(--accent);
  color: var(--card); text-decoration: none; font-weight: 600; }
.spinner { width: 22px; height: 22px; border-radius: 50%; border: 3px solid var(--line); border-top-color: var(--accent);
  animation: spin 1s linear infinite; }
@keyframes spin { to { transform: rotate(360deg); } }
@media (prefers-reduced-motion: reduce) { .spinner { animation: none; } }
.note { background: var(--card); border-left: 4px solid var(--accent); padding: 8px 12px; border-radius: 8px; font-size: .9rem; }
footer { text-align: center; color: var(--muted); font-size: .85rem; padding: 8px 0 0; }
@media (min-width: 720px) {
  main { padding: 20px; }
  .bar { padding: 14px 24px; }
  .ball { width: 52px; height: 52px; font-size: 1.3rem; }
  .card { padding: 18px 22px; }
  .draws { grid-template-columns: 1fr 1fr; }
  .draws .ball { width: 44px; height: 44px; font-size: 1.15rem; }
  td.day { white-space: nowrap; width: auto; }
}
)css";

// While a run goes: ask the API for that run and reload the page once it
// finished. Without scripts the page refreshes itself instead.
constexpr std::string_view kScript = R"js("use strict";
(function () {
  var body = document.body;
  if (!body || body.getAttribute("data-status") !== "loading") return;
  var screen = body.getAttribute("data-screen");
  var run = body.getAttribute("data-run");
  var page = body.getAttribute("data-again");
  var api = "/api/results/" + encodeURIComponent(screen) + "?run=" + encodeURIComponent(run);
  function poll() {
    fetch(api, { cache: "no-store" })
      .then(function (r) { return r.json(); })
      .then(function (m) {
        if (m && m.status !== "loading") location.replace(page);
        else setTimeout(poll, 1000);
      })
      .catch(function () { setTimeout(poll, 2000); });
  }
  setTimeout(poll, 1000);
})();
)js";

constexpr Asset kAssets[] = {
    {"/assets/style.css", "text/css; charset=utf-8", kStyle},
    {"/assets/app.js", "text/javascript; charset=utf-8", kScript},
};

}  // namespace

const Asset* FindAsset(std::string_view path) {
  for (const Asset& a : kAssets)
    if (a.path == path) return &a;
  return nullptr;
}

}  // namespace web
