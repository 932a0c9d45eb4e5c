#!/usr/bin/env bash
# Makes the six built-in motion-background loops into the given folder:
# slow gradients and soft noise in each theme's backdrop colours, 8 s long and
# seamless (every movement has a period of 8 s), H.264 yuv420p 1920 x 1080.
# The pattern is drawn small and scaled up, which keeps the build quick.
set -euo pipefail
out="${1:?usage: make-motion-loops.sh <folder>}"
mkdir -p "$out"

# name  backdrop colour (r g b)
loops=(
  "stillhet 233 227 224"
  "arena 7 8 12"
  "kontrast 0 0 0"
  "fjord 23 58 67"
  "bjork 243 241 236"
  "advent 36 19 41"
)

for entry in "${loops[@]}"; do
  read -r name r g b <<< "$entry"
  # Full-range luma and chroma of the colour (BT.601).
  y=$(( (299 * r + 587 * g + 114 * b) / 1000 ))
  cb=$(( 128 + (-169 * r - 331 * g + 500 * b) / 1000 ))
  cr=$(( 128 + (500 * r - 419 * g - 81 * b) / 1000 ))
  # Dark colours brighten a little, light ones darken, so the movement shows.
  if (( y < 128 )); then swing=14; else swing=-14; fi
  lum="clip(${y}+${swing}*(0.5+0.3*sin(2*PI*(X/160+T/8))+0.2*sin(2*PI*(Y/45-T/8)+X/30)),0,255)"
  blue="clip(${cb}+3*sin(2*PI*T/8+X/50),0,255)"
  red="clip(${cr}+3*cos(2*PI*T/8+Y/30),0,255)"
  part="$out/kelvra-$name.mp4.part"
  ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "nullsrc=s=160x90:r=12:d=8,format=yuv444p,geq=lum='$lum':cb='$blue':cr='$red'" \
    -vf "scale=1920:1080:flags=bicubic,format=yuv420p" \
    -c:v libx264 -preset superfast -crf 30 -g 96 -movflags +faststart -f mp4 "$part"
  mv "$part" "$out/kelvra-$name.mp4"
done
