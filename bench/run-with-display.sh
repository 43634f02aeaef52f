#!/usr/bin/env bash
# Runs a command with a display: the caller's DISPLAY, else a private Xvfb, else SDL's
# dummy video driver (which polls, so its CPU figures are higher). RIDDLE_XVFB_SCREEN=WxH sizes
# the private Xvfb.
set -euo pipefail
if [[ -n "${DISPLAY:-}" || "${SDL_VIDEODRIVER:-}" == "dummy" ]]; then
  exec "$@"
fi
if command -v Xvfb >/dev/null; then
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 "${RIDDLE_XVFB_SCREEN:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    status=0
    DISPLAY=":$n" "$@" || status=$?
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    exit $status
  done
fi
echo "run-with-display: no Xvfb (scripts/setup.sh installs it); SDL's dummy video instead, whose 1024x768 desktop scales big screens down" >&2
SDL_VIDEODRIVER=dummy exec "$@"
