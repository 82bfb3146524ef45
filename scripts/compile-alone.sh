#!/usr/bin/env bash
# Compiles each source and test file that a build compiles in batches on its own, so that a file
# that compiles only with the includes of the files batched before it fails, naming the file.
#   scripts/compile-alone.sh [build folder (default build-test)] [jobs (default: every core)]
# The build folder is one ./test.sh has built (its generated headers are needed); each file is
# parsed (clang++ -fsyntax-only, no object is made) with the flags of its batch. The first file
# of a batch is left out, as nothing comes before it there; so are files compiled apart, which
# the build itself compiles on their own. Run again, only the files whose sources or headers
# changed are parsed again (the stamps are in <build folder>/compile-alone).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-test}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
if [ ! -f "$build/build.ninja" ]; then
  echo "compile-alone: $build is no Ninja build folder; build it first (./test.sh --build-only)" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "compile-alone: clang++ is missing (scripts/deps.sh)" >&2; exit 2; }

out="$build/compile-alone"
mkdir -p "$out"
rules="$out/build.ninja"

# Escapes for a Ninja file: a variable's value ($), and a path in a build line ($, space, colon).
ninja_value() { printf '%s' "${1//\$/\$\$}"; }
ninja_path() {
  local path=${1//\$/\$\$}
  path=${path// /\$ }
  printf '%s' "${path//:/\$:}"
}

{
  echo "# Made by scripts/compile-alone.sh: each batched file parsed on its own."
  echo "builddir = compile-alone"
  echo "rule alone"
  echo "  command = \$flags -w -fsyntax-only -MD -MF \$out.d -MT \$out \$in && touch \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = Compiling on its own: \$in"
} >"$rules"

# The batches' commands, as the build runs them: "command" then "file" for each entry (one field
# a line, as ninja -t compdb writes them; JSON escapes \" and \\ undone).
count=0
while IFS= read -r -d '' command && IFS= read -r -d '' batch; do
  # The compiler and its flags: the compiler cache, the object and dependency outputs and the
  # batch itself left out; clang takes GCC's own warning options silently.
  flags=${command#ccache }
  flags=$(printf '%s' "$flags" | sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+ -o [^ ]+ -c [^ ]+$//; s/^[^ ]+/clang++/')
  flags="$flags -Wno-unknown-warning-option"
  first=1
  while IFS= read -r member; do
    if [ "$first" = 1 ]; then
      first=0
      continue
    fi
    count=$((count + 1))
    {
      echo "build $(ninja_path "compile-alone/$count.ok"): alone $(ninja_path "$member")"
      echo "  flags = $(ninja_value "$flags")"
    } >>"$rules"
  done < <(sed -nE 's/^#include "(.*)"$/\1/p' "$batch")
done < <(ninja -C "$build" -t compdb | awk '
  function unescape(s) { gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
  /^    "command": "/ { c = $0; sub(/^    "command": "/, "", c); sub(/",$/, "", c) }
  /^    "file": ".*\/Unity\/unity_[0-9]+_cxx\.cxx",?$/ {
    f = $0; sub(/^    "file": "/, "", f); sub(/",?$/, "", f)
    printf "%s%c%s%c", unescape(c), 0, unescape(f), 0
  }')

echo "compile-alone: $count files of batches in $build"
ninja -C "$build" -f compile-alone/build.ninja -j "$jobs" -k 0
