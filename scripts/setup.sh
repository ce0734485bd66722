#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the controller need, when missing.
# As root it installs them itself; as another user it runs the same apt-get through sudo.
set -euo pipefail
packages=(build-essential cmake ninja-build googletest libgtest-dev libgmock-dev
          libbenchmark-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
          fonts-wqy-zenhei  # the Chinese texts' glyphs (the GUI kit's CJK face)
          libboost-dev libpolyclipping-dev libsdl2-dev libx11-dev
          ccache  # objects shared between clones of the tree
          lld  # links the large test programs fast
          clang libclang-rt-dev  # the fuzz targets' libFuzzer builds (tests/iso/fuzz/run.sh)
          util-linux mount  # unshare and mount: the damaged-root test's read-only and full disks
          # the screen tests: a virtual X server and its keys, picture checks, file kinds
          xvfb xauth xdotool imagemagick python3 python3-pil file libc-bin
          diffutils  # diff -r: the backup and restore tests compare folder trees
          python3-ezdxf  # the CAD tests' DXF files of another writer; the DXF import benchmark's reference
          # the network tests' real clients: DNC frames with an independent CRC, FTP clients and server
          python3-crcmod python3-pyftpdlib curl lftp
          vsftpd  # the FTP benchmark's reference server, started on its own by bench/ftp_transfer.sh
          mawk)  # the graphic estimate benchmark's reference: the same estimate as an awk script
missing=()
for p in "${packages[@]}"; do
  # Installed, or installed with its triggers still to run (another apt may be running them).
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -qE "ok (installed|triggers-pending|triggers-awaited)$" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# vsftpd is only the FTP benchmark's reference, which starts its own copy: the system service the
# package sets up stays off.
if printf '%s\n' "${missing[@]}" | grep -qx vsftpd && command -v systemctl > /dev/null; then
  $sudo systemctl disable --now vsftpd > /dev/null 2>&1 || true
fi
