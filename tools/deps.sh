# Sourced by run.sh and test.sh: installs the Debian 12 packages the build needs.
# NUMORA_PACKAGES lists them; a package already present is not touched.
NUMORA_PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libgtest-dev libbenchmark-dev
    libchm-dev fp-utils librsvg2-bin libglib2.0-dev
    fonts-ipafont-gothic qt6-translations-l10n
)
# What package.sh needs to make the Debian package.
NUMORA_PACKAGE_PACKAGES=(
    dpkg-dev file
)
NUMORA_TEST_PACKAGES=(
    exfat-fuse exfatprogs fuse3 util-linux mmv rename xvfb xauth openbox python3 python3-xlib python3-fusepy
    libxcb1-dev
    "${NUMORA_PACKAGE_PACKAGES[@]}"
    lintian desktop-file-utils appstream qt6-qpa-plugins x11-utils wmctrl
    qt6-wayland weston
    openssh-server openssh-client sshfs rclone ntfs-3g samba samba-common-bin
    gvfs gvfs-daemons gvfs-fuse gvfs-backends dbus-daemon libglib2.0-bin
    clang-format
)

numora_install() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "numora: these Debian packages are missing: ${missing[*]}" >&2
        echo "numora: run this command as root (sudo) once so that it can install them." >&2
        exit 1
    fi
    echo "numora: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
