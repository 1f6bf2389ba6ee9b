# What makes an executable the launcher players run, beyond its code:
# - on Windows, the GUI subsystem (no console window) and the resources of
#   packaging/windows/ (icon, version information, manifest), configured with
#   the project's version and compiled in by the resource compiler.
# (The artwork and theme, with BRENMOOR_EMBED_ASSETS, are compiled into
# brenmoor_ui itself: shared/ui/artwork.h.)
function(brenmoor_launcher_executable target)
  if(WIN32)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    _brenmoor_windows_resources(${target})
  endif()
endfunction()

function(_brenmoor_windows_resources target)
  set(templates "${PROJECT_SOURCE_DIR}/packaging/windows")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}-resources")
  set(BRENMOOR_ICON_FILE "${PROJECT_SOURCE_DIR}/assets/icon.ico")
  set(BRENMOOR_MANIFEST_FILE "${folder}/brenmoor-vantor.manifest")
  # Windows versions have four numbers; the project's has three.
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} 0)
  list(JOIN numbers "," BRENMOOR_VERSION_COMMAS)
  list(JOIN numbers "." BRENMOOR_VERSION_QUAD)

  configure_file("${templates}/brenmoor-vantor.manifest" "${BRENMOOR_MANIFEST_FILE}" @ONLY)
  configure_file("${templates}/brenmoor-vantor.rc.in" "${folder}/brenmoor-vantor.rc" @ONLY)
  set_source_files_properties("${folder}/brenmoor-vantor.rc" PROPERTIES
    OBJECT_DEPENDS "${BRENMOOR_ICON_FILE};${BRENMOOR_MANIFEST_FILE}")
  target_sources(${target} PRIVATE "${folder}/brenmoor-vantor.rc")
  if(MSVC)
    # The manifest comes from the resources; the linker must not add its own.
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
