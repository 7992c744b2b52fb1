"use strict";
// The page's classic script: opened from a file, where browsers run no
// module, it must still run to say so; served, it says so if the window's
// modules (loading.js and what it imports) could not be fetched. None of them
// makes a global.
(() => {
  const status = document.getElementById("status");
  const fail = (text) => {
    status.textContent = text;
    status.classList.add("failure");
  };
  if (location.protocol === "file:")
    fail(status.dataset.fromFile);
  else
    document.getElementById("window-modules").addEventListener("error", () => fail(status.dataset.loadFailed));
})();
