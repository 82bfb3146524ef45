# Third-party packages, all from Debian 12.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# The library's threads, for the transforms of long records.
find_library(FFTW3F_THREADS_LIBRARY NAMES fftw3f_threads REQUIRED)
# Number parsing of the Touchstone reader (header only).
find_package(FastFloat CONFIG REQUIRED)

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(Asio::Asio INTERFACE IMPORTED)
set_target_properties(Asio::Asio PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ASIO_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS "ASIO_STANDALONE;ASIO_NO_DEPRECATED"
  INTERFACE_LINK_LIBRARIES Threads::Threads)

if(NOT RFC_ENGINE_ONLY)
  set(CMAKE_AUTOMOC ON)
  set(CMAKE_AUTOUIC ON)
  set(CMAKE_AUTORCC ON)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Svg Concurrent Test LinguistTools X11Extras)
  # The state of the program's X connection, to tell a lost display (panel/app).
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
  find_package(Qwt REQUIRED)
endif()

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
  find_package(GTest REQUIRED)
endif()
if(RFC_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
