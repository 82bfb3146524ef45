#!/usr/bin/env bash
# Starts the real rfconsole under a virtual X display in a fresh temporary home, once per
# colour theme, and saves screenshots of the start page, the spectrum page (on the built-in
# simulator) and the settings page for review.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
#
# BUILD_DIR defaults to build (as run.sh builds it), OUTPUT_DIR to screenshots/.
# The inner part (--inside) runs under xvfb-run; it drives the window with xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/screenshots}"
screen="1600x900"

if [ "${3:-}" != "--inside" ]; then
  source "$root/scripts/deps.sh"
  RFC_PACKAGES+=(xdotool)
  rfc_install_dependencies
  program="$build/bin/rfconsole"
  [ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
  mkdir -p "$out"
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
app_language=en
color_theme=$theme_value
full_screen_on_start=true
CONF

shot() { import -window root "$out/$1-$THEME.png"; echo "saved $out/$1-$THEME.png"; }

# Finds the green Preset button in the top line: prints "x y" of its left middle.
preset_left_middle() {
  local geometry
  import -window root "$home/top.png"
  geometry="$(convert "$home/top.png" -crop "${screen%x*}x90+0+0" +repage -fill black -fuzz 8% +opaque '#137313' \
    -trim -format '%w %h %X %Y' info: 2>/dev/null)"
  read -r w h x y <<< "$geometry"
  echo "$((x)) $((y + h / 2))"
}

cd "$build/bin"
./rfconsole > "$home/rfconsole.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

xdotool search --sync --onlyvisible --name "Spectrum Analyzer" > /dev/null
sleep 2
shot start-page

# "Done" sits in the middle of the start page.
xdotool mousemove "$((${screen%x*} / 2))" "$((${screen#*x} / 2))" click 1
sleep 6
shot spectrum-page

# The other-pages button is just left of Preset; the settings page is the third entry
# of its list (start page, calibration, settings).
read -r px py < <(preset_left_middle)
xdotool mousemove "$((px - 18))" "$py" click 1
sleep 1
shot other-pages-list
xdotool mousemove "$((px - 18 + 60))" "$((py + 14 + 50))" click 1
sleep 2
shot settings-page
