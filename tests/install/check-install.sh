#!/usr/bin/env bash
# Builds the program as scripts/run does (the compressed manual page and
# changelog with it), installs that build into a scratch prefix and packs it as a .deb, then
# checks that both lay out what the menu entry points to, the guide, the
# manual page and the changelog, that the package's Depends name Qt Widgets
# and Qt's SVG engine, that the program binds immediately, that the desktop
# entry and the AppStream metainfo pass their validators, and, when lintian is
# installed, that it finds no error or warning in the .deb; and that the
# README's removal after cmake --install leaves nothing. Everything happens
# in one scratch folder, removed on exit.
# The manual page, the metainfo, the changelog's top entry and the package
# name the project's version, given as VERSION.
# Usage: check-install.sh BUILD_DIR VERSION
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR VERSION}" && pwd)
version=${2:?usage: $0 BUILD_DIR VERSION}
app_id=io.github.zarvelon.zarvelon

for tool in cpack dpkg-deb dpkg-shlibdeps file readelf gzip desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing; run scripts/install-deps test" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zarvelon-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# check_layout ROOT PREFIX WHAT: the files installed under ROOT for PREFIX (the
# prefix the paths are written for, "/usr" in a .deb); WHAT names the tree.
check_layout() {
  local root=$1 prefix=$2 what=$3
  local usr=$root$prefix
  local desktop=$usr/share/applications/$app_id.desktop
  local metainfo=$usr/share/metainfo/$app_id.metainfo.xml

  [ -f "$desktop" ] || { fail "$what: no share/applications/$app_id.desktop"; return; }
  [ -f "$metainfo" ] || fail "$what: no share/metainfo/$app_id.metainfo.xml"

  # Exec: a bare name is looked up in PATH, which holds PREFIX/bin.
  local exec
  exec=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
  exec=${exec%% *}
  local exe
  case $exec in
    /*) exe=$root$exec ;;
    *) exe=$usr/bin/$exec ;;
  esac
  if [ -n "$exec" ] && [ -x "$exe" ] && [ -f "$exe" ]; then pass "$what: Exec=$exec is ${exe#"$root"}"
  else fail "$what: Exec=$exec does not resolve to an executable (${exe#"$root"})"; fi

  local icon
  icon=$(sed -n 's/^Icon=//p' "$desktop" | head -n1)
  local svg=$usr/share/icons/hicolor/scalable/apps/$icon.svg
  if [ -n "$icon" ] && [ -s "$svg" ]; then pass "$what: Icon=$icon is ${svg#"$root"}"
  else fail "$what: Icon=$icon has no ${svg#"$root"}"; fi

  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" 2>/dev/null \
    && pass "$what: the metainfo launches $app_id.desktop" \
    || fail "$what: the metainfo does not name $app_id.desktop as its launchable"

  # AppStream's categories are the menu entry's, for a software centre's
  # lists and the menu alike.
  local categories listed
  categories=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' | sed '/^$/d')
  listed=$(sed -n 's:.*<category>\(.*\)</category>.*:\1:p' "$metainfo" 2>/dev/null)
  [ "$categories" = "$listed" ] && pass "$what: the metainfo's categories are the entry's: $(echo $listed)" \
    || fail "$what: the metainfo's categories ($(echo $listed)) are not the entry's ($(echo $categories))"

  local guide=$usr/share/doc/zarvelon/Инструкция.txt
  if [ -s "$guide" ]; then pass "$what: the guide is ${guide#"$root"}"
  else fail "$what: no ${guide#"$root"}"; fi

  local manpage=$usr/share/man/man1/zarvelon.1.gz
  if gzip -t "$manpage" 2>/dev/null && zcat "$manpage" | grep -q '^zarvelon \\- '; then
    pass "$what: the manual page is ${manpage#"$root"}"
  else fail "$what: no manual page ${manpage#"$root"} naming zarvelon"; fi
  zcat "$manpage" 2>/dev/null | grep -qF "«Зарвелон $version»" && pass "$what: the manual page gives version $version" \
    || fail "$what: the manual page does not give version $version"
  grep -qF "<release version=\"$version\"" "$metainfo" 2>/dev/null && pass "$what: the metainfo's release is $version" \
    || fail "$what: the metainfo has no release $version"
  local changelog=$usr/share/doc/zarvelon/changelog.gz
  if gzip -t "$changelog" 2>/dev/null && zcat "$changelog" | head -n1 | grep -q "^zarvelon (${version//./\\.}) "; then
    pass "$what: the changelog is ${changelog#"$root"}"
  else fail "$what: no changelog ${changelog#"$root"} starting with this version"; fi
  if readelf -d "$usr/bin/zarvelon" | grep -q 'BIND_NOW'; then pass "$what: the program binds immediately (-z now)"
  else fail "$what: the program is linked without -z now"; fi

  desktop-file-validate "$desktop" && pass "$what: desktop-file-validate" || fail "$what: desktop-file-validate"
  if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" && pass "$what: appstreamcli validate" \
      || fail "$what: appstreamcli validate"
  fi
}

# 0. What the install takes besides the program is built with it: scripts/run
# builds only the program's target, and the README installs right after.
rm -f "$build/data/zarvelon.1.gz" "$build/data/changelog.gz"
cmake --build "$build" --target zarvelon >"$scratch/build.log" 2>&1 \
  || { cat "$scratch/build.log" >&2; echo "FAIL: building the program's target" >&2; exit 1; }
for built in zarvelon.1.gz changelog.gz; do
  [ -f "$build/data/$built" ] || fail "building the program's target leaves no data/$built for the install"
done

# 1. cmake --install into a scratch prefix.
cmake --install "$build" --prefix "$scratch/prefix/usr" >"$scratch/install.log" 2>&1 \
  || { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
check_layout "$scratch/prefix" /usr "cmake --install"

# The README's removal, as written but for the prefix and the build folder,
# leaves nothing of the program: no file the install wrote, no folder of its
# own.
prefix=$scratch/prefix/usr
removal=$(sed -n '/To remove them again/,/^```$/{/^```sh$/,/^```$/p}' "$(dirname "$0")/../../README.md" | sed '/^```/d')
removal=${removal//\/usr\/local/$prefix}
removal=${removal//build\/install_manifest.txt/$build/install_manifest.txt}
if [ -z "$removal" ]; then fail "the README gives no removal after cmake --install"
elif ! bash -euo pipefail -c "$removal" >"$scratch/removal.log" 2>&1; then
  cat "$scratch/removal.log" >&2; fail "the README's removal fails"
else
  left=$(find "$prefix" -name '*zarvelon*' -o -name 'Инструкция.txt')
  [ -z "$left" ] && pass "the README's removal leaves nothing of the program" \
    || fail "the README's removal leaves ${left//$prefix/}"
fi

# 2. The .deb, built into a scratch folder and unpacked into a scratch root.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
debs=("$scratch"/pkg/*.deb)
[ -f "${debs[0]}" ] || { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack made no .deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] && pass ".deb: version $version" || fail ".deb: not version $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6svg6; do
  grep -Eq "(^|[ ,])$needed([ ,(]|\$)" <<<"$depends" && pass "Depends names $needed" \
    || fail "Depends does not name $needed"
done
dpkg-deb -x "$deb" "$scratch/root"
check_layout "$scratch/root" /usr ".deb"

# lintian: an error or a warning fails; pedantic and informational tags are
# shown, for they may remain.
if command -v lintian >/dev/null; then
  if lintian --fail-on error,warning --pedantic --display-info "$deb" >"$scratch/lintian.log" 2>&1; then
    pass "lintian: no error or warning"
  else
    fail "lintian reports an error or a warning"
  fi
  grep -v 'running with root privileges' "$scratch/lintian.log" || true
else
  echo "skipped: lintian is not installed (scripts/install-deps test installs it)"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
