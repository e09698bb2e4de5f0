#!/usr/bin/env bash
# Runs each fuzz target for a bounded time on a copy of its seed corpus:
#   fuzz/run.sh SECONDS [TARGET...]   (default: every target in build-fuzz)
# A target that finds a crash, a hang (10 s on one input), a sanitizer report
# or a failed check stops with its input saved in the scratch folder, and the
# script exits 1. The corpus grown in the run stays in the scratch folder;
# the committed seeds are left as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=${FUZZ_BUILD:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
scratch=${FUZZ_SCRATCH:-$(mktemp -d)}
status=0
for target in "${targets[@]}"; do
  corpus="$scratch/$target"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/$target-" -print_final_stats=1 >"$scratch/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; input and log in $scratch" >&2
    grep -E 'fuzz check|ERROR|runtime error' "$scratch/$target.log" | head -5 >&2 || true
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$scratch/$target.log" || true
done
[ "$status" -eq 0 ] && [ -z "${FUZZ_SCRATCH:-}" ] && rm -rf "$scratch"
exit "$status"
