#!/usr/bin/env bash
# Installs, with apt-get, whatever this project needs to build and test that
# the machine does not have yet. Safe to run again: it installs nothing when
# everything is present.
set -euo pipefail

# The test command builds with clang (its sanitizers, libFuzzer) and links
# with lld.
packages=(
  g++ make cmake ninja-build pkg-config python3
  clang libclang-rt-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libomniorb4-dev libcos4-dev omniidl omniorb-idl
  nlohmann-json3-dev clang-format ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
