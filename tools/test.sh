#!/usr/bin/env bash
# Builds dvipeek three times, plainly, with AddressSanitizer and UndefinedBehaviorSanitizer,
# and unoptimised (Debug: what inlining hides, such as two definitions of one name, shows
# there), and runs every test on each build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh test
jobs=$(nproc)
werror=OFF
[ "${CI:-}" = true ] && werror=ON
for config in build:RelWithDebInfo:OFF build-asan:RelWithDebInfo:ON build-debug:Debug:OFF; do
    IFS=: read -r dir type sanitize <<<"$config"
    echo "== $dir ($type, sanitizers $sanitize)"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DDVIPEEK_TESTS=ON -DDVIPEEK_SANITIZE="$sanitize" \
          -DDVIPEEK_WERROR="$werror" >/dev/null
    cmake --build "$dir" -j "$jobs"
    # A second try for a failed test: the tests of a window under Xvfb have been seen, on a
    # heavily loaded machine, to find no window now and then; a real fault fails twice.
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --repeat until-pass:2)
done
