#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools
  libgl-dev libsodium-dev libssl-dev libzxcvbn-dev
  openssl xvfb xauth openbox x11-utils poppler-utils sox age gpg time strace
  python3 python3-nacl python3-cryptography
  clang-format-14 clang libclang-rt-14-dev llvm
  librsvg2-bin gzip
  dpkg-dev lintian desktop-file-utils appstream mandoc groff-base
  shared-mime-info xdg-utils libfile-mimeinfo-perl
  qt6-translations-l10n dbus-daemon dbus-x11 xclip at-spi2-core libglib2.0-bin
  qt6-wayland sway wtype grim wl-clipboard
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
