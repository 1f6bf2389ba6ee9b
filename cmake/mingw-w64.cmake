# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# std::thread and std::mutex work) and runs the results under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRENMOOR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRENMOOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRENMOOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BRENMOOR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRENMOOR_MINGW_TRIPLET})
# The static Qt, libcurl, libzip, OpenSSL and zlib of scripts/build-windows-deps
# (the launcher's build passes their prefix); searched before anything else.
if(BRENMOOR_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${BRENMOOR_WINDOWS_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${BRENMOOR_WINDOWS_DEPS}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRENMOOR_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the test programs then run in a fresh Wine prefix without
# copying libstdc++ and winpthread DLLs next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(BRENMOOR_WINE wine)
if(BRENMOOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRENMOOR_WINE})
endif()
