#!/usr/bin/env bash
# Runs the walk twice on one fresh home folder under a virtual X screen: the first start,
# then the second start that reads back what the first one saved.
#   run_walk.sh <gui_walk program> <picture folder>
set -euo pipefail
program="$1"
shots="$2"
rm -rf "$shots"
mkdir -p "$shots"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
cd "$(dirname "$program")"
start=$(date +%s)
xvfb-run -a -s "-screen 0 1600x900x24" "$program" --shots="$shots"
xvfb-run -a -s "-screen 0 1600x900x24" "$program" --shots="$shots" --second
echo "walk run time: $(( $(date +%s) - start )) s"
