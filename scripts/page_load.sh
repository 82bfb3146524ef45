#!/usr/bin/env bash
# What each page costs where the program runs: starts the real rfconsole under a virtual X
# display (1280 x 800) in a fresh temporary home, opens every page on the built-in simulator
# and prints, per page, its busiest thread (name from /proc/PID/task/*/comm) with that
# thread's share of one core over a fixed window (utime + stime from /proc/PID/task/*/stat),
# the data processing's share (its "data processing" threads and the "fft helper" threads that
# make the plans of its transforms and run the parallel parts of its long ones), the measuring
# work's share (the data processing with the "acquisition" threads and the "actor timer"), the GUI
# thread's share (the main thread, whose id is the process's), the whole process's
# share, the peak memory so far (VmHWM) and the machine's load average
# at the end of the window (the figures are only comparable at a similar load).
#
#   scripts/page_load.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-test (as test.sh builds it).
# PAGE_WINDOW: seconds measured per page (default 15).
# PAGE_SETTLE: seconds a page runs before its window opens (default 5).
# PAGE_SHOTS: a folder where a screenshot of each page is saved, to check what was measured.
# PAGE_RBW: resolution bandwidths (Hz, with k or M: "61k 30.5k 15.3k 7.63k 1k 100") for a
# record-size sweep: after the walk at the pages' own settings the program is started again
# once per value, with every page's "RBW" set to it (and its record time and the ends of its
# time windows left to follow) in
# the configuration that the walk before saved, and the walk repeated. Each line names the RBW and the record size (samples) that
# the page's data processor took last ("FFT size" of its log).
# The pages are those of the top line (spectrum, phase noise, modulation, IQ, network
# analyser) with their default graphs, then the calibration and settings pages of the
# other-pages list. The inner part (--inside) runs under xvfb-run and drives the window
# with xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
screen=1280x800

if [ "${2:-}" != "--inside" ]; then
  source "$root/scripts/deps.sh"
  rfc_install_dependencies
  program="$build/bin/rfconsole"
  [ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
  build="$(cd "$build" && pwd)"
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$build" --inside
fi

# ---- inside the virtual display -------------------------------------------------------
window_s="${PAGE_WINDOW:-15}"
settle_s="${PAGE_SETTLE:-5}"
home="$(mktemp -d)"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
unset XDG_RUNTIME_DIR
mkdir -p "$XDG_CONFIG_HOME/Vestrel"
cat > "$XDG_CONFIG_HOME/Vestrel/Spectrum analyzer.conf" <<CONF
[General]
app_language=en
color_theme=1
full_screen_on_start=true
CONF

data="$XDG_DATA_HOME/Vestrel/Spectrum analyzer"
pid=""
stop_program() {
  [ -n "$pid" ] || return 0
  # SIGTERM closes the window as an operator would: the configuration is saved.
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
cleanup() { stop_program; rm -rf "$home"; }
trap cleanup EXIT

start_program() {
  (cd "$build/bin" && exec ./rfconsole > "$home/rfconsole.log" 2>&1) &
  pid=$!
}

# One line per thread: id, CPU ticks so far (utime + stime), name. The name in stat may
# hold spaces and parentheses, so the fields are counted from the last ')'.
thread_ticks() {
  local task stat fields
  for task in /proc/"$pid"/task/*; do
    stat="$(cat "$task/stat" 2>/dev/null)" || continue
    read -r -a fields <<< "${stat##*) }"
    printf '%s %s %s\n' "${task##*/}" "$((fields[11] + fields[12]))" "$(tr ' ' '_' < "$task/comm" 2>/dev/null || echo '?')"
  done
}

status_kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$pid/status"; }

printf '%-18s %7s %9s %-18s %8s %11s %10s %6s %9s %10s  %s\n' page rbw record busiest-thread "share%" "processing%" \
  "measuring%" "gui%" "process%" "VmHWM-MiB" "load-1/5/15"
rbw_label=default

# The record size the data processor took last, from its log.
record_size() {
  grep -a 'FFT size' "$data/logs/DP.log" 2>/dev/null | tail -n 1 | awk '{ print $NF }' || true
}

# Lets the page run, then measures one window of it.
measure() {
  local page="$1" before after start end
  sleep "$settle_s"
  kill -0 "$pid" 2>/dev/null || { echo "rfconsole ended; its output:" >&2; cat "$home/rfconsole.log" >&2; exit 1; }
  before="$(thread_ticks)"
  start="$(date +%s.%N)"
  sleep "$window_s"
  after="$(thread_ticks)"
  end="$(date +%s.%N)"
  [ -z "${PAGE_SHOTS:-}" ] || import -window root "$PAGE_SHOTS/$page.png"
  awk -v page="$page" -v rbw="$rbw_label" -v record="$(record_size)" -v gui="$pid" -v hz="$(getconf CLK_TCK)" -v seconds="$(echo "$end - $start" | bc)" \
      -v hwm="$(status_kib VmHWM)" -v load="$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' /)" '
    FNR == NR { was[$1] = $2; next }
    {
      used = $2 - ($1 in was ? was[$1] : 0)
      total += used
      if ($1 == gui) main = used
      if ($3 == "data_processing" || $3 == "fft_helper") processing += used
      if ($3 == "data_processing" || $3 == "fft_helper" || $3 == "acquisition" || $3 == "actor_timer") measuring += used
      if (used > most) { most = used; name = $3 }
    }
    END {
      if (name == "") name = "-"
      if (record == "") record = "-"
      printf "%-18s %7s %9s %-18s %8.1f %11.1f %10.1f %6.1f %9.1f %10.1f  %s\n", page, rbw, record, name,
             100 * most / hz / seconds, 100 * processing / hz / seconds, 100 * measuring / hz / seconds,
             100 * main / hz / seconds,
             100 * total / hz / seconds, hwm / 1024, load
    }' <(echo "$before") <(echo "$after")
}

click() { xdotool mousemove "$1" "$2" click 1; }

# Box "w h x y" of the green action button (#137313) inside a region "WxH+X+Y" of the
# screen: "Done" on the start page, Preset in the top line.
green_box() {
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "$1" -fill black -fuzz 8% +opaque '#137313' \
    -trim -format '%w %h %X %Y\n' info: 2>/dev/null
}

# The left edges of the five page buttons of the top line, in order: each starts with the
# page icon (#3daee9); the add-graph button before them has an icon of the same colour where
# the page can take graphs. The buttons' widths change with the current page, whose title
# stays whole, so they are found anew before each click.
page_buttons() {
  # The pointer leaves the top line: a button under it is drawn hovered.
  xdotool mousemove "$((${screen%x*} / 2))" "$((${screen#*x} / 2))"
  sleep 0.3
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "${2}x${3}+0+${1}" +repage -fill black -fuzz 15% +opaque '#3daee9' \
    -colorspace gray -scale "${2}x1!" -threshold 3% txt:- |
    awk -F'[,:]' '/#FFFFFF|white/ { if (seen == 0 || $1 > last + 20) print $1; seen = 1; last = $1 }' | tail -n 5
}

# Starts the program, opens every page in turn and measures it, and closes the program.
walk() {
  start_program
  window="$(timeout 60 xdotool search --sync --onlyvisible --classname rfconsole | head -1)"
  [ -n "$window" ] || { echo "rfconsole showed no window; its output:" >&2; cat "$home/rfconsole.log" >&2; exit 1; }
  xdotool windowmove "$window" 0 0 windowsize "$window" "${screen%x*}" "${screen#*x}"
  sleep 2
  read -r w h x y < <(green_box "$screen+0+0")
  click "$((x + w / 2))" "$((y + h / 2))"
  measure spectrum

  read -r w h x y < <(green_box "${screen%x*}x90+0+0")
  top=$((y + h / 2))
  index=1
  for name in phase-noise modulation iq network-analyser; do
    left="$(page_buttons "$((top - 5))" "$((x))" 10 | sed -n "$((index + 1))p")"
    [ -n "$left" ] || { echo "no page button $index in the top line" >&2; exit 1; }
    click "$((left + 30))" "$top"
    measure "$name"
    index=$((index + 1))
  done

  # The other-pages list hangs from its button, just left of Preset (which moves with the
  # top line of each page); calibration and settings are its second and third entries
  # ("Calibration panel" takes two lines).
  for page in "calibration 54" "settings 86"; do
    read -r name below <<< "$page"
    read -r w h x y < <(green_box "${screen%x*}x90+0+0")
    click "$((x - 30))" "$((y + h / 2))"
    sleep 1
    click "$((x + 30))" "$((y + h + below))"
    measure "$name"
  done
  stop_program
}

walk
for rbw in ${PAGE_RBW:-}; do
  config="$data/VSA3 config.json"
  [ -f "$config" ] || { echo "no saved configuration to set the RBW in" >&2; exit 1; }
  rbw_hz="$(awk -v v="$rbw" 'BEGIN { m = 1; if (v ~ /[kK]$/) m = 1e3; if (v ~ /M$/) m = 1e6; printf "%.10g", v * m }')"
  # The record time ("T") follows the RBW when the configuration does not give it, and so do
  # the ends of the time windows (waveforms, I/Q, oscillogram), as they do when an operator
  # types the RBW: a stored end of the walk before would keep a window inside the
  # demodulation filter's settling of a longer record, and its graph empty.
  sed -i -E -e "s/(\"RBW_[0-9]+\": \"d: )[^\"]*/\\1$rbw_hz/" \
    -e '/"(T|AM_t1|FM_t1|PM_t1|IQ_t1|display_T1)_[0-9]+": /d' "$config"
  rm -f "$data/logs/DP.log"
  rbw_label="$rbw"
  walk
done
