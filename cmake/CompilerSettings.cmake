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

# lld links the test programs in less than half the CPU time of GNU ld (Debian package lld).
find_program(RFC_LLD NAMES ld.lld)
mark_as_advanced(RFC_LLD)
if(RFC_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Fuzz harnesses (fuzz/): every target gets coverage instrumentation and the memory
# sanitizers; the harnesses link libFuzzer's driver.
option(RFC_BUILD_FUZZERS "Build the libFuzzer harnesses in fuzz/ (clang only)" OFF)
if(RFC_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
