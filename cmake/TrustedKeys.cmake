# The launcher's built-in trusted keys (BRENMOOR_TRUSTED_KEYS): checked at
# configure time, so a typo fails the build here and not every player's start.

# The public half of demo/development-signing-key.pem. Its private half is in
# the repository, so a launcher for players must never trust it.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../demo/development-signing-key.pem.pub" BRENMOOR_DEVELOPMENT_KEY)
string(STRIP "${BRENMOOR_DEVELOPMENT_KEY}" BRENMOOR_DEVELOPMENT_KEY)

function(brenmoor_check_trusted_keys)
  set(keys "")
  foreach(key IN LISTS BRENMOOR_TRUSTED_KEYS)
    string(STRIP "${key}" key)
    if(key STREQUAL "")
      continue()
    endif()
    # Base64 of 32 bytes: 43 characters and one "=", the last character
    # before it carrying two zero bits.
    string(LENGTH "${key}" length)
    if(NOT length EQUAL 44 OR NOT key MATCHES "^[A-Za-z0-9+/]+[AEIMQUYcgkosw048]=$")
      message(FATAL_ERROR "BRENMOOR_TRUSTED_KEYS: \"${key}\" is not an Ed25519 public key "
        "(the base64 of 32 bytes, as brenmoor-publish keygen prints it)")
    endif()
    list(APPEND keys "${key}")
  endforeach()

  if(NOT BRENMOOR_BUILD_LAUNCHER OR NOT BRENMOOR_REQUIRE_TRUSTED_KEYS)
    return()
  endif()
  if(BRENMOOR_DEVELOPMENT_KEY IN_LIST keys)
    message(FATAL_ERROR "BRENMOOR_TRUSTED_KEYS holds the development key, whose private half "
      "is published in the repository: anyone could sign releases for this launcher. Use the "
      "public key of your own signing key (brenmoor-publish keygen).")
  endif()
  if(keys STREQUAL "")
    if(BRENMOOR_ALLOW_UNSIGNED)
      message(WARNING "Building an UNSIGNED launcher: it installs and runs whatever the server "
        "or anyone between it and the player sends. For testing only; never give it to players.")
    else()
      message(FATAL_ERROR "This build needs the public key the launcher trusts: configure with "
        "-DBRENMOOR_TRUSTED_KEYS=<base64 key>, or run make package TRUSTED_KEYS=<base64 key> "
        "(brenmoor-publish keygen prints it; several keys separated by \";\"). For a test "
        "build without signature checks add -DBRENMOOR_ALLOW_UNSIGNED=ON.")
    endif()
  endif()
endfunction()
