#!/usr/bin/env bash
# `make windows-test`: the Windows build under Wine. The unit tests built for
# Windows, the differential against the Linux build, then the cases only
# Windows has (windows_cases.sh).
#
#     tests/windows/run.sh WINDOWS_BUILD LINUX_BUILD
set -euo pipefail
WINDOWS_BUILD=${1:-build-windows}
LINUX_BUILD=${2:-build}
cd "$(dirname "$0")/../.."
started=$SECONDS
source tests/windows/wine_env.sh

echo "== unit tests under Wine ($((SECONDS - started)) s for the prefix and Wine's services)"
for layer in platform textio records dialog; do
  (cd "$WINDOWS_BUILD" && "$WINE" "mapmerge_${layer}_tests.exe" --gtest_brief=1)
done

echo "== differential: $LINUX_BUILD/mapmerge against $WINDOWS_BUILD/mapmerge.exe" \
  "($((SECONDS - started)) s so far)"
python3 tests/windows/differential.py "$LINUX_BUILD/mapmerge" "$WINDOWS_BUILD/mapmerge.exe" \
  "$WINDOWS_BUILD/differential" "${DIFFERENTIAL_RUNS:-220}"

echo "== Windows-only cases ($((SECONDS - started)) s so far)"
bash tests/windows/windows_cases.sh "$WINDOWS_BUILD" "$LINUX_BUILD"
echo "== Windows tests passed in $((SECONDS - started)) s"
