"use strict";
// The page's script, a classic one: opened from a file, where browsers load
// no module, it must still run to say so. Served, it starts the window's
// modules (loading.js imports the rest), none of which makes a global.
(() => {
  const fail = (text) => {
    const status = document.getElementById("status");
    status.textContent = text;
    status.classList.add("failure");
  };
  if (location.protocol === "file:")
    fail(@FROM_FILE_JS@);
  else
    import("./loading.js").catch(() => fail(@LOAD_FAILED_JS@));
})();
