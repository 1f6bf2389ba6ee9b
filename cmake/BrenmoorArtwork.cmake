# Copies pieces of assets/ into an assets folder beside a target's executable,
# the first place a packaged build looks, so a release build runs from its
# build folder with the artwork it would have installed.
function(brenmoor_artwork_beside target)
  list(TRANSFORM ARGN PREPEND "${PROJECT_SOURCE_DIR}/assets/" OUTPUT_VARIABLE files)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "$<TARGET_FILE_DIR:${target}>/assets"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${files} "$<TARGET_FILE_DIR:${target}>/assets"
    VERBATIM)
endfunction()
