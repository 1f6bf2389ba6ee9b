# The configure-time checks of cmake/TrustedKeys.cmake, without configuring
# the project: which addresses count as this machine, and which combinations
# of keys, addresses and presets configure. Each combination runs in a cmake
# of its own, since a refused one ends its process.
#
#   cmake -DSOURCE_DIR=<source tree> -P test_trusted_keys.cmake

cmake_minimum_required(VERSION 3.25)
include("${SOURCE_DIR}/cmake/TrustedKeys.cmake")

# One combination, run by the table below: the settings come in as -D
# values (keys separated by "," since ";" would split the command line).
if(DEFINED ONE_CASE)
  set(PROJECT_VERSION 1.1.0)
  string(REPLACE "," ";" BRENMOOR_TRUSTED_KEYS "${KEYS}")
  brenmoor_check_trusted_keys()
  message("configured: version ${BRENMOOR_FULL_VERSION}, unsigned ${BRENMOOR_UNSIGNED_BUILD}")
  return()
endif()

set(failures 0)
macro(fail text)
  message("FAIL: ${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# -- which addresses are this machine ------------------------------------------
set(loopback_cases
  "https://127.0.0.1:8443|TRUE"
  "http://127.0.0.1:8080|TRUE"
  "127.0.0.1|TRUE"
  "127.1.2.3|TRUE"
  "127.255.255.255:3724|TRUE"
  "http://localhost/|TRUE"
  "LOCALHOST:3724|TRUE"
  "[::1]|TRUE"
  "https://[::1]:8443/launcher.json|TRUE"
  "::1|TRUE"
  "http://player@127.0.0.1/|TRUE"
  "|FALSE"
  "https://brenmoor-vantor.example|FALSE"
  "logon.brenmoor-vantor.example|FALSE"
  "10.0.0.1|FALSE"
  "0.0.0.0|FALSE"
  "128.0.0.1|FALSE"
  "127.0.0.256|FALSE"
  "127.0.0|FALSE"
  "127.0.0.1.example.org|FALSE"
  "localhost.example.org|FALSE"
  "http://127.0.0.1@example.org/|FALSE"
  "http://127.0.0.1.example.org:8080|FALSE"
  "http://example.org/127.0.0.1|FALSE"
  "https://example.org?next=localhost|FALSE"
  "[::2]|FALSE"
  "::ffff:8.8.8.8|FALSE"
)
foreach(case IN LISTS loopback_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 address)
  list(GET fields 1 expected)
  brenmoor_is_loopback("${address}" loopback)
  if(NOT loopback STREQUAL expected)
    fail("\"${address}\" counts as loopback: ${loopback}, expected ${expected}")
  endif()
endforeach()

# -- which builds configure ------------------------------------------------------
# Fields: keys | base URL | plain URL | logon host | realm host |
#         launcher | keys required | unsigned allowed | expected output (regex)
set(dev "${BRENMOOR_DEVELOPMENT_KEY}")
set(own "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=")
set(local "https://127.0.0.1:8443|http://localhost:8080|127.0.0.1|[::1]")
set(remote "https://play.example.org|http://play.example.org|logon.example.org|203.0.113.7")
# The refusal of the development key, naming the first address elsewhere.
set(refused_dev "holds the development key, whose private half is published.* but BRENMOOR_")
set(elsewhere "is not on this machine: anyone could sign releases")
set(build_cases
  # The dev and ci presets: the development key, every address here.
  "${dev}|${local}|ON|OFF|OFF|configured: version 1.1.0, unsigned OFF"
  # One address elsewhere is enough to refuse it, whichever it is.
  "${dev}|https://play.example.org|http://127.0.0.1:8080|127.0.0.1|127.0.0.1|ON|OFF|OFF|${refused_dev}DEFAULT_BASE_URL .\"https://play.example.org\". ${elsewhere}"
  "${dev}|https://127.0.0.1:8443|http://play.example.org|127.0.0.1|127.0.0.1|ON|OFF|OFF|${refused_dev}DEFAULT_PLAIN_URL .\"http://play.example.org\". ${elsewhere}"
  "${dev}|https://127.0.0.1:8443|http://127.0.0.1:8080|logon.example.org|127.0.0.1|ON|OFF|OFF|${refused_dev}LOGON_HOST .\"logon.example.org\". ${elsewhere}"
  "${dev}|https://127.0.0.1:8443|http://127.0.0.1:8080|127.0.0.1|203.0.113.7|ON|OFF|OFF|${refused_dev}REALM_CHECK_HOST .\"203.0.113.7\". ${elsewhere}"
  "${dev}|http://127.0.0.1@play.example.org|http://127.0.0.1:8080|127.0.0.1|127.0.0.1|ON|OFF|OFF|${refused_dev}DEFAULT_BASE_URL.*${elsewhere}"
  # make windows PRESET=dev with an operator's addresses: keys not required.
  "${dev}|${remote}|ON|OFF|OFF|${refused_dev}DEFAULT_BASE_URL.*${elsewhere}"
  # Beside an operator's own key it is still refused.
  "${own},${dev}|${remote}|ON|OFF|OFF|${refused_dev}.*${elsewhere}"
  # Whatever is built, and whatever else is allowed.
  "${dev}|${remote}|OFF|OFF|OFF|${refused_dev}.*${elsewhere}"
  "${dev}|${remote}|ON|OFF|ON|${refused_dev}.*${elsewhere}"
  # A release build refuses it even with loopback addresses.
  "${dev}|${local}|ON|ON|OFF|holds the development key, whose private half is published"
  # An operator's own key goes anywhere.
  "${own}|${remote}|ON|ON|OFF|configured: version 1.1.0, unsigned OFF"
  " ${own} ,|${remote}|ON|ON|OFF|configured: version 1.1.0, unsigned OFF"
  # No keys: refused where they are required, marked where allowed.
  "|${remote}|ON|ON|OFF|This build needs the public key the launcher trusts"
  "|${remote}|ON|ON|ON|Building an UNSIGNED launcher.*configured: version 1.1.0~unsigned.test, unsigned ON"
  " , |${local}|ON|OFF|OFF|configured: version 1.1.0~unsigned.test, unsigned ON"
  # A publisher alone checks no signatures, so it is not an unsigned launcher.
  "|${remote}|OFF|ON|OFF|configured: version 1.1.0, unsigned OFF"
  "not-a-key|${local}|ON|OFF|OFF|\"not-a-key\" is not an Ed25519 public key"
)
foreach(case IN LISTS build_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(LENGTH fields count)
  if(NOT count EQUAL 9)
    fail("the case \"${case}\" has ${count} fields, not 9")
    continue()
  endif()
  list(GET fields 0 keys)
  list(GET fields 1 base)
  list(GET fields 2 plain)
  list(GET fields 3 logon)
  list(GET fields 4 realm)
  list(GET fields 5 launcher)
  list(GET fields 6 required)
  list(GET fields 7 allowed)
  list(GET fields 8 expected)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DONE_CASE=ON "-DSOURCE_DIR=${SOURCE_DIR}" "-DKEYS=${keys}"
      "-DBRENMOOR_DEFAULT_BASE_URL=${base}" "-DBRENMOOR_DEFAULT_PLAIN_URL=${plain}"
      "-DBRENMOOR_LOGON_HOST=${logon}" "-DBRENMOOR_REALM_CHECK_HOST=${realm}"
      "-DBRENMOOR_BUILD_LAUNCHER=${launcher}" "-DBRENMOOR_REQUIRE_TRUSTED_KEYS=${required}"
      "-DBRENMOOR_ALLOW_UNSIGNED=${allowed}" -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  # CMake wraps long messages; compare them as one line.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  if(expected MATCHES "configured: " AND NOT status EQUAL 0)
    fail("keys \"${keys}\", ${base} ${plain} ${logon} ${realm}: refused, expected to configure: ${output}")
  elseif(NOT expected MATCHES "configured: " AND status EQUAL 0)
    fail("keys \"${keys}\", ${base} ${plain} ${logon} ${realm}: configured, expected a refusal: ${output}")
  elseif(NOT output MATCHES "${expected}")
    fail("keys \"${keys}\", ${base} ${plain} ${logon} ${realm}: \"${output}\" does not match \"${expected}\"")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
message("all trusted-key cases passed")
