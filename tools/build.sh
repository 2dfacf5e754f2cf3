#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrin, builds into build/, then either
# starts the game (run, the default) or runs the whole test suite headless
# (test). Missing Debian packages are installed, through sudo when not root.
#
# The test suite runs twice: once in the ordinary build, and once in a clang
# build (build-asan/) with AddressSanitizer and UndefinedBehaviorSanitizer,
# where CTest also runs each libFuzzer target for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
case $mode in run|test) ;; *) echo "usage: $0 [run|test]" >&2; exit 2;; esac

packages=(qt6-base-dev qt6-svg-dev qt6-multimedia-dev cmake g++ make libbenchmark-dev desktop-file-utils appstream dpkg-dev file lintian man-db libnatpmp-dev libminiupnpc-dev pkg-config
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
[ "$mode" = test ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  [ "$(id -u)" = 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"

if [ "$mode" = run ]; then
  exec ./build/tavrin
fi

# Tests run without a display and with a private runtime directory, so they
# never meet a running copy's instance lock.
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime

echo "== Test suite"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Test suite under AddressSanitizer and UndefinedBehaviorSanitizer, with fuzzing"
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVRIN_SANITIZE=ON -DTAVRIN_FUZZ=ON
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
ctest --test-dir build-asan --output-on-failure -j"$jobs"
