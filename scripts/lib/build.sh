# Sourced by the scripts that build before they run: `build PRESET TARGET...` configures and builds
# with one line of progress on standard error ("build: 37/412"), rewritten in place on a terminal
# and printed every 25 steps elsewhere, so a first build (minutes) never shows a silent screen; the
# compiler's messages go through whole. Quiet when everything is up to date.
build() {
    local preset=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    local tty=0
    [ -t 2 ] && tty=1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)" ${targets[@]+"${targets[@]}"} 2>&1 |
        awk -v tty="$tty" -v preset="$preset" '
            /^\[[0-9]+\/[0-9]+\] / {
                step = substr($1, 2, length($1) - 2)
                split(step, n, "/")
                if (n[1] == 0) next
                if (tty) { printf "\rbuild (%s): %s", preset, step; open = 1 }
                else if (n[1] == 1 || n[1] % 25 == 0 || n[1] == n[2]) print "build (" preset "): " step
                fflush()
                next
            }
            /^ninja: no work to do/ { next }
            { if (open) { print ""; open = 0 } print; fflush() }
            END { if (open) print "" }
        ' >&2
}
