#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test. Quick when they are there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libmpg123-dev libpng-dev libjpeg-dev
  nlohmann-json3-dev libgnutls28-dev libgnutls30 openssl libsqlite3-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  fonts-dejavu-core xdg-utils
  xvfb  # the benchmarks' display (bench/run-with-display.sh); without it they fall back to SDL's dummy video
)
if [[ -f "$here/packages-fonts.txt" ]]; then
  while read -r p; do [[ -n "$p" && "$p" != \#* ]] && packages+=("$p"); done < "$here/packages-fonts.txt"
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
