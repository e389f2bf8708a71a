#!/bin/sh
# The scanner's demonstration lab (scripts/run.sh --scanner-lab), run as root without sudo, with a
# stand-in for the program that closes once both of the lab's simulators run: when it has closed,
# nothing the lab started may be left running (so its namespaces are gone with it). The lab runs
# in a PID namespace of this check's own, whose first process stays to look (and ends whatever
# is left when it goes). Exits 77 (CTest: skipped) without root or namespaces.
# check_scanner_lab.sh SOURCE_DIR DEVSIM
set -u
source_dir=$1
devsim=$2
if ! unshare --pid --fork --mount-proc true 2>/dev/null; then
    echo "SKIP: no permission to create a PID and mount namespace here (needs root)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$devsim" "$work/halvion-devsim"
cat > "$work/HalvionIpConfigurator" <<'STANDIN'
#!/bin/sh
# Closes once both simulators run (bounded: 20 s), as a user closes the window.
tries=0
while [ $tries -lt 200 ]; do
    running=0
    for comm in /proc/[0-9]*/comm; do
        read -r name < "$comm" 2>/dev/null && [ "$name" = halvion-devsim ] && running=$((running + 1))
    done
    if [ $running -ge 2 ]; then
        echo "$running" > "$HALVION_BIN_DIR/seen"
        sleep 1 # the simulators have started listening
        exit 0
    fi
    tries=$((tries + 1))
    sleep 0.1
done
exit 1
STANDIN
chmod +x "$work/HalvionIpConfigurator"

exec unshare --pid --fork --mount-proc sh -c '
    cd "$1" || exit 1
    HALVION_BIN_DIR=$2 tests/netlab/run_in_sweep_lab.sh bash scripts/scanner-lab.sh
    status=$?
    [ $status -eq 77 ] && exit 77
    if [ ! -f "$2/seen" ]; then
        echo "FAIL: the lab ended (status $status) before both simulators ran"
        exit 1
    fi
    left=""
    for stat in /proc/[0-9]*/stat; do
        read -r pid comm state rest < "$stat" 2>/dev/null || continue
        # This shell, and what has ended already (not yet reaped).
        [ "$pid" = 1 ] || [ "$state" = Z ] || left="$left $pid$comm"
    done
    if [ -n "$left" ]; then
        echo "FAIL: left running after the program closed:$left"
        exit 1
    fi
    echo "PASS: the lab ended (status $status) with its two simulators, its race and its namespaces"
' check "$source_dir" "$work"
