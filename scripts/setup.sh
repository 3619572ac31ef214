# Shared by scripts/run and scripts/test: installs what is missing, then
# configures and builds the program with its content. Source it; do not run it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# What building and running the program needs (sox and Festival's Russian
# voice make the induction recordings at build time).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libqt6opengl6-dev libgl-dev libgl1-mesa-dri
  libxcb1-dev libxcb-shm0-dev libx11-dev libxss-dev libsm-dev libice-dev libsdl2-dev libpulse-dev libsndfile1-dev libzip-dev libfontconfig-dev
  fonts-liberation2 fonts-dejavu-core
  sox festival festvox-ru
)
# What only the tests use: desktops, trays, sound servers, converters and
# validators. PipeWire's packages bring user services that may take over the
# sound socket at a desktop's next login, so the program's own set-up does not
# install them.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils openbox trayer xfwm4 xfce4-panel kwin-x11 mutter xwayland dbus-daemon dbus-bin python3-dbus python3-gi tesseract-ocr tesseract-ocr-rus
  pulseaudio pulseaudio-utils pipewire pipewire-bin wireplumber pipewire-pulse
  desktop-file-utils appstream lintian gdb
  pandoc calibre
)

# orv_install_missing [--tests]: the program's packages, and with --tests the tests' too.
orv_install_missing() {
  local wanted=("${PACKAGES[@]}") missing=()
  [ "${1:-}" = "--tests" ] && wanted+=("${TEST_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# orv_build <build-dir> [extra cmake args...]
orv_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j"$(nproc)"
}
