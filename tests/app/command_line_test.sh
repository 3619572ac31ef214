#!/usr/bin/env bash
# "--help" and "--version" answer on the terminal and exit 0 with no display at
# all; the version is the one the metainfo announces.
#   command_line_test.sh <program> <metainfo>
set -euo pipefail
PROGRAM="$1"
METAINFO="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

# No display of any kind: a program that tried to open a window would fail or hang.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES "$@"; }

released="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$METAINFO" | head -n1)"
[ -n "$released" ] || fail "no release in $METAINFO"

check() {
  local lang="$1" want="$2"; shift 2
  local out status=0
  out="$(run LANG="$lang" timeout 20 "$PROGRAM" "$@" 2>&1)" || status=$?
  [ "$status" -eq 0 ] || fail "orvanta $* (LANG=$lang) exited $status: $out"
  grep -qF -- "$want" <<<"$out" || fail "orvanta $* (LANG=$lang) did not print \"$want\": $out"
  printf '%s' "$out"
}

[ "$(check C.UTF-8 "Orvanta" --version)" = "Orvanta $released SP1" ] || fail "--version is not \"Orvanta $released SP1\""
help="$(check C.UTF-8 "Usage: orvanta [-debugmode]" --help)"
grep -q -- "-debugmode" <<<"$help" && grep -q -- "--version" <<<"$help" || fail "--help does not name the options"
grep -q "epilepsy" <<<"$help" || fail "--help carries no warning"
check ru_RU.UTF-8 "Использование: orvanta [-debugmode]" --help >/dev/null
# Anywhere among the arguments, as the program's own option is.
check C.UTF-8 "Usage:" -debugmode --help >/dev/null
check C.UTF-8 "Orvanta $released" whatever --version >/dev/null
# No window system, or a platform plugin Qt does not have: a clear reason and status 1, not an abort.
refused() {
  local lang="$1" want="$2"; shift 2
  local out status=0
  out="$(run LANG="$lang" timeout 20 "$@" 2>&1)" || status=$?
  [ "$status" -eq 1 ] || fail "$* (LANG=$lang) exited $status, not 1: $out"
  grep -qF -- "$want" <<<"$out" || fail "$* (LANG=$lang) did not say \"$want\": $out"
}
refused C.UTF-8 "orvanta: no window system could be reached" "$PROGRAM"
refused C.UTF-8 "a -platform option" "$PROGRAM" -platform nosuchplugin
refused ru_RU.UTF-8 "orvanta: нет доступа к оконной системе" env DISPLAY=:0 "$PROGRAM" -platform nosuchplugin
echo "command line: ok"
