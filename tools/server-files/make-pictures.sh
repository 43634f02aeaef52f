#!/usr/bin/env bash
# Renders the sample pictures of the local content server into img/: three app icons, the
# image promotion's picture and the more-apps banner. Needs rsvg-convert (librsvg2-bin) and
# convert (imagemagick).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p img
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

icon() {  # id, fill, accent, glyph
  cat >"$tmp/$1.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="140" height="140" viewBox="0 0 140 140">
  <rect x="4" y="4" width="132" height="132" rx="30" fill="$2"/>
  <circle cx="70" cy="70" r="44" fill="$3" opacity="0.85"/>
  <text x="70" y="88" font-family="DejaVu Sans" font-weight="bold" font-size="52" text-anchor="middle" fill="#ffffff">$4</text>
</svg>
SVG
  rsvg-convert -w 140 -h 140 "$tmp/$1.svg" -o "img/$1.png"
}
icon k72 "#2a7de1" "#7fc4ff" "W"
icon k73 "#e1662a" "#ffc27f" "T"
icon k74 "#2aa96b" "#8ff0c0" "N"

cat >"$tmp/promo.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="600" height="600" viewBox="0 0 600 600">
  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#3b8ef0"/><stop offset="1" stop-color="#1b4fa0"/></linearGradient></defs>
  <rect width="600" height="600" rx="40" fill="url(#g)"/>
  <circle cx="300" cy="250" r="150" fill="#7fc4ff" opacity="0.6"/>
  <text x="300" y="290" font-family="DejaVu Sans" font-weight="bold" font-size="120" text-anchor="middle" fill="#ffffff">W</text>
  <text x="300" y="480" font-family="DejaVu Sans" font-weight="bold" font-size="64" text-anchor="middle" fill="#ffffff">Wordwhirl</text>
  <text x="300" y="545" font-family="DejaVu Sans" font-size="34" text-anchor="middle" fill="#dbeeff">Free from Kelvaro</text>
</svg>
SVG
rsvg-convert -w 600 -h 600 "$tmp/promo.svg" -o img/promo_wordwhirl_en.png

cat >"$tmp/banner.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="640" height="300" viewBox="0 0 640 300">
  <rect width="640" height="300" fill="#1d2b4a"/>
  <rect x="40" y="80" width="140" height="140" rx="30" fill="#2a7de1"/>
  <rect x="250" y="80" width="140" height="140" rx="30" fill="#e1662a"/>
  <rect x="460" y="80" width="140" height="140" rx="30" fill="#2aa96b"/>
  <text x="320" y="55" font-family="DejaVu Sans" font-weight="bold" font-size="36" text-anchor="middle" fill="#ffffff">More games from Kelvaro</text>
  <text x="320" y="270" font-family="DejaVu Sans" font-size="26" text-anchor="middle" fill="#c9d6f0">Wordwhirl  ·  Tilequest  ·  Numberknot</text>
</svg>
SVG
rsvg-convert -w 640 -h 300 "$tmp/banner.svg" -o "$tmp/banner.png"
convert "$tmp/banner.png" -quality 85 img/banner_en.jpg
echo "rendered $(ls img | wc -l) pictures into $(pwd)/img"
