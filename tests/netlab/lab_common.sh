# Shared by the lab runners (sourced, not run): the checks that a lab can be made here, and the
# sleeping processes that hold the lab's extra namespaces.

# lab_require LAB TOOL...: exits 77 (CTest: skipped) unless every tool is installed and this
# user may create a network namespace.
lab_require() {
    lab=$1
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool (util-linux, iproute2) is needed for the $lab"
            exit 77
        fi
    done
    if ! unshare -n true 2>/dev/null; then
        echo "SKIP: no permission to create a network namespace here (needs root)"
        exit 77
    fi
}

# lab_start_holder VAR: starts a sleeping process in a namespace of its own, killed when the
# lab's shell exits, and stores its PID in VAR once the namespace exists (bounded: 50 tries).
# The exit waits for the holders to end, so their namespaces are gone when the lab returns (on a
# loaded machine a killed holder can take a while to run its end).
lab_start_holder() {
    unshare -n sleep 3600 &
    holder_pid=$!
    lab_holders="${lab_holders:-} $holder_pid"
    trap 'kill $lab_holders 2>/dev/null; wait $lab_holders 2>/dev/null || true' EXIT
    tries=0
    while [ "$(readlink /proc/$holder_pid/ns/net)" = "$(readlink /proc/self/ns/net)" ]; do
        tries=$((tries + 1))
        [ $tries -le 50 ] || exit 1
        sleep 0.02
    done
    eval "$1=$holder_pid"
}
