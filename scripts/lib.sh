# Shared by the scripts. configure_tree DIR [cmake options...] configures a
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

step() { printf '\n== %s\n' "$*"; }
