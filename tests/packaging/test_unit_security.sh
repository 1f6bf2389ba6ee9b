#!/usr/bin/env bash
# The publishing service's unit under systemd-analyze security: its overall
# exposure must stay at 2.0 or below ("OK" or better), so that a setting
# dropped from the unit, or a new one that opens it up, fails here rather
# than on an operator's host.
#
#   test_unit_security.sh UNIT_FILE
#
# Exits with 77 (skipped) when systemd-analyze is missing or cannot analyse
# a unit file offline (systemd before 250).
set -euo pipefail

unit=$1
# systemd-analyze counts exposure in tenths: 20 is the 2.0 it prints.
max_tenths=20

if ! command -v systemd-analyze >/dev/null; then
  echo "SKIPPED: systemd-analyze is not installed (the systemd package has it)"
  exit 77
fi
status=0
output=$(systemd-analyze security --offline=true --threshold="$max_tenths" --no-pager "$unit" 2>&1) ||
  status=$?
overall=$(grep "Overall exposure level" <<<"$output" || true)
if [ -z "$overall" ]; then
  echo "SKIPPED: systemd-analyze cannot analyse unit files offline here: $(head -n 1 <<<"$output")"
  exit 77
fi
echo "$overall"
if [ "$status" -ne 0 ]; then
  grep "✗" <<<"$output" || true
  echo "FAIL: the unit's exposure is above 2.0 (the settings marked ✗ above add to it)"
  exit 1
fi
