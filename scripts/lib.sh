# Shared by the scripts. install_packages PACKAGE... installs the Debian
# packages that are missing (and nothing when all are there); configure_tree DIR [cmake options...] configures a
# tree once; build_tree DIR [cmake options...] configures it and builds all of
# it; step prints a heading.
configure_tree() {
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    fi
}

build_tree() {
    configure_tree "$@"
    cmake --build "$1" -- -j"$(nproc)" >&2
}

# Prints a stage's heading with the seconds the script has run so far.
step() { printf '\n== %s (at %d s)\n' "$*" "$SECONDS"; }

install_packages() {
    local missing=() package sudo=""
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "installing: ${missing[*]}" >&2
    $sudo apt-get update -qq </dev/null
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}
