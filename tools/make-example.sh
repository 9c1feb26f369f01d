#!/usr/bin/env bash
# Remakes the bundled example: examples/example.dvi from examples/example.tex and its PK
# fonts under examples/fonts/<dpi>/, at the doubled and at the screen resolution.
set -euo pipefail
exec bash "$(dirname "$0")/make-tex-fixtures.sh" example
