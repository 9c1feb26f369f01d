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
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
done
