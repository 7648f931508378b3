#!/usr/bin/env bash
# Installs the Debian packages Quantix builds with, only when one is missing. Extra package names
# may follow (fuzz/run.sh adds clang); --tests adds what only the test command needs.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          libxml2-dev libxslt1-dev libicu-dev libjpeg-dev libfreexl-dev libxlsxwriter-dev libminizip-dev zlib1g-dev xlsx2csv
          qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n fonts-dejavu-core locales-all)
for a in "$@"; do
  if [ "$a" = "--tests" ]; then
    # A browser, to read a saved page back as a browser shows it; clang and lld for the sanitizer build.
    packages+=(chromium clang lld)
  else
    packages+=("$a")
  fi
done
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Instalando pacotes: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
