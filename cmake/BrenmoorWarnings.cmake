# Warnings and sanitizers, applied per target so nothing leaks directory-wide.
function(brenmoor_target_defaults target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 (Debian 12's, and the mingw-w64 cross compiler built from it)
      # reports -Wrestrict inside libstdc++ whenever an optimised build
      # inlines a one-character literal assigned to or joined with a
      # std::string (GCC bug 105329). Every such report is about the library's
      # memcpy, never about an overlap in our code.
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(WIN32)
      target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
    endif()
  endif()
  if(BRENMOOR_PACKAGED AND UNIX AND NOT BRENMOOR_SANITIZE)
    # What Debian builds its own packages with (dpkg-buildflags), plus
    # immediate binding: checked buffer functions, stack protection and
    # read-only relocations for programs that read what servers send.
    target_compile_options(${target} PRIVATE -fstack-protector-strong
      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
  if(BRENMOOR_FUZZ)
    # Coverage for libFuzzer on every target; the fuzzers themselves add the
    # libFuzzer runtime (fuzz/CMakeLists.txt).
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(BRENMOOR_SANITIZE AND NOT MSVC)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
