#!/usr/bin/env bash
# The bash completion of mapmerge, asked as the shell asks it: each case is a
# command line typed up to the cursor, split into words the way bash splits
# them (blanks, and "=" on its own while COMP_WORDBREAKS holds it), and the
# words the completion offers.
#   tests/completion_test.sh PATH/TO/mapmerge.bash-completion
set -euo pipefail
# The caller's locale counts for nothing: what runs below is in C.UTF-8
# unless it names another locale.
unset LANGUAGE "${!LC_@}"
export LANG=C.UTF-8
script=$(realpath "${1:?usage: completion_test.sh PATH/TO/mapmerge.bash-completion}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir data
touch a.txt b.stt 'c d.txt'

# shellcheck source=/dev/null
. "$script"
function=$(complete -p mapmerge | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "FAIL: the script completes no mapmerge"; exit 1; }

failures=0
# offered LINE: what the completion offers at the end of LINE, sorted, one
# line of words separated by "|".
offered() {
  local line=$1 word
  COMP_WORDS=()
  for word in $line; do
    if [[ $COMP_WORDBREAKS == *=* && $word == *=* ]]; then
      COMP_WORDS+=("${word%%=*}" "=")
      [ -n "${word#*=}" ] && COMP_WORDS+=("${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  # After a bare "=" the shell's word to complete is the empty one after it.
  [[ ${COMP_WORDS[COMP_CWORD]} == = ]] && COMP_WORDS+=("") && COMP_CWORD=$((COMP_CWORD + 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  "$function" mapmerge "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd'|'
}

expect() { # LINE EXPECTED
  local got
  got=$(offered "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: '$1' offers '$got', not '$2' (COMP_WORDBREAKS ${label})"
    failures=$((failures + 1))
  fi
}

# Both ways a shell may split words: at "=" (bash's default) and not.
for label in with-equals without-equals; do
  if [ "$label" = with-equals ]; then
    COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
    kind_txt=txt format=merged
  else
    COMP_WORDBREAKS=$' \t\n"\'><;|&(:'
    kind_txt=--kind=txt format=--format=merged
  fi
  expect 'mapmerge ' '--check|--help|--merge|--plot|--version|-V|-h'
  expect 'mapmerge --c' '--check'
  expect 'mapmerge --help ' ''
  expect 'mapmerge --check ' 'a.txt|b.stt|c d.txt|data'
  expect 'mapmerge --check a' 'a.txt'
  expect 'mapmerge --check --' '--|--kind=|--record='
  expect 'mapmerge --check --kind=t' "$kind_txt"
  expect 'mapmerge --check --kind=' "$( [ $label = with-equals ] && echo 'stt|txt' || echo '--kind=stt|--kind=txt')"
  expect 'mapmerge --check -- --' ''
  expect 'mapmerge --check --kind=txt ' 'data'
  expect 'mapmerge --check --kind=txt -- ' 'data'
  expect 'mapmerge --check -- --kind=txt ' 'a.txt|b.stt|c d.txt|data'
  expect 'mapmerge --merge -' '--|--force|--format=|--record=|-o'
  expect 'mapmerge --merge --format=m' "$format"
  expect 'mapmerge --merge -o b' 'b.stt'
  expect 'mapmerge --merge -o out.txt --force a' 'a.txt'
  expect 'mapmerge --plot --t' '--title='
  expect 'mapmerge --plot --f' '--force'
  expect 'mapmerge --plot --m' '--merged'
  expect 'mapmerge --plot --title=' ''
  expect 'mapmerge --plot --title=x c' 'c d.txt'
  expect 'mapmerge --plot --scale=c' "$( [ $label = with-equals ] && echo 'common' || echo '--scale=common')"
  expect 'mapmerge --check --record=b' "$( [ $label = with-equals ] && echo 'b.stt' || echo '--record=b.stt')"
done

[ "$failures" -eq 0 ] && echo "completion: all passed"
exit $((failures > 0))
