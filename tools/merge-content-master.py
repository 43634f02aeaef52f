#!/usr/bin/env python3
"""Build content/content_master.json from the per-language play-order lists.

Reads content/master_en.json, master_da.json and master_sv.json (each a JSON
array of riddle keys) and writes {"en": [...], "da": [...], "sv": [...]}.
The source lists are left in place; the output is replaced atomically.
"""
import argparse
import json
import os
import sys
import tempfile

LANGUAGES = ["en", "da", "sv"]  # picker order


def load_list(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    if not isinstance(data, list) or not all(isinstance(k, str) for k in data):
        raise ValueError(f"{path}: expected a JSON array of key strings")
    return data


def main():
    default_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=default_root, help="repository root")
    args = parser.parse_args()
    content = os.path.join(args.root, "content")

    master = {}
    try:
        for lang in LANGUAGES:
            master[lang] = load_list(os.path.join(content, f"master_{lang}.json"))
    except (OSError, ValueError) as err:
        print(f"merge-content-master: {err}", file=sys.stderr)
        return 1

    out = os.path.join(content, "content_master.json")
    fd, tmp = tempfile.mkstemp(dir=content, prefix=".content_master.", suffix=".tmp")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump(master, f, ensure_ascii=False, indent=1)
            f.write("\n")
        os.replace(tmp, out)
    except BaseException:
        os.unlink(tmp)
        raise
    for lang in LANGUAGES:
        print(f"{lang}: {len(master[lang])} keys")
    return 0


if __name__ == "__main__":
    sys.exit(main())
