# Header-only libraries for a cross build. Debian installs them for the host
# only, under /usr/include, which a cross compiler must not search whole (it
# would pick up the host's C library headers). Each one is exposed through a
# folder in the build tree holding nothing but a link to its own headers.
function(brenmoor_host_header_library target header_folder)
  set(staging "${CMAKE_BINARY_DIR}/host-headers/${target}")
  get_filename_component(name "${header_folder}" NAME)
  if(NOT EXISTS "${header_folder}")
    message(FATAL_ERROR "${header_folder} not found; run scripts/install-deps")
  endif()
  file(MAKE_DIRECTORY "${staging}")
  file(CREATE_LINK "${header_folder}" "${staging}/${name}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${staging}")
endfunction()
