#!/usr/bin/env bash
# A small calibration through GNU parallel, the way scripts/calibrate runs a
# whole one:
#
#   calibration-pipeline.sh local BUILD   on this machine; then a job table cut
#                                         short (a job killed while writing) and
#                                         the round's decision undone: the rerun
#                                         plays that job alone again and decides
#                                         the same table
#   calibration-pipeline.sh ssh BUILD     through the ssh path to this machine,
#                                         with an sshd the test starts on a free
#                                         port: the same table as on this machine
#                                         (exit 77, skipped, where no sshd can run)
set -euo pipefail
mode="$1"
build="$(realpath "$2")"
cd "$(dirname "$0")/../.."
tmp="$(mktemp -d)"
sshd_pid=""
cleanup() {
    if [ -n "$sshd_pid" ]; then kill "$sshd_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

levels="12,160,455"
calibrate() { # WORK OUT [HOSTS]
    BUBBLES_CALIBRATE_BUILD="$build" BUBBLES_CALIBRATE_NO_BUILD=1 BUBBLES_CALIBRATE_WORK="$1" \
        BUBBLES_CALIBRATE_OUT="$2" BUBBLES_CALIBRATE_RUNS=3 BUBBLES_CALIBRATE_ROUNDS=1 BUBBLES_CALIBRATE_JOBS=3 \
        BUBBLES_CALIBRATE_HOSTS="${3:-}" scripts/calibrate "$levels"
}
fail() { echo "calibration-pipeline: $*" >&2; exit 1; }
entries() { grep -cE '^    \[(12|160|455), [1-9][0-9]*, [1-9]' "$1" || true; }

calibrate "$tmp/local" "$tmp/local.json" >"$tmp/local.log" 2>&1 || { cat "$tmp/local.log"; fail "the calibration failed"; }
[ "$(entries "$tmp/local.json")" = 3 ] || { cat "$tmp/local.json"; fail "the table lacks measured shots and stars"; }
grep -q "plays/s" "$tmp/local.log" || fail "no progress line"

if [ "$mode" = local ]; then
    # A job killed half-way leaves a table cut short; the round is decided again.
    victim="$(ls "$tmp/local/results"/r01-weak-*.csv | head -n 1)"
    others=("$tmp/local/results"/r01-*.csv)
    touch -d '2000-01-01' "${others[@]}"
    head -c 300 "$victim" >"$victim.cut" && mv "$victim.cut" "$victim"
    touch -d '2000-01-01' "$victim"
    rm "$tmp/local/r01.decided"
    cp "$tmp/local.json" "$tmp/first.json"
    calibrate "$tmp/local" "$tmp/local.json" >"$tmp/rerun.log" 2>&1 || { cat "$tmp/rerun.log"; fail "the rerun failed"; }
    grep -q "incomplete" "$tmp/rerun.log" || { cat "$tmp/rerun.log"; fail "the cut table was not noticed"; }
    rerun=0
    for f in "${others[@]}"; do
        if [ "$f" -nt "$tmp/first.json" ]; then rerun=$((rerun + 1)); fi
    done
    [ "$rerun" = 1 ] || fail "$rerun jobs ran again; only the cut one should have"
    cmp -s "$tmp/first.json" "$tmp/local.json" || fail "the rerun decided another table"
    echo "calibration-pipeline: local calibration, and a cut job run again alone"
    exit 0
fi

# The ssh path: an sshd of the test's own on a free port of this machine.
sshd="$(command -v sshd || echo /usr/sbin/sshd)"
if [ ! -x "$sshd" ]; then
    echo "calibration-pipeline: SKIPPED the ssh path: no sshd here (scripts/setup --ssh-test installs it)"
    exit 77
fi
mkdir -p "$tmp/ssh"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/ssh/host" >/dev/null
ssh-keygen -q -t ed25519 -N '' -f "$tmp/ssh/user" >/dev/null
cp "$tmp/ssh/user.pub" "$tmp/ssh/authorized_keys"
chmod 600 "$tmp/ssh/authorized_keys"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null ||
    echo $((20000 + RANDOM % 20000)))"
cat >"$tmp/ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $tmp/ssh/host
AuthorizedKeysFile $tmp/ssh/authorized_keys
PidFile $tmp/ssh/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
EOF
# sshd wants its privilege separation folder; a machine without it and
# without the right to make it cannot run one.
if [ ! -d /run/sshd ] && ! mkdir -p /run/sshd 2>/dev/null; then
    echo "calibration-pipeline: SKIPPED the ssh path: sshd cannot run here (no /run/sshd)"
    exit 77
fi
if ! "$sshd" -f "$tmp/ssh/sshd_config" -E "$tmp/ssh/sshd.log"; then
    echo "calibration-pipeline: SKIPPED the ssh path: sshd did not start: $(cat "$tmp/ssh/sshd.log" 2>/dev/null)"
    exit 77
fi
for _ in $(seq 50); do [ -s "$tmp/ssh/sshd.pid" ] && break; sleep 0.1; done
sshd_pid="$(cat "$tmp/ssh/sshd.pid" 2>/dev/null || true)"
login="ssh -p $port -i $tmp/ssh/user -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR $(id -un)@127.0.0.1"
ok=0
for _ in $(seq 30); do
    if $login true 2>/dev/null; then ok=1; break; fi
    sleep 0.2
done
if [ "$ok" != 1 ]; then
    echo "calibration-pipeline: SKIPPED the ssh path: no login through the test's sshd: $(tail -n 3 "$tmp/ssh/sshd.log")"
    exit 77
fi
echo "3/$login" >"$tmp/hosts"
calibrate "$tmp/remote" "$tmp/remote.json" "$tmp/hosts" >"$tmp/remote.log" 2>&1 ||
    { cat "$tmp/remote.log"; fail "the calibration over ssh failed"; }
cmp -s "$tmp/local.json" "$tmp/remote.json" || { diff "$tmp/local.json" "$tmp/remote.json" || true; fail "over ssh the table differs"; }
echo "calibration-pipeline: the calibration over ssh to this machine (port $port) gave the same table as on it"
