# The launcher's built-in trusted keys (BRENMOOR_TRUSTED_KEYS): checked at
# configure time, so a typo fails the build here and not every player's start.

# The public half of demo/development-signing-key.pem. Its private half is in
# the repository, so a launcher for players must never trust it.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../demo/development-signing-key.pem.pub" BRENMOOR_DEVELOPMENT_KEY)
string(STRIP "${BRENMOOR_DEVELOPMENT_KEY}" BRENMOOR_DEVELOPMENT_KEY)

# The built-in addresses a launcher contacts. While every one of them is on
# this machine, a build may trust the development key: nobody else can serve
# it a release.
set(BRENMOOR_ADDRESS_SETTINGS
  BRENMOOR_DEFAULT_BASE_URL BRENMOOR_DEFAULT_PLAIN_URL BRENMOOR_LOGON_HOST BRENMOOR_REALM_CHECK_HOST)

# What the version of a launcher without trusted keys ends with, in its
# packages and in --version. "~" sorts before the release itself in Debian's
# ordering, so the real release of the same version always replaces it.
set(BRENMOOR_UNSIGNED_VERSION_SUFFIX "~unsigned.test")

# brenmoor_is_loopback(VALUE OUT): whether VALUE, a URL or a host with an
# optional port, names this machine: 127.0.0.0/8, localhost or ::1. Anything
# else, an empty value included, counts as a remote address.
function(brenmoor_is_loopback value out)
  set(host "${value}")
  if(host MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://(.*)$")
    set(host "${CMAKE_MATCH_1}")
    # The authority ends at the path, query or fragment; user information
    # before an "@" is not the host ("http://127.0.0.1@example.org").
    string(REGEX REPLACE "[/?#].*$" "" host "${host}")
    string(REGEX REPLACE "^.*@" "" host "${host}")
  endif()
  if(host MATCHES "^\\[([^]]*)\\](:[0-9]*)?$")
    set(host "${CMAKE_MATCH_1}")
  elseif(host MATCHES "^[^:]*:[0-9]*$")
    string(REGEX REPLACE ":[0-9]*$" "" host "${host}")
  endif()
  string(TOLOWER "${host}" host)
  set(loopback FALSE)
  if(host STREQUAL "localhost" OR host STREQUAL "::1" OR host STREQUAL "0:0:0:0:0:0:0:1")
    set(loopback TRUE)
  elseif(host MATCHES "^127\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    set(loopback TRUE)
    foreach(octet "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
      string(LENGTH "${octet}" digits)
      if(digits GREATER 3 OR octet GREATER 255)
        set(loopback FALSE)
      endif()
    endforeach()
  endif()
  set(${out} ${loopback} PARENT_SCOPE)
endfunction()

# Checks the keys against the build's settings and sets, for the caller:
#   BRENMOOR_UNSIGNED_BUILD  ON for a launcher that trusts no key at all
#   BRENMOOR_FULL_VERSION    PROJECT_VERSION, with the suffix above when unsigned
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

  set(unsigned OFF)
  if(BRENMOOR_BUILD_LAUNCHER AND keys STREQUAL "")
    set(unsigned ON)
  endif()
  set(BRENMOOR_UNSIGNED_BUILD ${unsigned} PARENT_SCOPE)
  if(unsigned)
    set(BRENMOOR_FULL_VERSION "${PROJECT_VERSION}${BRENMOOR_UNSIGNED_VERSION_SUFFIX}" PARENT_SCOPE)
  else()
    set(BRENMOOR_FULL_VERSION "${PROJECT_VERSION}" PARENT_SCOPE)
  endif()

  # The development key is fine for a build that only ever talks to this
  # machine (dev, ci, the demo). Once any built-in address leaves it, anyone
  # could sign a release that such a launcher installs, whatever the preset.
  if(BRENMOOR_DEVELOPMENT_KEY IN_LIST keys)
    foreach(setting IN LISTS BRENMOOR_ADDRESS_SETTINGS)
      brenmoor_is_loopback("${${setting}}" loopback)
      if(NOT loopback)
        message(FATAL_ERROR "BRENMOOR_TRUSTED_KEYS holds the development key, whose private half "
          "is published in the repository, but ${setting} (\"${${setting}}\") is not on this "
          "machine: anyone could sign releases that this launcher installs. Build with the "
          "public key of your own signing key (-DBRENMOOR_TRUSTED_KEYS=<base64 key>, which "
          "brenmoor-publish keygen prints), or keep every built-in address on 127.0.0.1.")
      endif()
    endforeach()
  endif()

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
