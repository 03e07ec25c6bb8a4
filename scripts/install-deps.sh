#!/usr/bin/env bash
# Installs every Debian package that building, testing and running qzd needs.
# Idempotent: when everything is present it does nothing (not even apt-get update).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev qt6-datavisualization-dev qt6-declarative-dev libqt6opengl6-dev libqt6printsupport6 libgl-dev libxkbcommon-dev
  libsqlcipher-dev libcurl4-openssl-dev libarchive-dev libssl-dev
  nlohmann-json3-dev libxlsxwriter-dev libcli11-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  liblua5.4-dev clang poppler-utils ccache lintian
  xvfb xauth fonts-noto-cjk qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
