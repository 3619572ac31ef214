#!/usr/bin/env bash
# The user's books in the real program under Xvfb: an EPUB chosen with
# "свой файл" and a FictionBook in windows-1251 chosen with "выбрать файл",
# each through the real file dialog (its name typed in), then a session
# started and a sentence of the book read off the screen by OCR.
#   books_e2e.sh <AppDir> <zip_files program>
set -euo pipefail
APPDIR="$1"
ZIP_FILES="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
mkdir -p "$SHOTS"
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$HERE/lib.sh"
command -v tesseract >/dev/null || fail "tesseract is not installed"

# Each paragraph is shown for four seconds, after the file name.
SENTENCES=("Тихая река течёт к морю" "Ветер гонит облака над полем" "Старый дом стоит у дороги")

make_epub() {
  local dir="$1" out="$2"
  mkdir -p "$dir/META-INF" "$dir/OEBPS"
  printf 'application/epub+zip' >"$dir/mimetype"
  cat >"$dir/META-INF/container.xml" <<'XML'
<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>
XML
  cat >"$dir/OEBPS/content.opf" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest>
<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
<item id="c1" href="c1.xhtml" media-type="application/xhtml+xml"/></manifest>
<spine><itemref idref="nav"/><itemref idref="c1"/></spine></package>
XML
  printf '<html xmlns="http://www.w3.org/1999/xhtml"><body><nav><ol><li>Оглавление</li></ol></nav></body></html>' \
    >"$dir/OEBPS/nav.xhtml"
  {
    printf '<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>x</title>'
    printf '<style>p { color: red }</style></head><body>\n'
    for s in "${SENTENCES[@]}"; do printf '<p>%s</p>\n' "$s"; done
    printf '</body></html>\n'
  } >"$dir/OEBPS/c1.xhtml"
  "$ZIP_FILES" "$out" mimetype="$dir/mimetype" META-INF/container.xml="$dir/META-INF/container.xml" \
    OEBPS/content.opf="$dir/OEBPS/content.opf" OEBPS/nav.xhtml="$dir/OEBPS/nav.xhtml" \
    OEBPS/c1.xhtml="$dir/OEBPS/c1.xhtml"
}

make_fb2() {
  {
    printf '<?xml version="1.0" encoding="windows-1251"?>\n<FictionBook><description><title-info>'
    printf '<book-title>Описание</book-title></title-info></description><body>\n'
    for s in "${SENTENCES[@]}"; do printf '<p>%s</p>\n' "$s"; done
    printf '</body></FictionBook>\n'
  } | iconv -f UTF-8 -t WINDOWS-1251 >"$1"
}

# source: radio at panel (184, y); book: its path; tag: for the shots.
run_book_case() {
  local radio_y="$1" book="$2" tag="$3" work="$4"
  printf '[OPTIONS]\nLabel3=4000\nRadio9=1\nRadio6=0\n[MUSAMBIENT]\nMusamb=0\n[TEXTSTYLE]\nTextSize=36\n[SAFETY]\nAccepted=1\n' >"$work/app/Config.ini"
  e2e_start_x 1280x1024
  ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "[$tag] main panel never appeared"
  sleep 5.5
  local gx=568
  xdotool mousemove $((gx + 326)) 381 click 1; sleep 0.3          # no pendulum
  xdotool mousemove $((gx + 193)) $((radio_y + 9)) click 1        # the text source: its file dialog
  local dialog; dialog="$(e2e_wait_window "Открыть" 10)" || { e2e_shot "$SHOTS/books-$tag-failed.png"; fail "[$tag] no file dialog"; }
  sleep 0.5
  e2e_shot "$SHOTS/books-$tag-dialog.png"
  # No window manager: the dialog gets the keys by being focused outright.
  xdotool mousemove --window "$dialog" 40 40 windowfocus --sync "$dialog"
  # ASCII only: xdotool types other letters by remapping a key, which can drop one.
  xdotool type --delay 40 "$book"; sleep 0.3
  xdotool key Return
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^Открыть$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Открыть$' >/dev/null 2>&1 && { e2e_shot "$SHOTS/books-$tag-failed.png"; fail "[$tag] dialog still open"; }
  xdotool mousemove $((gx + 266)) 805 click 1                     # start
  sleep 5.5                                                       # the name, then the second line
  e2e_shot "$SHOTS/books-$tag-session.png"
  local ocr; ocr="$(tesseract "$SHOTS/books-$tag-session.png" - -l rus 2>/dev/null | tr -s ' \n' ' ')"
  echo "[$tag] read on the screen: $ocr"
  # The first session after start-up shows the name, then the book's second paragraph.
  local found="${SENTENCES[1]}"
  [[ "$ocr" == *"$found"* ]] || fail "[$tag] the book's second paragraph is not on the screen"
  [[ "$ocr" == *"<"* || "$ocr" == *">"* || "$ocr" == *"Описание"* || "$ocr" == *"Оглавление"* ]] &&
    fail "[$tag] markup, description or contents shown"
  grep -q "Cannot open" "$work/log" && fail "[$tag] error reported"
  kill -TERM "$pid"
  e2e_wait_exit "$pid" 15 || true
  e2e_stop_x
  [ ! -e "$work/poweroff.log" ] || fail "[$tag] power-off asked"
  echo "ok [$tag] \"$found\""
}

work="$(mktemp -d)"
pid=
# A failed case leaves nothing running behind it.
trap '{ [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; e2e_stop_x 2>/dev/null || true; rm -rf "$work"; }' EXIT
cp -r "$APPDIR" "$work/app"
mkdir -p "$work/app/User" "$work/app/to read"
make_epub "$work/epub" "$work/app/User/my book.epub"
make_fb2 "$work/app/to read/kniga.fb2"
run_book_case 736 "$work/app/User/my book.epub" epub "$work"
run_book_case 684 "$work/app/to read/kniga.fb2" fb2 "$work"
echo "books e2e: all passed"
