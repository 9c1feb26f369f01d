#!/usr/bin/env bash
# Builds dvipeek and previews the bundled example with its own fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target dvipeek
FONTDIR=examples/fonts/ exec build/dvipeek "$@" examples/example
