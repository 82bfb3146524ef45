#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
#   ./test.sh                         all tests (GUI tests offscreen, the walk under xvfb-run)
#   ./test.sh --sanitize address      all tests, GUI and walk included, under AddressSanitizer
#                                     and UBSan, leak checking on
#   ./test.sh --sanitize thread       engine tests under ThreadSanitizer
#   ./test.sh --sanitize thread-gui   the GUI tests that start worker threads (label "gui_threads")
#                                     under ThreadSanitizer
# Each sanitizer has a build folder of its own: build-address, build-thread, build-thread-gui.
# The two GUI passes compile each source and test file on its own (RFC_UNITY_LIBS and
# RFC_UNITY_TESTS off), so that a file that compiles only with the includes of the files
# batched before it fails there. The first pass and the thread pass, CI's, keep the batches,
# which take far less CPU time (docs/building-and-testing.md). The
# builds carry line tables only (-g1). ccache, when installed, caches the compiles
# (RFC_CCACHE=0 builds without it, as a fresh CI machine does). RFC_BENCHMARKS=0 leaves the
# benchmarks of ./test.sh unbuilt (CI, which never runs them); their list is still checked.
# --build-only stops after the build; --test-only runs the tests of a folder built before
# (CI builds the thread pass while the first pass's tests run).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

sanitize=""
build=1
run_tests=1
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize="${2:-}"; shift 2 ;;
    --sanitize=*) sanitize="${1#*=}"; shift ;;
    --build-only) run_tests=0; shift ;;
    --test-only) build=0; shift ;;
    *) echo "usage: $0 [--sanitize address|thread|thread-gui] [--build-only|--test-only]" >&2; exit 2 ;;
  esac
done

rfc_install_dependencies

build_dir="build-${sanitize:-test}"
build_target=()
test_selection=()
sanitizer_config=(-DCMAKE_BUILD_TYPE=Debug -DRFC_BUILD_BENCHMARKS=OFF)
case "$sanitize" in
  "")
    benchmarks=ON
    [ "${RFC_BENCHMARKS:-1}" != 0 ] || benchmarks=OFF
    config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRFC_BUILD_BENCHMARKS=$benchmarks) ;;
  address)
    config=("${sanitizer_config[@]}" -DRFC_SANITIZE=address -DRFC_ENGINE_ONLY=OFF -DRFC_UNITY_TESTS=OFF -DRFC_UNITY_LIBS=OFF) ;;
  thread) config=("${sanitizer_config[@]}" -DRFC_SANITIZE=thread -DRFC_ENGINE_ONLY=ON -DRFC_UNITY_TESTS=ON) ;;
  thread-gui)
    config=("${sanitizer_config[@]}" -DRFC_SANITIZE=thread -DRFC_ENGINE_ONLY=OFF -DRFC_UNITY_TESTS=OFF -DRFC_UNITY_LIBS=OFF)
    build_target=(--target threaded_gui_tests)
    test_selection=(-L gui_threads) ;;
  *) echo "unknown sanitizer: $sanitize" >&2; exit 2 ;;
esac

# The compiler cache stays in the user's own cache folder: the home below is a fresh one.
if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR
  CCACHE_DIR=$(ccache --get-config cache_dir 2>/dev/null || true)
  [ -n "$CCACHE_DIR" ] || unset CCACHE_DIR
fi

# Tests never see the user's settings or folders.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home"
export XDG_CONFIG_HOME="$test_home/.config" XDG_DATA_HOME="$test_home/.local/share"
export XDG_CACHE_HOME="$test_home/.cache" XDG_RUNTIME_DIR="$test_home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
# The test programs carry the suppressions of tests/sanitizers/ themselves; the programs
# they start as child processes (rfconsole, probes) get them from here.
suppressions="$PWD/tests/sanitizers"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions/tsan.supp}"
# The test programs take whole allocation stacks (their own default): the suppression of
# Qt's JSON parser names a frame far above the allocation. The programs they start take
# stacks by frame pointers, several times faster; the leaks suppressed there (platform
# plugin, D-Bus) are rooted in allocations those libraries make themselves, the one frame
# kept, and what hangs off a suppressed leak is left out with it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$suppressions/lsan.supp print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1 halt_on_error=1}"

compiler_launcher=""
if [ "${RFC_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null 2>&1; then
  compiler_launcher="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi

if [ "$build" = 1 ]; then
  # shellcheck disable=SC2046
  cmake -S . -B "$build_dir" $(rfc_generator_args) "${config[@]}" -DBUILD_TESTING=ON \
    -DRFC_LINE_TABLES_ONLY=ON -DCMAKE_CXX_COMPILER_LAUNCHER="$compiler_launcher"
  cmake --build "$build_dir" -j "$(rfc_jobs)" "${build_target[@]}"
fi
if [ "$run_tests" = 1 ]; then
  ctest --test-dir "$build_dir" --output-on-failure -j "$(rfc_jobs)" --timeout 600 "${test_selection[@]}"
fi
