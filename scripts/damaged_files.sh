#!/usr/bin/env bash
# Starts the real rfconsole under a virtual X display once per kind of damage to the files
# it keeps (scheme configuration, plot colours, options, calibration catalogue and table),
# each in a fresh temporary home, and checks what an operator relies on: the window shows
# within 20 s, "Done" reaches the measurement, closing ends within 20 s, the peak memory
# stays under 1 GB, the damaged bytes are kept (in place or as "<file>.damaged"), FIFOs and
# device nodes stay what they were, and the operator is told. Then it kills the program
# with SIGKILL at random moments while it closes and checks that every kept file parses and
# that the next start removes the temporary files of a save cut short.
#
#   scripts/damaged_files.sh [BUILD_DIR] [KILL_ROUNDS]
#   DAMAGE_CASES="config-fifo options-cut" scripts/damaged_files.sh ...   # only these cases
#
# BUILD_DIR defaults to build-test (as test.sh builds it), KILL_ROUNDS to 10. Device nodes are
# made only inside the temporary home (a zero device of its own, which needs root; the
# device cases are skipped otherwise). Ends with status 1 when any check failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
rounds="${2:-10}"

if [ "${3:-}" != "--inside" ]; then
  source "$root/scripts/deps.sh"
  rfc_install_dependencies
  [ -x "$build/bin/rfconsole" ] || { echo "no program at $build/bin/rfconsole: build first" >&2; exit 1; }
  build="$(cd "$build" && pwd)"
  exec xvfb-run -a -s "-screen 0 1600x900x24" "$0" "$build" "$rounds" --inside
fi

# ---- inside the virtual display -------------------------------------------------------
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
unset XDG_RUNTIME_DIR
app=".local/share/Vestrel/Spectrum analyzer"
options=".config/Vestrel/Spectrum analyzer.conf"
config="$app/VSA3 config.json"
plot="$app/config/plot_settings.json"
catalogue="$app/calibrations/calibrations.txt"
table="$app/calibrations/1700000000"
failures=0

# Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW).
cat > "$work/xclose.py" <<'PY'
import ctypes, sys
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x.XFlush(display)
PY

# Every kept file parses; the calibration files are as written before the run.
cat > "$work/parses.py" <<'PY'
import configparser, glob, json, os, sys
home = sys.argv[1]; app = home + "/.local/share/Vestrel/Spectrum analyzer"; bad = []
for name in glob.glob(app + "/*.json") + [app + "/config/plot_settings.json"]:
    try:
        json.load(open(name))
    except Exception as error:
        bad.append(f"{os.path.basename(name)}: {error}")
try:
    text = open(home + "/.config/Vestrel/Spectrum analyzer.conf").read()
    if not text.endswith("\n"):
        raise ValueError("last line cut")
    parser = configparser.RawConfigParser(strict=False)
    parser.read_string(text)
    if "app_language" not in parser["General"]:
        raise ValueError("keys missing")
except Exception as error:
    bad.append(f"options: {error}")
if open(app + "/calibrations/calibrations.txt").read() != "OSC: simulator\n1700000000\n":
    bad.append("catalogue changed")
print("; ".join(bad) if bad else "ok")
PY

use_home() {
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" XDG_CACHE_HOME="$1/.cache"
  cd "$HOME"
}
# Starts the program; window is empty when none showed within 20 s.
start() {
  (cd "$build/bin" && exec ./rfconsole > "$HOME/terminal.log" 2>&1) &
  pid=$!
  local t0
  t0=$(date +%s%N)
  window="$(timeout 20 xdotool search --sync --onlyvisible --classname rfconsole 2>/dev/null | head -1 || true)"
  shown_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
}
# Presses the green "Done" of the start page.
press_done() {
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 900
  sleep 1
  import -window root "$HOME/screen.png"
  local w h x y
  read -r w h x y < <(convert "$HOME/screen.png" -crop 1600x900+0+0 -fill black -fuzz 8% +opaque '#137313' \
    -trim -format '%w %h %X %Y\n' info: 2>/dev/null) || return 0
  xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
}
# Closes the window; closed_ms is "hang" when the program still ran after 20 s.
close_window() {
  python3 "$work/xclose.py" "$window"
  local t0 i
  t0=$(date +%s%N)
  for i in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    closed_ms=hang
    kill -9 "$pid"
  else
    closed_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  fi
  wait "$pid" 2>/dev/null || true
}
fresh_home() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -a "$work/base/." "$1/"
  rm -rf "$1/screen.png" "$1/terminal.log" "$1/$app/logs"
  use_home "$1"
}
checksum() { sha256sum "$1" | cut -c1-16; }
# What is at a path: kind (an empty regular file counts as a regular file) and device numbers.
node() {
  local kind
  kind="$(stat -c '%F %t,%T' "$1" 2>/dev/null || echo missing)"
  echo "${kind/regular empty file/regular file}"
}
with_catalogue() { mkdir -p "$app/calibrations"; printf 'OSC: simulator\n1700000000\n' > "$catalogue"; }
with_table() { printf 'OSC: simulator\nF\tA\n10\t1.5\n100\t2\n%s' "$1" > "$table"; }
zero_device() { mknod "$HOME/zero" c 1 5 2>/dev/null; }
edit_config() { python3 -c "import json, sys
path = sys.argv[1]; data = json.load(open(path)); config = data['VSA3 config']
$1
json.dump(data, open(path, 'w'), indent=4)" "$config"; }
without_scheme="[config.pop(key) for key in list(config) if key.startswith('InstrumentScheme')]"

# Damages the kept file of a case; answers 1 when the case cannot be made here.
damage() {
  case "$1" in
    config-empty) : > "$config" ;;
    config-cut) head -c 700 "$work/base/$config" > "$config" ;;
    config-not-json) echo 'not json {' > "$config" ;;
    config-array) echo '[1, 2, 3]' > "$config" ;;
    config-wrong-shape) echo '{"VSA3 config": 5}' > "$config" ;;
    config-without-scheme) edit_config "$without_scheme" ;;
    config-padded-100MB) edit_config "$without_scheme; config['padding'] = 'x' * 100_000_000" ;;
    config-bad-grid-row) edit_config "grids = config['simulatorSettings']['gridViewCollection']
grids['AdjustableGridView_IQ']['WidgetPlacementData'] = {'0': [999999, -5]}" ;;
    config-setting-list) edit_config "page = config['simulatorSettings']['page_1']
page['instrument_1']['settings']['Fcenter_0'] = [1, 2, 3]" ;;
    config-trace-list-15MB-text) edit_config "config['simulatorSettings']['traceInfoWidgetCollection'] = 'x' * 15_000_000" ;;
    config-channel-2147483647) edit_config "config['simulatorSettings']['activeChannel'] = 2147483647" ;;
    config-fifo) rm "$config"; mkfifo "$config" ;;
    config-link-to-device) zero_device || return 1; rm "$config"; ln -s "$HOME/zero" "$config" ;;
    plot-cut) head -c 300 "$work/base/$plot" > "$plot" ;;
    plot-wrong-shape) echo '{"plot": [1, 2]}' > "$plot" ;;
    plot-fifo) rm "$plot"; mkfifo "$plot" ;;
    plot-link-to-device) zero_device || return 1; rm "$plot"; ln -s "$HOME/zero" "$plot" ;;
    options-empty) : > "$options" ;;
    options-cut) head -c 40 "$work/base/$options" > "$options" ;;
    options-random) head -c 3000 /dev/urandom > "$options" ;;
    options-fifo) rm "$options"; mkfifo "$options" ;;
    options-link-to-device) zero_device || return 1; rm "$options"; ln -s "$HOME/zero" "$options" ;;
    catalogue-fifo) mkdir -p "$app/calibrations"; mkfifo "$catalogue" ;;
    catalogue-link-to-device) zero_device || return 1; mkdir -p "$app/calibrations"; ln -s "$HOME/zero" "$catalogue" ;;
    catalogue-long-line) mkdir -p "$app/calibrations"; head -c 20000 /dev/zero | tr '\0' a > "$catalogue" ;;
    table-link-to-device) zero_device || return 1; with_catalogue; ln -s "$HOME/zero" "$table" ;;
    table-fifo) with_catalogue; mkfifo "$table" ;;
    table-cut) with_catalogue; with_table $'1000\t3.' ;;
    table-bad-point) with_catalogue; with_table $'2000\t25\n' ;;
  esac
}
target_of() {
  case "$1" in
    config-*) echo "$config" ;; plot-*) echo "$plot" ;; options-*) echo "$options" ;;
    catalogue-*) echo "$catalogue" ;; table-*) echo "$table" ;;
  esac
}
# Where the bytes checksummed before the run are now: the file itself or a ".damaged" one.
kept_as() {
  local file
  for file in "$2" "$2".damaged*; do
    if [ -f "$file" ] && [ ! -L "$file" ] && [ "$(checksum "$file")" = "$1" ]; then
      echo "${file##*/}"
      return
    fi
  done
  echo LOST
}

# ---- a first start writes the files every case starts from ----------------------------
mkdir -p "$work/base"
use_home "$work/base"
start
[ -n "$window" ] || { echo "the undamaged first start showed no window" >&2; cat "$HOME/terminal.log" >&2; exit 1; }
sleep 3; press_done; sleep 8; close_window
for file in "$config" "$plot" "$options"; do
  [ -f "$file" ] || { echo "the first start wrote no $file" >&2; exit 1; }
done

printf '%-26s %8s %6s %8s %9s  %-34s %s\n' case shown done peak closed "damaged bytes" "node / notice"
for kind in ${DAMAGE_CASES:-config-empty config-cut config-not-json config-array config-wrong-shape config-without-scheme \
            config-padded-100MB config-bad-grid-row config-setting-list config-trace-list-15MB-text \
            config-channel-2147483647 config-fifo config-link-to-device plot-cut plot-wrong-shape \
            plot-fifo plot-link-to-device options-empty options-cut options-random options-fifo \
            options-link-to-device catalogue-fifo catalogue-link-to-device catalogue-long-line \
            table-link-to-device table-fifo table-cut table-bad-point}; do
  fresh_home "$work/$kind"
  if ! damage "$kind"; then
    printf '%-26s skipped: no device node can be made here\n' "$kind"
    continue
  fi
  target="$(target_of "$kind")"
  before=""
  if [ -f "$target" ] && [ ! -L "$target" ]; then before="$(checksum "$target")"; fi
  nodes_before="$(node "$HOME/zero") $(node "$target")"
  problems=()
  start
  if [ -z "$window" ]; then
    printf '%-26s FAILED: no window within 20 s\n' "$kind"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true
    failures=$((failures + 1))
    continue
  fi
  sleep 3; press_done; sleep 8
  reached=yes
  kill -0 "$pid" 2>/dev/null || reached=no
  peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  close_window
  kept=n/a
  if [ -n "$before" ]; then kept="$(kept_as "$before" "$target")"; fi
  nodes_after="$(node "$HOME/zero") $(node "$target")"
  told=$(grep -c -E "could not be read|is damaged|out of bounds|cannot be used|not saved" "$app/logs/rfconsole.log" \
    2>/dev/null || true)
  [ "$reached" = yes ] || problems+=("ended by itself")
  [ "${peak:-0}" -lt 1048576 ] || problems+=("peak memory ${peak} kB")
  [ "$closed_ms" != hang ] || problems+=("closing hung")
  [ "$kept" != LOST ] || problems+=("damaged bytes lost")
  [ "$nodes_before" = "$nodes_after" ] || problems+=("changed: $nodes_before -> $nodes_after")
  if [ "$kind" = config-without-scheme ]; then
    [ "$kept" = "${config##*/}" ] || problems+=("file without scheme not kept in place")
  elif [ "${told:-0}" -eq 0 ]; then
    problems+=("operator not told")
  fi
  verdict="${nodes_after} / told ${told:-0}"
  if [ ${#problems[@]} -gt 0 ]; then
    verdict="FAILED: $(IFS=';'; echo "${problems[*]}")"
    failures=$((failures + 1))
  fi
  printf '%-26s %6sms %6s %6sMB %7sms  %-34s %s\n' "$kind" "$shown_ms" "$reached" "$(( ${peak:-0} / 1024 ))" \
    "$closed_ms" "$kept" "$verdict"
done

# ---- SIGKILL while closing --------------------------------------------------------------
# The temporary files the program's saves mark as theirs, in every folder it saves into.
own_temporaries() {
  find "$HOME/.config/Vestrel" "$HOME/$app" -maxdepth 2 \( -name '*.rfconsole-saving-*' \
    -o -name '.calibration.measurecore-saving-*' \) 2>/dev/null
}
cut=0
stayed=0
for round in $(seq 1 "$rounds"); do
  fresh_home "$work/kill-$round"
  with_catalogue
  with_table ""
  start
  [ -n "$window" ] || { echo "kill round $round: no window"; kill -9 "$pid"; cut=$((cut + 1)); continue; }
  sleep 3; press_done; sleep 6
  delay=$(( (RANDOM % 30) * 10 ))
  python3 "$work/xclose.py" "$window"
  sleep "$(printf '0.%03d' "$delay")"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  verdict="$(python3 "$work/parses.py" "$HOME")"
  [ "$verdict" = ok ] || cut=$((cut + 1))
  # A save cut short leaves its temporary file: the next start removes it (once it is older
  # than the clean-up's settling time, which the clock of a later start would give it).
  left=$(own_temporaries | wc -l)
  if [ "$left" -gt 0 ]; then
    own_temporaries | while IFS= read -r file; do touch -d '1 minute ago' "$file"; done
    start
    if [ -n "$window" ]; then sleep 3; close_window; else kill -9 "$pid"; wait "$pid" 2>/dev/null || true; fi
    still=$(own_temporaries | wc -l)
    verdict="$verdict; $left temporary file(s) of the cut save, $still left after the next start"
    [ "$still" -eq 0 ] || stayed=$((stayed + 1))
  fi
  echo "kill round $round, ${delay} ms after the close request: $verdict"
done
[ "$stayed" -eq 0 ] || failures=$((failures + 1))
[ "$cut" -eq 0 ] || failures=$((failures + 1))
echo "damage cases failed: $failures (kill rounds with a file that does not parse: $cut of $rounds;" \
  "with a temporary file left after the next start: $stayed)"
[ "$failures" -eq 0 ]
