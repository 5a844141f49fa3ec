# Shared by the scripts: build_tree DIR [cmake options...] configures a tree
# once and builds it; step prints a heading.
build_tree() {
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$dir" -- -j"$(nproc)" >&2
}

step() { printf '\n== %s\n' "$*"; }
