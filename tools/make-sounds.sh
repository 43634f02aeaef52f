#!/usr/bin/env bash
# Synthesises every sound effect of the game with sox into assets/sound/<name>.mp3 (and the
# notification sound assets/sound.mp3), then rewrites assets/manifest.json.
# Needs sox with mp3 support (sox, libsox-fmt-mp3). Every effect is short, mono, 44.1 kHz,
# peak-normalised below full scale so nothing clips after encoding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/sound"
mkdir -p "$out"
command -v sox >/dev/null || { echo "missing sox (apt-get install sox libsox-fmt-mp3)" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
rate=44100
# repeatable noise and pluck seeds, so a rerun rewrites identical files
export SOX_OPTS="-R"
n=0

# note FILE SECONDS FREQ [TIMBRE]: one decaying tone; timbre "bell" adds inharmonic partials,
# "soft" a gentle octave, "pluck" uses a plucked string.
note() {
  local f="$1" d="$2" hz="$3" timbre="${4:-soft}"
  local end
  end=$(awk -v d="$d" 'BEGIN{printf "%.4f", d - 0.004}')
  case "$timbre" in
    pluck)
      sox -n -r $rate -c 1 "$f" synth "$d" pluck "$hz" synth "$d" sine mix "$hz" fade t 0.003 "$d" "$end" ;;
    bell)
      # a struck bar: the fundamental, a quieter inharmonic partial and a faint high one
      sox -n -r $rate -c 1 "$f.1.wav" synth "$d" sine "$hz" fade h 0.002 "$d" "$end"
      sox -n -r $rate -c 1 "$f.2.wav" synth "$d" sine "$(awk -v h="$hz" 'BEGIN{print h*2.76}')" \
        fade h 0.002 "$d" "$end" vol 0.3
      sox -n -r $rate -c 1 "$f.3.wav" synth "$(awk -v d="$d" 'BEGIN{print d/2}')" \
        sine "$(awk -v h="$hz" 'BEGIN{h*=5.4; while (h > 9000) h/=2; print h}')" fade h 0.001 0 0.1 vol 0.1
      sox -m -v 1 "$f.1.wav" -v 1 "$f.2.wav" -v 1 "$f.3.wav" "$f" 2>/dev/null
      rm -f "$f.1.wav" "$f.2.wav" "$f.3.wav" ;;
    *)
      sox -n -r $rate -c 1 "$f" synth "$d" sine "$hz" synth "$d" sine mix "$(awk -v h="$hz" 'BEGIN{print h*2}')" \
        fade h 0.003 "$d" "$end" ;;
  esac
}

# at FILE SECONDS: delays a file by padding silence in front
at() { sox "$1" "$1.pad.wav" pad "$2" 0 && mv "$1.pad.wav" "$1"; }

# mix OUT IN...: sums the inputs (each at full level, normalised later)
mix() {
  local o="$1"
  shift
  if (($# == 1)); then cp "$1" "$o"; else sox -m "$@" "$o"; fi
}

# finish WORK NAME PEAK_DB [EFFECTS...]: applies effects, trims to the end of the tail,
# normalises to PEAK_DB and encodes to mp3.
finish() {
  local w="$1" target="$2" peak="$3"
  shift 3
  # everything above 9 kHz is cut: short effects sound cleaner without hiss and whistle
  sox -V1 "$w" "$tmp/fx.wav" "$@" lowpass 9000
  # cut the inaudible end of the tail, measured after a first normalisation
  sox "$tmp/fx.wav" -r $rate -c 1 -b 16 "$tmp/norm.wav" gain -n -1 reverse silence 1 0.005 -50d reverse gain -n "$peak"
  sox "$tmp/norm.wav" -C 128 "$target"
  n=$((n + 1))
}

# --- interface clicks -------------------------------------------------------------------

# pop_effect: the click of every button, a soft bubble pop
sox -n -r $rate -c 1 "$tmp/a.wav" synth 0.09 sine 380-1500 synth 0.09 sine mix 760-3000 fade q 0.002 0.09 0.07
sox -n -r $rate -c 1 "$tmp/b.wav" synth 0.012 pinknoise fade q 0.001 0.012 0.01 highpass 2000
mix "$tmp/pop.wav" "$tmp/a.wav" "$tmp/b.wav"
finish "$tmp/pop.wav" "$out/pop_effect.mp3" -6 lowpass 6000

# buttonpress: the language flags, a small wooden tock
note "$tmp/a.wav" 0.12 1760 pluck
sox -n -r $rate -c 1 "$tmp/b.wav" synth 0.06 sine 900-500 fade l 0.002 0.06 0.055
mix "$tmp/bp.wav" "$tmp/a.wav" "$tmp/b.wav"
finish "$tmp/bp.wav" "$out/buttonpress.mp3" -6 lowpass 5000

# tile_pressed: a tile lands in its slot
note "$tmp/a.wav" 0.13 1046.5 pluck
sox -n -r $rate -c 1 "$tmp/b.wav" synth 0.02 brownnoise fade q 0.001 0.02 0.018 highpass 400
sox -n -r $rate -c 1 "$tmp/c.wav" synth 0.05 sine 300-180 fade l 0.001 0.05 0.045
mix "$tmp/tp.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav"
finish "$tmp/tp.wav" "$out/tile_pressed.mp3" -5 lowpass 6000

# tileback: a tile hops back to the keyboard, a quick falling blip
sox -n -r $rate -c 1 "$tmp/a.wav" synth 0.11 sine 950-420 synth 0.11 sine mix 1900-840 fade q 0.002 0.11 0.08
finish "$tmp/a.wav" "$out/tileback.mp3" -7 lowpass 5000

# category_locked: a soft, low thunk
sox -n -r $rate -c 1 "$tmp/a.wav" synth 0.2 sine 200-90 fade h 0.002 0.2 0.19
sox -n -r $rate -c 1 "$tmp/b.wav" synth 0.04 brownnoise fade q 0.001 0.04 0.035 lowpass 900
mix "$tmp/cl.wav" "$tmp/a.wav" "$tmp/b.wav"
finish "$tmp/cl.wav" "$out/category_locked.mp3" -4

# photo_flick: a short whoosh
sox -n -r $rate -c 1 "$tmp/a.wav" synth 0.24 pinknoise fade q 0.1 0.24 0.13 sinc 700-5000
sox -n -r $rate -c 1 "$tmp/b.wav" synth 0.24 sine 300-1200 fade q 0.12 0.24 0.1 vol 0.25
mix "$tmp/pf.wav" "$tmp/a.wav" "$tmp/b.wav"
finish "$tmp/pf.wav" "$out/photo_flick.mp3" -5

# --- game moments ----------------------------------------------------------------------

# game_started: a new riddle slides in, two rising soft notes
note "$tmp/a.wav" 0.35 783.99 pluck
note "$tmp/b.wav" 0.4 1046.5 pluck
at "$tmp/b.wav" 0.09
mix "$tmp/gs.wav" "$tmp/a.wav" "$tmp/b.wav"
finish "$tmp/gs.wav" "$out/game_started.mp3" -4 pad 0 0.3 reverb 30 50 50

# reveal_letter: a magic shimmer that climbs
sox -n -r $rate -c 1 "$tmp/a.wav" synth 0.4 sine 700-2100 fade q 0.02 0.4 0.25 tremolo 28 60
files=()
i=0
for hz in 1318.5 1568 2093 2637; do
  note "$tmp/r$i.wav" 0.25 "$hz" bell
  at "$tmp/r$i.wav" "$(awk -v i=$i 'BEGIN{print 0.06 * i}')"
  files+=("$tmp/r$i.wav")
  i=$((i + 1))
done
mix "$tmp/rl.wav" "$tmp/a.wav" "${files[@]}"
finish "$tmp/rl.wav" "$out/reveal_letter.mp3" -4 pad 0 0.3 reverb 40 50 70

# correct_word: the right answer, a bright rising arpeggio
files=()
i=0
for hz in 523.25 659.25 783.99 1046.5; do
  note "$tmp/c$i.wav" 0.45 "$hz" pluck
  at "$tmp/c$i.wav" "$(awk -v i=$i 'BEGIN{print 0.075 * i}')"
  files+=("$tmp/c$i.wav")
  i=$((i + 1))
done
note "$tmp/top.wav" 0.5 2093 bell
at "$tmp/top.wav" 0.3
mix "$tmp/cw.wav" "${files[@]}" "$tmp/top.wav"
finish "$tmp/cw.wav" "$out/correct_word.mp3" -2 pad 0 0.2 reverb 30 50 60

# wrong_word: a gentle low buzz, two falling notes
sox -n -r $rate -c 1 "$tmp/a.wav" synth 0.17 square 164.8 fade h 0.01 0.17 0.05 lowpass 700
sox -n -r $rate -c 1 "$tmp/b.wav" synth 0.24 square 130.8 fade h 0.01 0.24 0.12 lowpass 600
at "$tmp/b.wav" 0.17
mix "$tmp/ww.wav" "$tmp/a.wav" "$tmp/b.wav"
finish "$tmp/ww.wav" "$out/wrong_word.mp3" -11 tremolo 18 30

# win_screen: the win overlay opens, a quick run up and a ringing chord with sparkles
files=()
i=0
for hz in 523.25 659.25 783.99 1046.5 1318.5; do
  note "$tmp/w$i.wav" 0.3 "$hz" pluck
  at "$tmp/w$i.wav" "$(awk -v i=$i 'BEGIN{print 0.05 * i}')"
  files+=("$tmp/w$i.wav")
  i=$((i + 1))
done
for hz in 523.25 659.25 783.99 1046.5; do
  note "$tmp/w$i.wav" 0.9 "$hz" soft
  at "$tmp/w$i.wav" 0.27
  files+=("$tmp/w$i.wav")
  i=$((i + 1))
done
j=0
for hz in 3136 2637 3520 4186; do
  note "$tmp/s$j.wav" 0.15 "$hz" bell
  at "$tmp/s$j.wav" "$(awk -v j=$j 'BEGIN{print 0.33 + 0.11 * j}')"
  files+=("$tmp/s$j.wav")
  j=$((j + 1))
done
mix "$tmp/wn.wav" "${files[@]}"
finish "$tmp/wn.wav" "$out/win_screen.mp3" -2 pad 0 0.3 reverb 40 50 70 trim 0 1.4 fade t 0 1.4 0.25

# final_screen: a category completed, a wide arpeggio into a long chord
files=()
i=0
for hz in 261.63 392 523.25 659.25 783.99 1046.5; do
  note "$tmp/f$i.wav" 0.5 "$hz" pluck
  at "$tmp/f$i.wav" "$(awk -v i=$i 'BEGIN{print 0.07 * i}')"
  files+=("$tmp/f$i.wav")
  i=$((i + 1))
done
for hz in 261.63 523.25 659.25 783.99 1046.5; do
  note "$tmp/f$i.wav" 1.0 "$hz" soft
  at "$tmp/f$i.wav" 0.42
  files+=("$tmp/f$i.wav")
  i=$((i + 1))
done
note "$tmp/ft.wav" 0.8 2093 bell
at "$tmp/ft.wav" 0.45
mix "$tmp/fs.wav" "${files[@]}" "$tmp/ft.wav"
finish "$tmp/fs.wav" "$out/final_screen.mp3" -2 pad 0 0.3 reverb 50 50 80 trim 0 1.5 fade t 0 1.5 0.3

# correct_screen: the start of the app, a friendly three-note chime
i=0
files=()
for hz in 659.25 783.99 1318.5; do
  note "$tmp/o$i.wav" 0.5 "$hz" bell
  at "$tmp/o$i.wav" "$(awk -v i=$i 'BEGIN{print 0.11 * i}')"
  files+=("$tmp/o$i.wav")
  i=$((i + 1))
done
mix "$tmp/cs.wav" "${files[@]}"
finish "$tmp/cs.wav" "$out/correct_screen.mp3" -3 pad 0 0.3 reverb 40 50 70 trim 0 1.0 fade t 0 1.0 0.2

# --- rewards and notifications -----------------------------------------------------------

# ka_ching: coins, a click and two metallic pings with a ring
sox -n -r $rate -c 1 "$tmp/k.wav" synth 0.03 whitenoise fade q 0.001 0.03 0.025 bandpass 3000 1500
note "$tmp/p1.wav" 0.25 2093 bell
note "$tmp/p2.wav" 0.5 2637 bell
at "$tmp/p2.wav" 0.09
sox -n -r $rate -c 1 "$tmp/ring.wav" synth 0.45 sine 4186 synth 0.45 sine mix 5274 fade h 0.005 0.45 0.4 tremolo 22 40 vol 0.5
at "$tmp/ring.wav" 0.1
mix "$tmp/kc.wav" "$tmp/k.wav" "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/ring.wav"
finish "$tmp/kc.wav" "$out/ka_ching.mp3" -3 pad 0 0.15 reverb 20 50 40 trim 0 0.75 fade t 0 0.75 0.15

# pushsound and the notification's own sound: a two-tone ding-dong
note "$tmp/d1.wav" 0.5 1318.5 bell
note "$tmp/d2.wav" 0.7 987.77 bell
at "$tmp/d2.wav" 0.2
mix "$tmp/dd.wav" "$tmp/d1.wav" "$tmp/d2.wav"
finish "$tmp/dd.wav" "$out/pushsound.mp3" -3 pad 0 0.2 reverb 30 50 60 trim 0 1.1 fade t 0 1.1 0.2
cp "$out/pushsound.mp3" "$root/assets/sound.mp3"
n=$((n + 1))

python3 "$root/tools/art/manifest.py"
echo "made $n sounds"
