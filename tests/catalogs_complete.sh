#!/usr/bin/env bash
# Every message of the sources reaches a user of each language translated:
# the template is made afresh from the sources as they are now, and each
# catalog must hold a translation of every message in it that is neither
# empty nor fuzzy. The template in po/ must be that fresh one, so that a
# translator starts from the messages the program shows.
# Usage: catalogs_complete.sh SOURCE_DIR LANGUAGE...
set -euo pipefail
# The caller's locale counts for nothing: what runs below is in C.UTF-8
# unless it names another locale.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
source=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$source/tools/extract-messages" "$source" "$work/fresh.pot"
diff -u "$source/po/mapmerge.pot" "$work/fresh.pot" ||
  fail "po/mapmerge.pot is not the template of the sources: cmake --build BUILD --target update-po"

for language in "$@"; do
  catalog=$source/po/$language.po
  # The catalog brought up to the fresh template: a message new or changed
  # in the sources is there untranslated.
  msgmerge --quiet --no-fuzzy-matching "$catalog" "$work/fresh.pot" -o "$work/$language.po"
  counts=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$work/$language.po" 2>&1) ||
    fail "$language: msgfmt: $counts"
  case $counts in
    *untranslated* | *fuzzy*) fail "$language: $counts" ;;
  esac
  # Which ones: msgcmp names each message without a translation.
  msgcmp "$catalog" "$work/fresh.pot" >"$work/missing" 2>&1 || {
    cat "$work/missing"
    fail "$language: messages without a translation"
  }
done

[ "$failures" -eq 0 ] && echo "catalogs complete: all passed"
exit $((failures > 0))
