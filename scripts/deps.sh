#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# Sourced by run.sh and test.sh.

RFC_PACKAGES=(cmake ninja-build g++ lld pkg-config clang-format
  qtbase5-dev libqt5svg5-dev libqt5x11extras5-dev libxcb1-dev qttools5-dev qttools5-dev-tools libqwt-qt5-dev
  libfftw3-dev libfast-float-dev libasio-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core breeze-icon-theme
  qemu-user)
# qemu-user: the kernels' test runs their digests on emulated processors of the other vector
# levels (tests/modules/dataProcessor/spectrum/kernels/clones_test.cpp).

rfc_install_dependencies() {
  local missing=()
  local pkg
  for pkg in "${RFC_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root: apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

rfc_generator_args() {
  if command -v ninja >/dev/null 2>&1; then
    echo "-G Ninja"
  fi
}

rfc_jobs() {
  nproc 2>/dev/null || echo 2
}
