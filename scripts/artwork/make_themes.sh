#!/usr/bin/env bash
# Writes the two built-in style sheets from one template, so that both themes always
# carry the same rules and differ only in their colours and icon folder.
# Run it after changing panel/resources/artwork/theme.template and commit the results; edit
# the template, never the written files (the test StyleSheetsComeFromTheirTemplate checks).
#
#   scripts/artwork/make_themes.sh [OUTPUT_DIR]   (default panel/resources/stylesheets)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
template="$root/panel/resources/artwork/theme.template"
out="${1:-$root/panel/resources/stylesheets}"
mkdir -p "$out"

# write_theme FILE NAME=VALUE...
write_theme() {
  local file="$1"; shift
  local script=()
  local pair
  for pair in "$@"; do
    script+=(-e "s|@${pair%%=*}@|${pair#*=}|g")
  done
  sed "${script[@]}" "$template" > "$file.tmp"
  if grep -q '@[A-Z_]*@' "$file.tmp"; then
    echo "unfilled placeholder in $file: $(grep -o '@[A-Z_]*@' "$file.tmp" | sort -u | tr '\n' ' ')" >&2
    rm -f "$file.tmp"
    exit 1
  fi
  mv "$file.tmp" "$file"
}

# The arrow colour rule exists only in the dark theme.
dark_arrows='\
/* Arrow buttons: the arrow drawn in the border colour on the dark background. */\
QToolButton[arrowType="1"], QToolButton[arrowType="2"], QToolButton[arrowType="3"], QToolButton[arrowType="4"],\
QToolButton[arrowType="UpArrow"], QToolButton[arrowType="DownArrow"], QToolButton[arrowType="LeftArrow"], QToolButton[arrowType="RightArrow"] {\
    color: #b0b0c0;\
}\
'

write_theme "$out/light_large.theme" TITLE=Light THEME=light \
  TEXT='#535353' TEXT_DISABLED='#737373' WINDOW='white' FRAME_BG='white' BORDER='#b0b0c0' \
  HOVER='#90CAF9' SELECTION='#90CAF9' SELECTION_TEXT='#000000' COMBO_SELECTION='#90CAF9' \
  PRESSED='#14a4b4' CHECKED_BG='#f0f0f0' CHECKED_TEXT='black' ALTERNATE_ROW='#e3e3e3' ROW_HOVER='#e3f2fd' \
  TOOLBAR_BORDER='#535353' PLOT_BG='white' BUTTON_BG='white' INPUT_BG='white' COLLAPSE_BG='#e3e3e3' \
  TILE_PLACEHOLDER='#f0f0f0' TILE_INSTRUMENT='#90CAF9' TILE_SELECTED='#90ffff' \
  STATUS_BG='#ff7700' ARROW_RULES=''

write_theme "$out/dark_large.theme" TITLE=Dark THEME=dark \
  TEXT='#ffffff' TEXT_DISABLED='#b3b3b3' WINDOW='#535353' FRAME_BG='#535353' BORDER='#b0b0c0' \
  HOVER='#90CAF9' SELECTION='#90CAF9' SELECTION_TEXT='#000000' COMBO_SELECTION='#2196F3' \
  PRESSED='#2196F3' CHECKED_BG='transparent' CHECKED_TEXT='white' ALTERNATE_ROW='#5e5e5e' ROW_HOVER='#6a6a6a' \
  TOOLBAR_BORDER='#b0b0c0' PLOT_BG='#010101' BUTTON_BG='#5e5e5e' INPUT_BG='#4a4a4a' COLLAPSE_BG='#676767' \
  TILE_PLACEHOLDER='#737373' TILE_INSTRUMENT='#14a4b4' TILE_SELECTED='#24c4d4' \
  STATUS_BG='#477a8c' ARROW_RULES="$dark_arrows"
echo "style sheets written to $out"
