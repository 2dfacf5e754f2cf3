#!/usr/bin/env bash
# Checks the desktop integration and the Debian package of a build:
#   bash packaging/check_package.sh BUILD_DIR [CPACK]
# validates the desktop entry and the AppStream metainfo, builds the .deb
# with CPack into BUILD_DIR/packaging/package-check, unpacks it into a
# throwaway root there (nothing is installed on this machine), and checks
# what it holds and declares. Exits 77 (skipped) when a tool it needs is
# missing; tools/build.sh installs all of them.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [CPACK]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
cpack=${2:-cpack}
here=$(cd "$(dirname "$0")" && pwd)
app_id=io.github.tavrin.Tavrin
icon_sizes=(48 64 128 256)
qt_libraries=(libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 libqt6multimedia6)

# tool and the Debian package that brings it
needed=("$cpack:cmake" desktop-file-validate:desktop-file-utils appstreamcli:appstream
        dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file lintian:lintian man:man-db)
for entry in "${needed[@]}"; do
  if ! command -v "${entry%:*}" >/dev/null; then
    echo "SKIPPED: ${entry%:*} is missing (Debian package ${entry##*:}); tools/build.sh installs it"
    exit 77
  fi
done

failures=0
passes=0
pass() { passes=$((passes + 1)); echo "ok: $*"; }
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
check() { # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  local out
  if out=$("$@" 2>&1); then pass "$what"; else fail "$what"; printf '%s\n' "$out" | sed 's/^/    /'; fi
}

echo "== Sources"
check "desktop entry is valid" desktop-file-validate "$here/$app_id.desktop"
check "metainfo is valid" appstreamcli validate --no-net "$here/$app_id.metainfo.xml"

echo "== Building the package"
scratch=$build/packaging/package-check
rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
debs=("$scratch"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  cat "$scratch/cpack.log"
  echo "FAIL: expected one .deb in $scratch, found: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

echo "== Contents"
dpkg-deb --contents "$deb" | awk '{print $NF}'
root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

# A game's program goes to usr/games.
program=$root/usr/games/tavrin
if [ -x "$program" ] && file -b "$program" | grep -q '^ELF .* executable'; then
  pass "program usr/games/tavrin"
  file -b "$program" | grep -q ', stripped' && pass "program is stripped" || fail "program is not stripped"
else
  fail "no executable program at usr/games/tavrin"
fi
[ -e "$root/usr/bin/tavrin" ] && fail "a second program in usr/bin"

server=$root/usr/games/tavrin-server
if [ -x "$server" ] && file -b "$server" | grep -q '^ELF .* executable'; then
  pass "host without windows usr/games/tavrin-server"
else
  fail "no executable program at usr/games/tavrin-server"
fi
unit=$(find "$root" -path '*/systemd/system/tavrin-server.service' | head -n1)
if [ -n "$unit" ] && grep -q '^ExecStart=/usr/games/tavrin-server ' "$unit"; then
  pass "service ${unit#"$root/"}"
else
  fail "no tavrin-server.service under a systemd/system folder"
fi
# Installed, not enabled: no link into a target ships with the package.
if find "$root" -path '*.wants/*' | grep -q .; then fail "the package enables a service"; else pass "no service enabled"; fi
man_page=$share/man/man6/tavrin-server.6.gz
if [ -f "$man_page" ] && zcat "$man_page" | grep -q '^\.TH TAVRIN-SERVER 6'; then
  pass "manual page usr/share/man/man6/tavrin-server.6.gz"
else
  fail "no manual page usr/share/man/man6/tavrin-server.6.gz"
fi

# The sound plug-in, opened by the program from its private folder: the
# multiarch library folder's tavrin/, which is no folder of shared
# libraries, so the package has no maintainer scripts calling ldconfig.
plugin=$(find "$root/usr" -path '*/tavrin/libtavrin_sound.so' | head -n1)
if [ -n "$plugin" ] && file -b "$plugin" | grep -q '^ELF .* shared object'; then
  pass "sound plug-in ${plugin#"$root/"}"
else
  fail "no sound plug-in libtavrin_sound.so in a tavrin folder under usr"
fi
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'post(inst|rm)$')
[ -z "$scripts" ] && pass "no maintainer scripts" || fail "maintainer scripts: $scripts"

desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] && pass "desktop entry usr/share/applications/$app_id.desktop" \
  || fail "no desktop entry at usr/share/applications/$app_id.desktop"
[ -f "$metainfo" ] && pass "metainfo usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "no metainfo at usr/share/metainfo/$app_id.metainfo.xml"
# The game file's type: installed for shared-mime-info, and the desktop
# entry opens it.
mime=$share/mime/packages/$app_id.xml
if [ -f "$mime" ] && grep -q 'type="application/x-tavrin-game"' "$mime"; then
  pass "game file type in usr/share/mime/packages/$app_id.xml"
else
  fail "no game file type at usr/share/mime/packages/$app_id.xml"
fi
if [ -f "$desktop" ] && grep -q '^MimeType=.*application/x-tavrin-game;' "$desktop" \
   && grep -q '^Exec=tavrin %f$' "$desktop"; then
  pass "desktop entry opens game files"
else
  fail "desktop entry does not open game files (MimeType, Exec %f)"
fi

svg=$share/icons/hicolor/scalable/apps/$app_id.svg
if [ -f "$svg" ] && file -b "$svg" | grep -q 'SVG'; then
  pass "icon hicolor/scalable/apps/$app_id.svg"
else
  fail "no SVG icon at hicolor/scalable/apps/$app_id.svg"
fi
for size in "${icon_sizes[@]}"; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
  kind=$(file -b "$png" 2>/dev/null)
  if [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]]; then
    pass "icon hicolor/${size}x${size}/apps/$app_id.png"
  else
    fail "icon hicolor/${size}x${size}/apps/$app_id.png: ${kind:-missing}"
  fi
done
[ -f "$share/doc/tavrin/Vazirmatn-OFL.txt" ] && pass "font licence in usr/share/doc/tavrin" \
  || fail "the bundled font's licence is not in usr/share/doc/tavrin"

echo "== Copyright, changelog and manual page"
copyright=$share/doc/tavrin/copyright
if [ -f "$copyright" ] && head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'; then
  pass "machine-readable copyright file"
  for licence in Expat OFL-1.1; do
    grep -q "^License: $licence\$" "$copyright" && pass "copyright gives the $licence text" \
      || fail "copyright lacks a stand-alone License: $licence paragraph"
  done
  grep -q '^ SIL OPEN FONT LICENSE' "$copyright" && pass "copyright carries the font's licence text" \
    || fail "the font's licence text is not in the copyright file"
else
  fail "no machine-readable copyright file at usr/share/doc/tavrin/copyright"
fi
changelog=$share/doc/tavrin/changelog.gz
top=$(gzip -dc "$changelog" 2>/dev/null | head -n1)
[[ $top == "tavrin ($(dpkg-deb -f "$deb" Version)) "* ]] && pass "changelog opens with this version" \
  || fail "changelog.gz: first line '${top}'"
manpage=$share/man/man6/tavrin.6.gz
if [ -f "$manpage" ] && warnings=$(man --warnings -l "$manpage" 2>&1 >/dev/null) && [ -z "$warnings" ]; then
  pass "manual page usr/share/man/man6/tavrin.6.gz"
else
  fail "manual page usr/share/man/man6/tavrin.6.gz missing or with warnings: ${warnings:-}"
fi

echo "== Desktop entry and metainfo as installed"
if [ -f "$desktop" ]; then
  check "installed desktop entry is valid" desktop-file-validate "$desktop"
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ -x "$root/usr/games/${exec_line%% *}" ] && pass "Exec=$exec_line is in the package" \
    || fail "Exec=$exec_line names no program in usr/games"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = "$app_id" ] && [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] \
    && pass "Icon=$icon is in the package" || fail "Icon=$icon is not the installed icon $app_id"
fi
if [ -f "$metainfo" ]; then
  check "installed metainfo is valid" appstreamcli validate --no-net "$metainfo"
  component_id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo" | head -n1)
  [ "$component_id" = "$app_id" ] && pass "metainfo id is $app_id" \
    || fail "metainfo id '$component_id' is not $app_id"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -n "$launchable" ] && [ -f "$share/applications/$launchable" ] \
    && pass "launchable $launchable is in the package" \
    || fail "launchable '$launchable' names no installed desktop entry"
  # The newest release listed must be the version being packaged.
  newest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n1)
  version=$(dpkg-deb -f "$deb" Version)
  [ "$newest" = "$version" ] && pass "metainfo's newest release is $version" \
    || fail "metainfo's newest release '$newest' is not the package version $version"
fi

echo "== Control fields"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Section Depends Description | sed 's/^/    /'
[ "$(dpkg-deb -f "$deb" Package)" = tavrin ] && pass "package name tavrin" || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] && pass "section games" || fail "section is not games"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] \
  && pass "architecture $(dpkg --print-architecture)" || fail "architecture"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] && pass "maintainer set" || fail "no maintainer"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 2 ] && pass "summary and long description" \
  || fail "description lacks a long part"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in "${qt_libraries[@]}"; do
  [[ ",$depends," =~ [,\ ]$lib[,\ ] ]] && pass "Depends names $lib" || fail "Depends lacks $lib"
done

echo "== lintian"
# Errors fail the check; every warning and note is shown. lintian exits
# with 1 when it reports errors and with 2 or more when it could not look.
lintian_log=$scratch/lintian.log
lintian --display-info --tag-display-limit 0 "$deb" >"$lintian_log" 2>&1
status=$?
grep -v 'running with root privileges' "$lintian_log" | sed 's/^/    /'
errors=$(grep -c '^E: ' "$lintian_log")
if [ "$status" -gt 1 ]; then
  fail "lintian could not check the package (exit status $status)"
elif [ "$errors" -eq 0 ] && ! grep -q '^W: ' "$lintian_log"; then
  pass "lintian reports no error and no warning"
elif [ "$errors" -eq 0 ]; then
  pass "lintian reports no error"
else
  fail "lintian reports $errors error(s)"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
