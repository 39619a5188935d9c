# Shared by run.sh and test.sh: install what is missing, configure and build.
# Sourced, not run. Works as root (CI) or through sudo.

DORVANE_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg-dev libzip-dev libpcre2-dev libcups2-dev
  fonts-dejavu-core fonts-liberation fonts-wqy-zenhei fontconfig tzdata dbus-daemon
  python3 python3-html5lib python3-pil poppler-utils imagemagick acl attr e2fsprogs btrfs-progs python3-fusepy
  shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl
  clang libclang-rt-14-dev valgrind
  python3-openpyxl python3-odf python3-pandas python3-mutagen libreoffice-calc-nogui
)

dorvane_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Need root rights (or sudo) to run: $*" >&2
    return 1
  fi
}

dorvane_install_packages() {
  local missing=() pkg
  for pkg in "${DORVANE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  dorvane_as_root apt-get -o DPkg::Lock::Timeout=900 update -q
  dorvane_as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
}

# dorvane_build [ninja targets...]
dorvane_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVANE_WERROR="$werror"
  cmake --build build --parallel "${DORVANE_JOBS:-$(nproc)}" ${1:+--target "$@"}
}
