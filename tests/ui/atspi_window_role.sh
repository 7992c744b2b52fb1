#!/usr/bin/env bash
# The main window as a screen reader (Orca) meets it through AT-SPI: the
# program on an Xvfb display of its own, with a session bus and an
# accessibility bus of its own (dbus-run-session, at-spi2-core) and Qt's
# accessibility on. The registry's one application must hold one window, of
# the role «frame» and the program's title for its name.
# Usage: atspi_window_role.sh ZARVELON
set -euo pipefail
program=${1:?usage: $0 ZARVELON}

for tool in Xvfb dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing; run scripts/install-deps test" >&2; exit 1; }
done

if [ -z "${ZARVELON_ATSPI_INSIDE:-}" ]; then
  # The buses' sockets in a folder of this run's own: at-spi's bus otherwise
  # sits at one path for the user, where another run may have its own.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/zarvelon-atspi.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  ZARVELON_ATSPI_INSIDE=1 XDG_RUNTIME_DIR=$scratch XDG_CACHE_HOME=$scratch/cache \
    dbus-run-session -- bash "$0" "$program"
  exit
fi

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$XDG_RUNTIME_DIR/display" 2>/dev/null &
pids+=($!)
until [ -s "$XDG_RUNTIME_DIR/display" ]; do
  kill -0 "${pids[0]}" 2>/dev/null || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
a11y=${a11y//[[:space:]]/}

DISPLAY=:$(cat "$XDG_RUNTIME_DIR/display") QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>/dev/null &
pids+=($!)

# ask NAME PATH METHOD: an org.a11y.atspi.Accessible method's reply, its
# strings and object paths one a line. A program just started on a loaded
# machine may take seconds to answer: a minute is given.
ask() {
  dbus-send --bus="$a11y" --print-reply=literal --reply-timeout=60000 --dest="$1" "$2" "org.a11y.atspi.Accessible.$3" \
    | tr -s ' \n' '\n' | grep -v -e '^$' -e '^array' -e '^struct' -e '^[][{}]$'
}
property() {
  dbus-send --bus="$a11y" --print-reply=literal --reply-timeout=60000 --dest="$1" "$2" \
    org.freedesktop.DBus.Properties.Get string:org.a11y.atspi.Accessible "string:$3" | sed 's/^ *variant *//'
}

# The program is there once the registry lists it; until then it starts.
apps=()
while ((${#apps[@]} == 0)); do
  kill -0 "${pids[1]}" 2>/dev/null || { echo "FAIL: the program ended" >&2; exit 1; }
  mapfile -t apps < <(ask org.a11y.atspi.Registry /org/a11y/atspi/accessible/root GetChildren | sed -n 'p;n')
  ((${#apps[@]})) || sleep 0.1
done
[ "${#apps[@]}" -eq 1 ] || { echo "FAIL: ${#apps[@]} applications, not the program alone" >&2; exit 1; }

windows=()
while ((${#windows[@]} == 0)); do
  mapfile -t windows < <(ask "${apps[0]}" /org/a11y/atspi/accessible/root GetChildren | sed -n 'n;p')
  ((${#windows[@]})) || sleep 0.1
done
role=$(ask "${apps[0]}" "${windows[0]}" GetRoleName)
name=$(property "${apps[0]}" "${windows[0]}" Name)
echo "windows: ${#windows[@]}; the first: role «$role», name «$name»"
[ "${#windows[@]}" -eq 1 ] && [ "$role" = frame ] && [ "$name" = Зарвелон ] && echo "ok: the window is a frame named Зарвелон" \
  || { echo "FAIL: not one window of the role «frame» named Зарвелон" >&2; exit 1; }
