#!/usr/bin/env bash
# The Japanese documentation as a Japanese reader gets it:
# - the manual page, rendered, has no space after 。 or 、, none between
#   two Japanese characters (a line break in the page's source becomes a
#   space unless the line ends in \c) and no sentence space before Japanese;
# - one spelling, フォルダー, in the catalog and the documents (the dialog's
#   own banner, quoted as it is, is the exception);
# - README.ja.md has every diagnostic, environment variable, option and make
#   target that README.md has;
# - every link to a heading in both READMEs finds its heading;
# - the reports README.ja.md shows of --check and --merge on the demo files
#   are what the program shows under a Japanese locale.
# Usage: japanese_docs_check.sh SOURCE_DIR PROGRAM
# Either may be given relative to the current folder; a PROGRAM without a
# slash is looked up in PATH, as the shell does.
set -euo pipefail
source=$(cd "$1" && pwd)
program=$2
# The program runs from a temporary folder: a relative path is made
# absolute first.
case $program in
  /*) ;;
  */*) program=$(cd "$(dirname -- "$program")" && pwd)/$(basename -- "$program") ;;
  *) program=$(command -v -- "$program") || program=$2 ;;
esac
[ -x "$program" ] || { echo "japanese_docs_check: no program at $2" >&2; exit 2; }
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Rendered at two widths, so that lines break in other places; no
# overstriking or colour, only the text.
for width in 80 120; do
  text=$(groff -Tutf8 -Kutf8 -mandoc -rLL=${width}n -P-cbou "$source/doc/mapmerge.ja.1" 2>/dev/null)
  # Without the heading and the footer, whose columns are spaced out.
  stray=$(sed '1d;$d' <<<"$text" | grep -nP '[。、] +\S|[^\x00-\x7F] [^\x00-\x7F(]|[^\s\d][.?!)]  +[^\x00-\x7F]' || true)
  [ -z "$stray" ] || fail "doc/mapmerge.ja.1 at $width columns: a stray space:
$stray"
done

for document in po/ja.po README.ja.md doc/mapmerge.ja.1; do
  other=$(grep -n 'フォルダ\($\|[^ー]\)' "$source/$document" |
    grep -v 'ドライブd:のフォルダ$\|`フォルダ`' || true)
  [ -z "$other" ] || fail "$document: フォルダ where the documents write フォルダー:
$other"
done

english=$source/README.md
japanese=$source/README.ja.md
# The diagnostics table's rows, by number.
for number in $(sed -n 's/^| \([0-9][0-9]*\) | .*/\1/p' "$english"); do
  grep -q "^| $number | " "$japanese" || fail "README.ja.md has no row for diagnostic $number"
done
for word in $(grep -o 'MAPMERGE_[A-Z_]*\|TIXO_[A-Z_]*\|XDG_DATA_HOME\|LC_[A-Z]*' "$english" | sort -u) \
  $(grep -o '\(^\|[ `(]\)--[a-z][a-z-]*' "$english" | tr -d ' `(' | sort -u) \
  $(grep -o '\(`\|^    \)make [a-z][a-z-]*' "$english" | sed 's/^[` ]*//' | sed 's/ /_/' | sort -u); do
  grep -qF -- "${word/_/ }" "$japanese" || grep -qF -- "$word" "$japanese" ||
    fail "README.ja.md does not mention ${word/make_/make }"
done

# A heading's anchor as GitHub makes it: ASCII punctuation dropped, ASCII
# letters lower case, blanks turned to hyphens.
anchors() {
  sed -n 's/^#\{1,6\} //p' "$1" | tr -d '!"#$%&'"'"'()*+,./:;<=>?@[\\]^`{|}~' | tr ' A-Z' '-a-z'
}
for readme in README.md README.ja.md; do
  while IFS= read -r link; do
    target=${link%%#*}
    anchor=${link#*#}
    file=$source/${target:-$readme}
    if [ ! -f "$file" ]; then
      fail "$readme links to $target, which does not exist"
    elif ! anchors "$file" | grep -qxF -- "$anchor"; then
      fail "$readme links to ${target:-$readme}#$anchor: no such heading"
    fi
  done < <(grep -o '](\([a-z/.]*\)\?#[^)]*)' "$source/$readme" | sed 's/^](//; s/)$//')
done

# The first code block of README.ja.md's section $1 (lines from the one
# that starts with $2, when given).
shown_in() {
  awk -v section="$1" -v from="${2:-}" '
    /^## / { inside = ($0 == section) }
    inside && /^```/ { if (on) exit; on = 1; started = (from == ""); next }
    on && !started && index($0, from) == 1 { started = 1; next }
    on && started { print }' "$japanese"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The demo's own files only: not a merged file that a run left there.
mkdir -p "$work/demo/d/data/map" "$work/merged"
cp -r "$source/demo/faulty" "$work/demo/"
cp "$source"/demo/d/data/map/run0[1-3].txt "$source"/demo/d/data/map/st0[12].stt "$work/demo/d/data/map/"
compare() {
  local what=$1 shown=$2 real=$3
  [ -n "$shown" ] && [ "$shown" = "$real" ] ||
    fail "README.ja.md's $what is not what the program shows:
$(diff <(echo "$shown") <(echo "$real") || true)"
}
compare "--check of demo/faulty" \
  "$(shown_in '## 統合前のファイルの検査' '$ LANG=ja_JP.UTF-8 build/mapmerge --check demo/faulty')" \
  "$(cd "$work" && LC_ALL=ja_JP.UTF-8 "$program" --check demo/faulty || true)"
compare "--merge of the demo drive" "$(shown_in '## コマンド行からの統合')" \
  "$(cd "$work" && for kind in txt stt; do
    LC_ALL=ja_JP.UTF-8 "$program" --merge -o "merged/all.$kind" demo/d/data/map/*."$kind" 2>&1 || break
  done)"

[ "$failures" -eq 0 ] && echo "Japanese documents: all passed"
exit $((failures > 0))
