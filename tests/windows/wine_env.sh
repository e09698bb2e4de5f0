# Sourced by the Windows tests: a Wine prefix of the build's own below
# WINDOWS_BUILD (never ~/.wine), set up once as a Japanese Windows (code page
# 932, from a Japanese locale compiled into the build folder, since Wine takes
# its code page from the Linux locale), with drive d: mapped through the
# prefix's dosdevices to a scratch folder; one wineserver kept alive for all
# the runs (a cold start costs seconds) and stopped at the end, with Wine's
# services.
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
export WINE WINESERVER
WINDOWS_BUILD_PATH=$(realpath -m "$WINDOWS_BUILD")
export WINEPREFIX="$WINDOWS_BUILD_PATH/wine-prefix"
export WINEDEBUG=-all
# No Mono and no Gecko: the prefix needs neither, and asking for them waits.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$WINDOWS_BUILD_PATH/locale"
export LANG=ja_JP.UTF-8
SCRATCH_D="$WINDOWS_BUILD_PATH/drive-d"

if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8"
fi
# Kept alive for the runs and stopped at the end by the outermost script
# that sources this file (run.sh runs windows_cases.sh, which sources it
# too); one that already runs for the prefix is kept.
if [ -z "${MAPMERGE_WINE_STARTED:-}" ]; then
  export MAPMERGE_WINE_STARTED=1
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p 2>/dev/null || true
  trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
  # Wine's own services start with the first program and live as long as
  # the wineserver, holding on to that program's standard output and error:
  # were they started by a test's run, whoever waits for the end of that
  # run's output would wait for the services. So they are started here,
  # their output going nowhere, by a boot of the prefix (which makes it the
  # first time).
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: making the prefix $WINEPREFIX"
    "$WINE" wineboot --init </dev/null >/dev/null 2>&1
  else
    "$WINE" wineboot </dev/null >/dev/null 2>&1
  fi
fi
mkdir -p "$SCRATCH_D/data/map"
ln -sfn "$SCRATCH_D" "$WINEPREFIX/dosdevices/d:"

# The Windows form of a Linux path, on Wine's drive Z:.
windows_path() {
  printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"
}
