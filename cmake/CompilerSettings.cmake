# Warnings and sanitizer flags for every target of the project.
add_compile_options(-Wall -Wextra)

if(RFC_SANITIZE STREQUAL "thread")
  # -Wno-tsan: Asio's headers use atomic_thread_fence, which GCC flags under ThreadSanitizer.
  add_compile_options(-fsanitize=thread -g -O1 -Wno-tsan)
  add_link_options(-fsanitize=thread)
elseif(RFC_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g -O1)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT RFC_SANITIZE STREQUAL "")
  message(FATAL_ERROR "RFC_SANITIZE must be empty, thread or address")
endif()

# Debug information reduced to line tables and function names (-g1): backtraces and sanitizer
# reports keep their files, lines and inlined frames, and compiling takes a quarter less CPU time
# with objects a fifth the size. test.sh builds so; full debug information (-g) is the default.
option(RFC_LINE_TABLES_ONLY "Debug information: line tables and function names only (-g1)" OFF)
if(RFC_LINE_TABLES_ONLY)
  add_compile_options(-g1)
endif()

# The per-sample kernels' clones for AVX2 and the baseline only, for measuring on a machine
# with AVX-512 what one with AVX2 alone runs (vectorClones.h).
option(RFC_CLONES_UP_TO_AVX2 "Build the vector kernels without their AVX-512 clones" OFF)
if(RFC_CLONES_UP_TO_AVX2)
  add_compile_definitions(RFC_CLONES_UP_TO_AVX2)
endif()

# lld links the test programs in less than half the CPU time of GNU ld (Debian package lld).
find_program(RFC_LLD NAMES ld.lld)
mark_as_advanced(RFC_LLD)
if(RFC_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Fuzz harnesses (fuzz/): every target gets coverage instrumentation and the memory
# sanitizers; the harnesses link libFuzzer's driver. Undefined behaviour stops a harness as a
# crash does (UBSan would only print it and go on), so that the fuzzer keeps the input.
option(RFC_BUILD_FUZZERS "Build the libFuzzer harnesses in fuzz/ (clang only)" OFF)
if(RFC_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# RFC_UNITY_LIBS compiles the sources of the project's libraries (the engine's components, the
# GUI's layers, benchkit, chartpane, formtools, logger) in batches of eight, one translation
# unit each, so that the Qt, Qwt and engine headers are parsed once a batch rather than once a
# file. As with RFC_UNITY_TESTS, names at file scope must differ between the files of one
# library, and a batch hides a missing include; -DRFC_UNITY_LIBS=OFF compiles file by file.
option(RFC_UNITY_LIBS "Compile each library's sources in batches" ON)
set(RFC_UNITY_LIBS_BATCH 8 CACHE STRING "Sources per batch of RFC_UNITY_LIBS")

# rfc_compile_in_batches(<target>): the library compiles in batches under RFC_UNITY_LIBS.
function(rfc_compile_in_batches target)
  if(RFC_UNITY_LIBS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RFC_UNITY_LIBS_BATCH})
    # In a batch every source is an included file, so GCC takes a type in an anonymous
    # namespace, used by a class of the library, for one declared in a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()
