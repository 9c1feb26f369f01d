#!/usr/bin/env bash
# Builds dvipeek twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test on both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh test
jobs=$(nproc)
werror=OFF
[ "${CI:-}" = true ] && werror=ON
for config in build:OFF build-asan:ON; do
    dir=${config%%:*}
    sanitize=${config##*:}
    echo "== $dir (sanitizers $sanitize)"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDVIPEEK_TESTS=ON -DDVIPEEK_SANITIZE="$sanitize" \
          -DDVIPEEK_WERROR="$werror" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
done
