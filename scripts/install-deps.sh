#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet and quick
# when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libxkbcommon-dev xkb-data zlib1g-dev libsodium-dev libtinyxml2-dev libsquish-dev libstb-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1 libgl-dev
  # The movie libraries: the build reads their headers, and the program opens
  # the shared libraries these bring in when a movie first plays.
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # Sound: OpenAL Soft. Its null output and its loopback device are built
  # into the library; the ALSA and PulseAudio libraries it recommends are
  # only opened at run time for a real sound card, so none is required here.
  libopenal-dev
  clang libclang-rt-14-dev
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # Another package manager may hold the lock (an unattended upgrade, a
  # parallel build): wait for it rather than fail at once.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  $sudo_cmd apt-get "${lock_wait[@]}" update -qq
  $sudo_cmd apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
