#!/usr/bin/env bash
# Renders every picture source in tools/art/svg/ to its file under assets/ and rewrites
# assets/manifest.json. tools/art/svg/images/tile_white.png.svg -> assets/images/tile_white.png.
# Needs rsvg-convert (librsvg2-bin), convert (imagemagick) for the .jpg targets, and the
# Comfortaa font (fonts-comfortaa) for the lettering of the logos.
# The SVGs are regenerated from tools/art/make_art.py first; pass --no-generate to render
# hand-edited SVGs as they stand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
src="$root/tools/art/svg"
out="$root/assets"

if [[ "${1:-}" != "--no-generate" ]]; then
  python3 "$root/tools/art/make_art.py"
fi

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install librsvg2-bin imagemagick)" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

count=0
while IFS= read -r -d '' svg; do
  rel="${svg#"$src"/}"
  target="$out/${rel%.svg}"
  mkdir -p "$(dirname "$target")"
  case "$target" in
    *.png)
      rsvg-convert --format=png --output="$target" "$svg"
      ;;
    *.jpg)
      # jpg has no alpha: flatten onto white, fixed quality, no metadata
      rsvg-convert --format=png --output="$tmp/pic.png" "$svg"
      convert "$tmp/pic.png" -background white -flatten -strip -quality 90 -sampling-factor 4:2:0 "$target"
      ;;
    *)
      echo "unknown target type: $rel" >&2
      exit 1
      ;;
  esac
  count=$((count + 1))
done < <(find "$src" -name '*.svg' -print0 | sort -z)

python3 "$root/tools/art/manifest.py"
echo "rendered $count pictures into $out"
