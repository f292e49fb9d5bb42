"use strict";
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
