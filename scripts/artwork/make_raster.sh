#!/usr/bin/env bash
# Produces the PNG, ICO and GIF artwork of the resource tree from its SVG sources in
# panel/resources/artwork/raster/. SVG is rendered by Qt's own renderer (svgrender.cpp,
# built here); ImageMagick only packs the rendered PNGs into the icon and the animation.
# Run it after changing a source picture and commit the results.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
src="$root/panel/resources/artwork/raster"
images="$root/panel/resources/images"
icons="$root/panel/resources/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2046
g++ -std=c++17 -O1 -fPIC "$here/svgrender.cpp" -o "$work/svgrender" \
  $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
render() { QT_QPA_PLATFORM=offscreen "$work/svgrender" "$@"; }

# Calibration page pictures.
for name in calibrate-icon calibr_status_clean calibr_status_alert calibr_status_error; do
  render 32 "$src/$name.svg" "$images/$name.png"
done

# Program icon: several sizes in one ICO file.
for size in 16 32 48 64; do
  render "$size" "$src/measurecore.svg" "$work/measurecore-$size.png"
done
convert "$work"/measurecore-{16,32,48,64}.png "$icons/measurecore.ico"

# Busy indicator: the arc turned in 12 steps, 80 ms a frame, looping.
frames=()
for step in $(seq 0 11); do
  angle=$((step * 30))
  sed "s/@ANGLE@/$angle/" "$src/busy-indicator.svg" > "$work/busy-$step.svg"
  render 32 "$work/busy-$step.svg" "$work/busy-$(printf %02d "$step").png"
  frames+=("$work/busy-$(printf %02d "$step").png")
done
convert -delay 8 -loop 0 -dispose Background "${frames[@]}" "$icons/busy-indicator.gif"
echo "artwork written to $images and $icons"
