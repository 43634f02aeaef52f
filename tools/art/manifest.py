#!/usr/bin/env python3
"""Writes assets/manifest.json: every picture made from tools/art/svg/ (with its size in
points, read from the SVG's viewBox) and every sound under assets/."""

import json
import os
import re

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
svg_dir = os.path.join(here, "svg")
assets = os.path.join(root, "assets")


def number(s):
    v = float(s)
    return int(v) if v == int(v) else v


def images():
    out = []
    for base, _, files in os.walk(svg_dir):
        for name in files:
            if not name.endswith(".svg"):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8") as f:
                head = f.read(400)
            m = re.search(r'viewBox="0 0 ([0-9.]+) ([0-9.]+)"', head)
            if not m:
                raise SystemExit(f"{path}: no viewBox")
            rel = os.path.relpath(path, svg_dir)[: -len(".svg")].replace(os.sep, "/")
            out.append({"path": rel, "w": number(m.group(1)), "h": number(m.group(2))})
    return sorted(out, key=lambda e: e["path"])


def sounds():
    out = []
    for base, _, files in os.walk(assets):
        for name in files:
            if name.endswith(".mp3"):
                rel = os.path.relpath(os.path.join(base, name), assets).replace(os.sep, "/")
                out.append({"path": rel})
    return sorted(out, key=lambda e: e["path"])


def main():
    manifest = {"images": images(), "sounds": sounds()}
    with open(os.path.join(assets, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"manifest: {len(manifest['images'])} images, {len(manifest['sounds'])} sounds")


if __name__ == "__main__":
    main()
