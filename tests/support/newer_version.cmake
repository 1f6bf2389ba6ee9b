# The same launcher one patch release newer, for the Windows end-to-end run's
# self-update: included at the end of project() through
# CMAKE_PROJECT_brenmoor_vantor_INCLUDE, so the project's own version stays
# where it is written.
math(EXPR newer_patch "${PROJECT_VERSION_PATCH} + 1")
set(newer_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${newer_patch}")
foreach(prefix PROJECT brenmoor_vantor CMAKE_PROJECT)
  set(${prefix}_VERSION "${newer_version}")
  set(${prefix}_VERSION_PATCH "${newer_patch}")
endforeach()
