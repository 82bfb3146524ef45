#!/usr/bin/env bash
# Starts the real rfconsole under a virtual X display in a fresh temporary home, once per
# colour theme, and saves screenshots of the start page, the spectrum and network-analyser
# pages (on the built-in simulator), the settings page and the calibration page (a Preset
# refused during its run among them) for review, then of the roads that apply a configuration
# again (a round trip through the start page, a new configuration) and of the modulation page
# with four graphs, then with a record whose start, where the demodulation filter settles,
# holds the graphs' windows.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
#
# BUILD_DIR defaults to build-test (as test.sh builds it), OUTPUT_DIR to screenshots/.
# SHOT_LANGUAGE=ru takes them in Russian (file names end in -ru).
# SHOT_SCREEN=WxH sets the virtual display's size (default 1600x900).
# SHOT_POWER_UNIT=V (or W, dBm) shows the levels in that amplitude unit (file names end in it).
# SHOT_FIRST_START=1 shows a first start as it is: no full-screen option, the window at the
# size and place the program chooses; it takes the start page and the spectrum page only
# (file names end in the display size).
# SHOT_SAVED_CONFIGURATIONS=N seeds N empty saved configurations ("Saved 00001" on) and takes
# the start page only: as it comes up, and with its list scrolled on, a row under the pointer.
# The inner part (--inside) runs under xvfb-run; it drives the window with xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
out="${2:-$root/screenshots}"
screen="${SHOT_SCREEN:-1600x900}"
first_start="${SHOT_FIRST_START:-0}"
saved_configurations="${SHOT_SAVED_CONFIGURATIONS:-0}"

if [ "${3:-}" != "--inside" ]; then
  source "$root/scripts/deps.sh"
  RFC_PACKAGES+=(xdotool)
  rfc_install_dependencies
  program="$build/bin/rfconsole"
  [ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
  mkdir -p "$out"
  build="$(cd "$build" && pwd)"
  out="$(cd "$out" && pwd)"
  for theme in light dark; do
    THEME="$theme" xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$build" "$out" --inside
  done
  echo "screenshots in $out"
  exit 0
fi

# ---- inside the virtual display -------------------------------------------------------
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
unset XDG_RUNTIME_DIR
mkdir -p "$XDG_CONFIG_HOME/Vestrel"
theme_value=0
[ "$THEME" = light ] && theme_value=1
cat > "$XDG_CONFIG_HOME/Vestrel/Spectrum analyzer.conf" <<CONF
[General]
app_language=${SHOT_LANGUAGE:-en}
color_theme=$theme_value
power_unit=${SHOT_POWER_UNIT:-dBm}
full_screen_on_start=$([ "$first_start" = 1 ] && echo false || echo true)
CONF
if [ "$saved_configurations" -gt 0 ]; then
  data="$XDG_DATA_HOME/Vestrel/Spectrum analyzer"
  mkdir -p "$data"
  for i in $(seq -f %05g 1 "$saved_configurations"); do
    printf '{"Saved %s":{"isConfigNameNotAutoChangeable":true}}' "$i" > "$data/Saved $i.json"
  done
fi

shot() {
  local size=""
  [ "$first_start" = 1 ] && size="-$screen"
  local file="$out/$1-$THEME${SHOT_LANGUAGE:+-$SHOT_LANGUAGE}${SHOT_POWER_UNIT:+-$SHOT_POWER_UNIT}$size.png"
  import -window root "$file"
  echo "saved $file"
}

# Box "w h x y" of the green action button (#137313) inside a region "WxH+X+Y" of the
# screen: "Done" on the start page, Preset in the top line.
green_box() {
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "$1" -fill black -fuzz 8% +opaque '#137313' \
    -trim -format '%w %h %X %Y\n' info: 2>/dev/null
}

# On the start page, the top of "Create new configuration": the first control of the left
# column under the title, where the column's colour first changes.
new_configuration_top() {
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "1x$((${screen#*x} - 60))+30+60" +repage txt:- |
    awk '{ split($1, at, /[,:]/) } NR == 2 { background = $3 }
         NR > 2 && $3 != background && !found { print at[2] + 60; found = 1 }'
}

cd "$build/bin"
./rfconsole > "$home/rfconsole.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

# Found by its program name: the title depends on the language.
window="$(timeout 60 xdotool search --sync --onlyvisible --classname rfconsole | head -1)"
[ -n "$window" ] || { echo "rfconsole showed no window; its output:" >&2; cat "$home/rfconsole.log" >&2; exit 1; }
if [ "$first_start" = 1 ]; then
  sleep 3
  shot first-start
  read -r w h x y < <(green_box "$screen+0+0")
  xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
  sleep 6
  shot first-start-spectrum
  exit 0
fi
# No window manager here to make the window full screen: size it to the screen.
xdotool windowmove "$window" 0 0 windowsize "$window" "${screen%x*}" "${screen#*x}"
# Thousands of saved configurations take a few seconds to read.
sleep $((saved_configurations > 0 ? 10 : 2))
shot start-page
if [ "$saved_configurations" -gt 0 ]; then
  # The list stands under "Create new configuration", the name field and its title; the
  # wheel moves it three rows a step.
  list_top=$(($(new_configuration_top) + 130))
  xdotool mousemove 60 "$((list_top + 40))"
  for _ in $(seq 40); do
    xdotool click 5
  done
  sleep 1
  shot start-page-list-scrolled
  exit 0
fi

read -r w h x y < <(green_box "$screen+0+0")
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
sleep 6
shot spectrum-page

# Four markers with their table at a 100 kHz span, where the tone's side bands stand apart:
# the span field of the side bar (161 px from the screen's right edge), then "add new
# marker", the seventh button of the tool bar left of the plot.
xdotool mousemove "$((${screen%x*} - 161))" 278 click 1
sleep 0.5
xdotool key ctrl+a type --delay 50 "100 kHz"
xdotool key Return
sleep 4
for _ in 1 2 3 4; do
  xdotool mousemove 22 280 click 1
  sleep 0.5
done
sleep 2
shot spectrum-markers

# The network analyser's page: the last of the page buttons left of Preset, found by its
# icon (the page icons' blue, #3DAEE9) on the top line's middle row.
read -r w h x y < <(green_box "${screen%x*}x90+0+0")
import -window root "$home/screen.png"
page_icon_x="$(convert "$home/screen.png" -crop "$((x))x1+0+$((y + h / 2))" +repage txt:- |
  grep -i '#3DAEE9' | tail -1 | cut -d, -f1)"
xdotool mousemove "$((page_icon_x + 40))" "$((y + h / 2))" click 1
sleep 6
shot network-analyser

# The other-pages button sits just left of Preset; the settings page is the third entry
# of its list (start page, calibration, settings).
read -r w h x y < <(green_box "${screen%x*}x90+0+0")
button_x=$((x - 18))
xdotool mousemove "$button_x" "$((y + h / 2))" click 1
sleep 1
shot other-pages-list
# The list hangs from the button's lower edge, level with Preset's; "Calibration panel"
# takes two lines, so "Settings" is the row below them.
xdotool mousemove "$((button_x + 60))" "$((y + h + 86))" click 1
sleep 2
shot settings-page

# The calibration page, second entry of the same list: choose the demo generator, run an
# amplitude calibration of channel 1, then apply it.
read -r w h x y < <(green_box "${screen%x*}x90+0+0")
button_x=$((x - 18))
xdotool mousemove "$button_x" "$((y + h / 2))" click 1
sleep 1
xdotool mousemove "$((button_x + 60))" "$((y + h + 40))" click 1
sleep 2
shot calibration-page
# The settings side bar hangs from the top right corner, its rows at fixed heights: its
# controls are placed from the screen's right edge. It widens once Settings is open.
right="${screen%x*}"
side_bar_click() {
  xdotool mousemove "$((right - $1))" "$2" click 1
}
# Select sits at the right end of the generator row. The demo initialisation fails at
# random two times in ten: choose again until the row's icon is green.
ready_icon() {
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "340x40+$((right - 340))+201" +repage txt:- | grep -c '#27AE60' || true
}
# Box "x y w h" of the instrument selection dialog, found by its title in either language
# once it shows: where it shows depends on the screen's size. No window manager frames it.
dialog_box() {
  local dialog
  dialog="$(timeout 20 xdotool search --sync --onlyvisible \
    --name '^(Instrument selection dialog|Выбор прибора)$' | head -1)" || true
  [ -n "$dialog" ] || { echo "no instrument selection dialog showed" >&2; exit 1; }
  xdotool getwindowgeometry --shell "$dialog" |
    awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}
# "Select" opens that dialog, which searches first. No window manager gives it the
# keyboard, so its RSSMB row (the first, under the title line and the table's header) and
# its OK button (the last of the bottom row) are clicked.
for attempt in 1 2 3 4 5; do
  side_bar_click 35 221
  read -r x y w h < <(dialog_box)
  sleep 3
  [ "$attempt" = 1 ] && shot calibration-reference-choice
  xdotool mousemove "$((x + w / 2))" "$((y + 73))" click 1
  sleep 0.5
  xdotool mousemove "$((x + w - 32))" "$((y + h - 25))" click 1
  sleep 3
  [ "$(ready_icon)" -gt 0 ] && break
done
shot calibration-reference-ready
# The simulator's input reaches a little above 250 MHz: Settings folder, own values (the
# label of "Use default settings"), a range of 10 to 200 MHz in steps of 1 MHz.
side_bar_click 190 280
sleep 1
side_bar_click 237 309
sleep 1
side_bar_click 172 489
sleep 0.5
xdotool key ctrl+a type --delay 50 "200 MHz"
xdotool key Return
sleep 0.5
side_bar_click 172 579
sleep 0.5
xdotool key ctrl+a type --delay 50 "1 MHz"
xdotool key Return
sleep 1
shot calibration-own-settings
# Start; the run takes about a quarter of a minute on the simulator.
side_bar_click 129 20
sleep 5
shot calibration-running
# Preset during the run is refused, and the status line says why; the run goes on.
read -r w h x y < <(green_box "${screen%x*}x90+0+0")
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
sleep 1
shot calibration-preset-refused
sleep 24
shot calibration-finished
# Apply: column 2 then shows the values the engine holds.
side_bar_click 129 51
sleep 3
shot calibration-applied

# ---- roads back to the measurement pages ----------------------------------------------
# The other pages' list: $1 is the entry's height below Preset's lower edge ("Scheme
# selection" first).
open_other_page() {
  read -r w h x y < <(green_box "${screen%x*}x90+0+0")
  xdotool mousemove "$((x - 18))" "$((y + h / 2))" click 1
  sleep 1
  xdotool mousemove "$((x - 18 + 60))" "$((y + h + $1))" click 1
  sleep 2
}
# "Done", then at most half a minute until Preset shows in the top line: the configuration
# is applied and a measurement page shown.
press_done() {
  read -r w h x y < <(green_box "$screen+0+0")
  xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
  for _ in $(seq 30); do
    sleep 1
    read -r w h x y < <(green_box "${screen%x*}x90+0+0")
    [ "$x" -ge 0 ] && break
  done
  sleep 4
}
# A round trip: a new configuration, then the saved one again (the first entry of the
# saved configurations' list) and "Done".
open_other_page 15
top="$(new_configuration_top)"
xdotool mousemove 60 "$((top + 14))" click 1
sleep 2
xdotool mousemove 60 "$((top + 150))" click 1
sleep 2
press_done
shot round-trip
# A new configuration filled by a new search: "Restart instrument search" stands at the
# right end of the start page's bottom row while the empty scheme offers no "Done".
open_other_page 15
read -r w h x y < <(green_box "$screen+0+0")
bottom_row=$((y + h / 2))
top="$(new_configuration_top)"
xdotool mousemove 60 "$((top + 14))" click 1
sleep 2
xdotool mousemove "$((right - 40))" "$bottom_row" click 1
sleep 6
shot new-configuration-searched
press_done
shot new-configuration

# The modulation page, the third of the page buttons from the right (network analyser,
# IQ, modulation), found by their icons as the network analyser's above; then two graphs
# more, each the first one the list of "add graph" (the top line's first icon) offers.
icon_columns() {
  read -r w h x y < <(green_box "${screen%x*}x90+0+0")
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "$((x))x1+0+$((y + h / 2))" +repage txt:- |
    grep -i '#3DAEE9' | cut -d, -f1 |
    awk 'NR == 1 || $1 > last + 20 { if (NR > 1) print first; first = $1 } { last = $1 } END { print first }'
}
read -r w h x y < <(green_box "${screen%x*}x90+0+0")
icon_row=$((y + h / 2))
list_row=$((y + h + 22))
xdotool mousemove "$(($(icon_columns | tail -3 | sed -n 1p) + 40))" "$icon_row" click 1
sleep 6
for _ in 1 2; do
  add_graph_x="$(icon_columns | sed -n 1p)"
  xdotool mousemove "$((add_graph_x + 6))" "$icon_row" click 1
  sleep 1
  xdotool mousemove "$((add_graph_x + 50))" "$list_row" click 1
  sleep 3
done
sleep 3
shot modulation-four-graphs

# Then the AM graph's window ended at 300 us (its T1 box, at the bottom right of the top left
# graph: the side bar takes 322 pixels of the width, the top line some 37 of the height), and
# the resolution typed down to 100 Hz in the side bar's "Resolution" folder (a click on its
# header opens it and folds the "Modulation" folder; the side bar's rows lie at the same
# heights on every screen size): the record grows to 60 ms, and the AM window lies within the
# 1.678 ms in which the demodulation filter settles at its start (the FM and PM windows,
# which spanned the whole record, follow it).
width="${screen%x*}"
height="${screen#*x}"
xdotool mousemove "$(((width - 322) / 2 - 65))" "$((height / 2 - 24))" click 1
xdotool key ctrl+a
xdotool type "300 us"
xdotool key Return
sleep 3
side_x=$((width - 150))
xdotool mousemove "$side_x" 412 click 1
sleep 2
xdotool mousemove "$side_x" 257 click 1
xdotool key ctrl+a
xdotool type "100 Hz"
xdotool key Return
sleep 12
shot modulation-settling-window
