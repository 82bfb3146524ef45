#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts rfconsole on the built-in simulator.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
rfc_install_dependencies

build_dir=build
# shellcheck disable=SC2046
cmake -S . -B "$build_dir" $(rfc_generator_args) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DRFC_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" -j "$(rfc_jobs)"

program="$build_dir/bin/rfconsole"
if [ ! -x "$program" ]; then
  echo "Built the libraries; the rfconsole program is not there yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Run it under a virtual display:  xvfb-run -a ./run.sh" >&2
  echo "or headless:  QT_QPA_PLATFORM=offscreen ./run.sh" >&2
  exit 1
fi
# The program finds what it needs by its own folder and the data folder (driver plug-ins in
# "plugin/" of the engine's working directory), never by the current one: it starts from here.
exec "$program" "$@"
