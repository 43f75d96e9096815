# Shared set-up for scripts/run and scripts/test: installs missing Debian
# packages, then configures and builds. Sourced, not executed.

TRELVAN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TRELVAN_BUILD="${TRELVAN_BUILD:-$TRELVAN_ROOT/build}"

trelvan_install_packages() {
    local wanted=() missing=() pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"; pkg="${pkg//[[:space:]]/}"
        [ -n "$pkg" ] && wanted+=("$pkg")
    done < "$TRELVAN_ROOT/scripts/packages.txt"
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

trelvan_build() {
    local jobs
    jobs="$(nproc 2>/dev/null || echo 2)"
    # Configuring every time is cheap and picks up folders added since the
    # build directory was made.
    if [ -f "$TRELVAN_BUILD/CMakeCache.txt" ]; then
        cmake -S "$TRELVAN_ROOT" -B "$TRELVAN_BUILD" "$@" > /dev/null || return 1
    else
        cmake -S "$TRELVAN_ROOT" -B "$TRELVAN_BUILD" -G Ninja \
            -DCMAKE_BUILD_TYPE="${TRELVAN_BUILD_TYPE:-RelWithDebInfo}" "$@" || return 1
    fi
    cmake --build "$TRELVAN_BUILD" --parallel "$jobs"
}
