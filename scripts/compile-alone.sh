#!/usr/bin/env bash
# Compiles each source and test file that a build compiles in batches on its own, so that a file
# that compiles only with the includes of the files batched before it fails, naming the file.
#   scripts/compile-alone.sh [build folder (default build-test)] [jobs (default: every core)]
# The build folder is one ./test.sh has built (its generated headers are needed); each file is
# parsed (-fsyntax-only, no object is made) by the build's compiler with the flags of its batch,
# so that it costs a fraction of a compile. The first file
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

out="$build/compile-alone"
mkdir -p "$out"
rules="$out/build.ninja"

{
  echo "# Made by scripts/compile-alone.sh: each batched file parsed on its own."
  echo "builddir = compile-alone"
  echo "rule alone"
  echo "  command = \$flags -w -fsyntax-only -MD -MF \$out.d -MT \$out \$in && touch \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = Compiling on its own: \$in"
} >"$rules"

# From the batches' commands, as ninja -t compdb writes them (one field a line, JSON escapes \"
# and \\ undone): the compiler and its flags, without the compiler cache, the object and
# dependency outputs and the batch itself; then a build line for each file of the batch but the
# first. Paths and values escaped for Ninja ($, and in paths space and colon).
count=$(ninja -C "$build" -t compdb | awk -v rules="$rules" '
  function unescape(s) { gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
  function value(s) { gsub(/\$/, "$$", s); return s }
  function path(s) { s = value(s); gsub(/ /, "$ ", s); gsub(/:/, "$:", s); return s }
  /^    "command": "/ { c = $0; sub(/^    "command": "/, "", c); sub(/",$/, "", c) }
  /^    "file": ".*\/Unity\/unity_[0-9]+_cxx\.cxx",?$/ {
    f = $0; sub(/^    "file": "/, "", f); sub(/",?$/, "", f)
    f = unescape(f)
    flags = unescape(c)
    sub(/^ccache /, "", flags)
    sub(/ -MD -MT [^ ]+ -MF [^ ]+ -o [^ ]+ -c [^ ]+$/, "", flags)
    first = 1
    while ((getline line < f) > 0) {
      if (line !~ /^#include "/)
        continue
      if (first) {
        first = 0
        continue
      }
      sub(/^#include "/, "", line)
      sub(/"$/, "", line)
      count++
      printf "build %s: alone %s\n  flags = %s\n", path("compile-alone/" count ".ok"), path(line), value(flags) >> rules
    }
    close(f)
  }
  END { print count + 0 }')

echo "compile-alone: $count files of batches in $build"
ninja -C "$build" -f compile-alone/build.ninja -j "$jobs" -k 0
