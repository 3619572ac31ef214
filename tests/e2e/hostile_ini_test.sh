#!/usr/bin/env bash
# Starts and ends the real program on each hostile settings file: it must not
# crash or hang, must keep every line it does not own, and must write its own
# keys where it can. Files it cannot read or write (a folder, a pipe, an
# unreadable file, a full disk) must come through unchanged, with the error
# boxes answered.
#   hostile_ini_test.sh <AppDir> <hostile_ini tool> <corpus folder>
set -euo pipefail
APPDIR="$1" TOOL="$2" CORPUS="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
WORKERS="${HOSTILE_WORKERS:-2}"
work="$(mktemp -d)"
chmod 755 "$work"
cleanup() {
  umount "$work/full" 2>/dev/null || true
  chmod -R u+rwX "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A folder of the program's own: its binary, the content linked in.
make_app() {
  local dir="$1"
  mkdir -p "$dir"
  cp "$APPDIR/orvanta" "$dir/"
  local entry
  for entry in "$APPDIR"/*; do
    [ -d "$entry" ] && ln -s "$entry" "$dir/$(basename "$entry")"
  done
  return 0
}

# Runs the program in <app> as <user...>, answers its error boxes, ends it with
# SIGTERM once the main panel is up (or the start gave up), and waits for it.
# Prints "<exit status> <boxes answered>".
run_program() {
  local app="$1"; shift
  "$@" env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
    "$app/orvanta" -debugmode >>"$app.log" 2>&1 &
  local pid=$! boxes=0 panel=0 status=0
  answer_boxes() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null); do
      xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG || continue
      xdotool key Return; boxes=$((boxes + 1)); sleep 0.1; return 0
    done
    return 1
  }
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    answer_boxes && continue
    if xdotool search --onlyvisible --name '^Orvanta v2.0 - SP1$' >/dev/null 2>&1; then
      panel=$((panel + 1)); [ "$panel" -ge 10 ] && break
    fi
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    answer_boxes || sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    # Where it hangs, for the log.
    if command -v gdb >/dev/null; then
      timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 30" >>"$app.log" 2>&1 || true
    fi
    kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
    echo "hang $boxes"; return
  fi
  wait "$pid" || status=$?
  echo "$status $boxes"
}

# One case: <name> <kind>. Prints "ok" or the reason it failed.
run_case() {
  local name="$1" app="$2" user=()
  local ini="$app/Config.ini" before="$app.before"
  rm -rf "$ini" "$app.log" "$app.elsewhere"
  case "$name" in
    @folder)    mkdir -p "$ini/inside"; echo keep >"$ini/inside/file" ;;
    @fifo)      mkfifo "$ini" ;;
    @devzero)   ln -s /dev/zero "$ini" ;;
    @dangling)  mkdir -p "$app.elsewhere"; ln -s "$app.elsewhere/Config.ini" "$ini" ;;
    @linked)    mkdir -p "$app.elsewhere"; cp "$CORPUS/foreign_section.ini" "$app.elsewhere/Config.ini"
                cp "$app.elsewhere/Config.ini" "$before"; ln -s "$app.elsewhere/Config.ini" "$ini" ;;
    @unreadable) printf '[OPTIONS]\nLabel2=61\n' >"$ini"; chmod 000 "$ini"; cp "$ini" "$before"
                chown -hR nobody "$app" 2>/dev/null; chown -h root "$ini"
                user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --) ;;
    @fulldisk)  cp "$CORPUS/foreign_section.ini" "$ini"; cp "$ini" "$before"
                # Fill what is left, so the next write finds no room.
                dd if=/dev/zero of="$app/filler" bs=4k >/dev/null 2>&1 || true ;;
    *)          cp "$name" "$ini"; cp "$name" "$before" ;;
  esac
  local result status boxes
  result="$(run_program "$app" "${user[@]}")"
  status="${result% *}" boxes="${result#* }"
  [ "$status" = hang ] && { echo "hung"; return; }
  [ "$status" = 0 ] || { echo "exit status $status: $(tail -n 3 "$app.log" | tr '\n' ' ')"; return; }
  if grep -q "AddressSanitizer\|runtime error" "$app.log"; then echo "sanitizer report in log"; return; fi
  case "$name" in
    @folder)     [ "$(cat "$ini/inside/file")" = keep ] || { echo "folder changed"; return; } ;;
    @fifo)       [ -p "$ini" ] || { echo "pipe replaced"; return; } ;;
    @devzero)    [ "$(readlink "$ini")" = /dev/zero ] || { echo "link replaced"; return; } ;;
    @dangling)   [ -L "$ini" ] || { echo "link replaced"; return; }
                 "$TOOL" check /dev/null "$app.elsewhere/Config.ini" "$work/ref.ini" >/dev/null || { echo "not written through the link"; return; } ;;
    @linked)     [ -L "$ini" ] || { echo "link replaced"; return; }
                 "$TOOL" check "$before" "$app.elsewhere/Config.ini" "$work/ref.ini" >/dev/null 2>"$app.check" || { echo "$(cat "$app.check")"; return; } ;;
    @unreadable|@fulldisk)
                 cmp -s "$before" "$ini" || { echo "file changed"; return; }
                 [ "$boxes" -gt 0 ] || { echo "no error box"; return; } ;;
    *)           "$TOOL" check "$before" "$ini" "$work/ref.ini" >/dev/null 2>"$app.check" || { echo "$(cat "$app.check")"; return; } ;;
  esac
  echo "ok ($boxes boxes)"
}

mkdir -p "$work/home" "$work/gen" "$work/failed"
chown nobody "$work/home" 2>/dev/null || true
"$TOOL" make "$work/gen"
cases=("$CORPUS"/*.ini "$work/gen"/*.ini @folder @fifo @devzero @dangling @linked)
# HOSTILE_ONLY=<pattern> runs the matching cases alone (a look at one failure).
if [ -n "${HOSTILE_ONLY:-}" ]; then
  only=()
  for c in "${cases[@]}"; do [[ "$(basename "$c")" == $HOSTILE_ONLY ]] && only+=("$c"); done
  cases=("${only[@]}")
fi
special=()
if [ "$(id -u)" -eq 0 ]; then
  special+=(@unreadable)
  # A full disk: a small file system of our own, filled up.
  mkdir -p "$work/full"
  size=$(( $(stat -c %s "$APPDIR/orvanta") / 1024 + 1024 ))
  if mount -t tmpfs -o "size=${size}k" tmpfs "$work/full" 2>/dev/null; then special+=(@fulldisk); fi
fi
[ ${#special[@]} -eq 2 ] || echo "note: unreadable and full-disk cases need root and a tmpfs mount; not run"

# The keys the program owns: what it writes on a first run.
e2e_start_x 1280x1024
make_app "$work/ref"
result="$(run_program "$work/ref")"
[ "${result% *}" = 0 ] || { cat "$work/ref.log"; echo "FAIL: reference run: $result"; exit 1; }
cp "$work/ref/Config.ini" "$work/ref.ini"
e2e_stop_x

worker() {
  local n="$1"; shift
  e2e_start_x 1280x1024
  make_app "$work/app$n"
  local c
  for c in "$@"; do
    result="$(run_case "$c" "$work/app$n")"
    printf '%s\t%s\n' "$(basename "$c")" "$result"
    [[ "$result" == ok* ]] || cp "$work/app$n.log" "$work/failed/$(basename "$c").log" 2>/dev/null || true
  done >"$work/results$n"
  e2e_stop_x
}
for n in $(seq 1 "$WORKERS"); do
  mine=()
  for i in "${!cases[@]}"; do [ $((i % WORKERS + 1)) -eq "$n" ] && mine+=("${cases[$i]}"); done
  worker "$n" "${mine[@]}" &
done
wait
# The special cases change ownership and mounts: one at a time.
for c in "${special[@]}"; do
  [ -n "${HOSTILE_ONLY:-}" ] && [[ "$c" != $HOSTILE_ONLY ]] && continue
  e2e_start_x 1280x1024
  if [ "$c" = @fulldisk ]; then app="$work/full/app"; else app="$work/app-$c"; fi
  make_app "$app"
  result="$(run_case "$c" "$app")"
  printf '%s\t%s\n' "$c" "$result" >>"$work/results-special"
  [[ "$result" == ok* ]] || cp "$app.log" "$work/failed/$c.log" 2>/dev/null || true
  e2e_stop_x
done

cat "$work"/results*
for log in "$work"/failed/*.log; do
  [ -e "$log" ] || continue
  echo "---- $(basename "$log" .log): the program's output"
  grep -v "^\\[New LWP\\|^warning:" "$log" | head -n 300
done
total=$(cat "$work"/results* | wc -l)
passed=$(grep -c $'\tok' "$work"/results* | awk -F: '{s+=$NF} END{print s}')
echo "hostile settings files: $total tried, $passed survived"
[ "$total" -eq "$passed" ] && { [ "$total" -ge 50 ] || [ -n "${HOSTILE_ONLY:-}" ]; }
