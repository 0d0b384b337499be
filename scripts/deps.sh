#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config qt6-base-dev qt6-base-private-dev libqt6svg6
          libgl-dev libsqlite3-dev libssl-dev openssl libcurl4-openssl-dev qt6-translations-l10n
          qtkeychain-qt6-dev poppler-utils fonts-liberation2 libicu-dev libxcb1-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
