#!/usr/bin/env bash
# Installs the Debian packages that building and testing dvipeek need; does nothing when
# they are all there already.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libpng-dev libsdl2-dev tmux xvfb xdotool x11-apps python3-xlib xterm clang libclang-rt-14-dev
          texlive-binaries texlive-base man-db groff-base dvipng hyperfine)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
