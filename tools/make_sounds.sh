#!/usr/bin/env bash
# Makes the game's sound files in resources/Audio with sox and espeak-ng.
# Run it again after changing a recipe here; the results are committed, so the
# game and its tests never need these tools. Small files: mono, 22.05 kHz, OGG.
set -euo pipefail
cd "$(dirname "$0")/../resources/Audio"
rate=22050
fx() { sox -q -n -r $rate -c 1 "$1.ogg" "${@:2}"; }

# Interface clicks and effects.
fx click        synth 0.05 sine 1500 fade 0 0.05 0.04 vol 0.8
fx option       synth 0.08 sine 900:1400 fade 0 0.08 0.06 vol 0.8
fx scroll       synth 0.06 square 600:400 fade 0 0.06 0.05 vol 0.4
fx coin         synth 0.07 sine 1800 : synth 0.12 sine 2400 fade 0 0.12 0.1 vol 0.7
fx coins_effect synth 0.06 sine 1600 : synth 0.06 sine 2000 : synth 0.06 sine 2400 : synth 0.15 sine 3000 fade 0 0.15 0.12 vol 0.7
fx checkpoint   synth 0.12 sine 660 : synth 0.12 sine 880 : synth 0.25 sine 1320 fade 0 0.25 0.2 vol 0.7
fx whoosh       synth 0.7 pinknoise band 800 600 fade 0.2 0.7 0.4 vol 0.9
fx beep_3       synth 0.18 sine 700 fade 0 0.18 0.05 vol 0.7
fx beep_2       synth 0.18 sine 700 fade 0 0.18 0.05 vol 0.7
fx beep_1       synth 0.18 sine 700 fade 0 0.18 0.05 vol 0.7
fx beep_go      synth 0.5 sine 1050 fade 0 0.5 0.2 vol 0.8
fx countdown_bg synth 1.2 brownnoise band 200 150 fade 0.1 1.2 0.5 vol 0.5
fx level_complete synth 0.15 sine 523 : synth 0.15 sine 659 : synth 0.15 sine 784 : synth 0.5 sine 1047 fade 0 0.5 0.3 vol 0.7
fx level_fail   synth 0.25 sine 440 : synth 0.25 sine 349 : synth 0.6 sine 262 fade 0 0.6 0.4 vol 0.7
fx nitrous      synth 0.9 whitenoise band 2500 1500 fade 0.05 0.9 0.5 vol 0.6
fx engine_loop  synth 1.0 sawtooth 60 sawtooth 90 lowpass 400 vol 0.4

# The car's own sounds. The loops hold whole cycles of every tone, so they
# repeat without a click; the engine note is pitched by the game from the revs.
fx tyre_squeal  synth 1.0 sine 1900 sine 2150 tremolo 11 40 highpass 1200 vol 0.35
fx wind_loop    synth 2.0 pinknoise band 500 400 tremolo 0.5 30 vol 0.5
fx nitrous_hiss synth 1.0 whitenoise band 3000 1800 vol 0.35
fx landing_thud synth 0.35 brownnoise synth 0.35 sine mix 70:40 lowpass 300 fade 0 0.35 0.3 vol 0.9

# Two short music loops: a bright one for the menus, a driving one for levels.
sox -q -n -r $rate -c 1 menu_music.ogg \
  synth 0.4 pluck C4 : synth 0.4 pluck E4 : synth 0.4 pluck G4 : synth 0.4 pluck E4 \
  : synth 0.4 pluck A3 : synth 0.4 pluck C4 : synth 0.4 pluck E4 : synth 0.4 pluck C4 \
  vol 0.5 repeat 3
sox -q -n -r $rate -c 1 game_music.ogg \
  synth 0.25 square A2 : synth 0.25 square A2 : synth 0.25 square C3 : synth 0.25 square A2 \
  : synth 0.25 square D3 : synth 0.25 square C3 : synth 0.25 square G2 : synth 0.25 square A2 \
  lowpass 1200 vol 0.35 repeat 5

# Voices.
say() {
  espeak-ng -v en-us -s 150 -p 55 -w /tmp/skyramps-voice.wav "$2"
  sox -q /tmp/skyramps-voice.wav -r $rate -c 1 "$1.ogg" vol 0.9
}
say vo_good_job "Good job"
say vo_try_again "Try again"
say vo_three "Three"
say vo_two "Two"
say vo_one "One"
say vo_go "Go"
say vo_are_you_ready "Are you ready"
say vo_daily_reward "Daily reward"
rm -f /tmp/skyramps-voice.wav
