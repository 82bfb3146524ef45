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
  build="$(cd "$build" && pwd)"
  out="$(cd "$out" && pwd)"
  for theme in light; do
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
app_language=ru
color_theme=$theme_value
full_screen_on_start=true
CONF

shot() { import -window root "$out/ru-$1-$THEME.png"; echo saved; }

# Box "w h x y" of the green action button (#137313) inside a region "WxH+X+Y" of the
# screen: "Done" on the start page, Preset in the top line.
green_box() {
  import -window root "$home/screen.png"
  convert "$home/screen.png" -crop "$1" -fill black -fuzz 8% +opaque '#137313' \
    -trim -format '%w %h %X %Y\n' info: 2>/dev/null
}

cd "$build/bin"
./rfconsole > "$home/rfconsole.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

window="$(xdotool search --sync --onlyvisible --name "Spectrum Analyzer" | head -1)"
# No window manager here to make the window full screen: size it to the screen.
xdotool windowmove "$window" 0 0 windowsize "$window" "${screen%x*}" "${screen#*x}"
sleep 2
shot start-page

read -r w h x y < <(green_box "$screen+0+0")
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
sleep 6
shot spectrum-page

# The other-pages button sits just left of Preset; the settings page is the third entry
# of its list (start page, calibration, settings).
read -r w h x y < <(green_box "${screen%x*}x90+0+0")
button_x=$((x - 18))
xdotool mousemove "$button_x" "$((y + h / 2))" click 1
sleep 1
shot other-pages-list
# The list hangs from the button's lower edge, level with Preset's.
xdotool mousemove "$((button_x + 60))" "$((y + h + 68))" click 1
sleep 2
shot settings-page
