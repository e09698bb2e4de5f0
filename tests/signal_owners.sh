#!/usr/bin/env bash
# Every signal disposition is set by the file that src/platform/signal_owners.h
# names as its owner. A source file that calls one of the calls that set a
# handler, ignore a signal or block it (sigaction, signal, sigprocmask,
# pthread_sigmask, ...) may name, outside its comments, only signals whose
# row names that file; a row's file must exist.
# Usage: signal_owners.sh SOURCE_DIR
set -euo pipefail
source=$1
table=$source/src/platform/signal_owners.h
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# "file signal" pairs, one a line, from rows such as {SIGINT, "window_thread.cpp", ...}.
rows=$(grep -oE '\{SIG[A-Z0-9]+[^,]*, "[a-z_]+\.cpp"' "$table" |
  sed -E 's/^\{(SIG[A-Z0-9]+)[^,]*, "([a-z_]+\.cpp)"$/\2 \1/')
[ -n "$rows" ] || fail "no rows read from $table"
for owner in $(echo "$rows" | cut -d' ' -f1 | sort -u); do
  [ -f "$source/src/platform/$owner" ] || fail "$owner owns signals in the table but is not in src/platform/"
done

setting_call='(^|[^A-Za-z0-9_])(sigaction|signal|sigprocmask|pthread_sigmask|sigset|sigignore|sighold|sigrelse|bsd_signal|sysv_signal)[[:space:]]*\('
while IFS= read -r file; do
  code=$(sed -e 's://.*$::' "$file")
  grep -qE "$setting_call" <<<"$code" || continue
  name=$(basename "$file")
  for signal in $(grep -oE '\bSIG[A-Z][A-Z0-9]*\b' <<<"$code" | sort -u); do
    grep -qx "$name $signal" <<<"$rows" ||
      fail "${file#"$source"/} sets what $signal does, but $table gives it no row for that file"
  done
done < <(find "$source/src" -name '*.cpp' -o -name '*.h' | grep -v '_test\.cpp$' | sort |
  xargs grep -lE "$setting_call")

[ "$failures" -eq 0 ] || exit 1
echo "every signal disposition is set by its owner"
