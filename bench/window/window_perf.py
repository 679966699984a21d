#!/usr/bin/env python3
"""Windowed CPU cost of the game against a peer game, side by side.

Run under one virtual display (scripts/perf --window starts it):

    window_perf.py PROGRAM ASSETS COUNTER_LIB [--runs N] [--seconds S] [--json FILE]

For each scene the game and the peer (`frozen-bubble`, an open bubble shooter
drawn with SDL 1.2 dirty rectangles) run in turn, alternating, RUNS times
each. A run waits for the program to settle, then reads the whole process's
CPU time from /proc and the frames it showed (counted by COUNTER_LIB,
preloaded) over S seconds. Printed per scene and program: CPU per displayed
frame and per second (min / median / max over the runs), frames a second,
and the ratio of the game's medians to the peer's.

Scenes: play (the game's autoplayer; the peer steered by xdotool keys, sent
with the pointer over its window, where they reach it), and the
idle pages cover, map and a board at rest. A page that does not change
shows no frames, so idle pages are judged on CPU per second.
"""
import argparse
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

PEER = "/usr/games/frozen-bubble"
PEER_ARGS = ["--no-sound", "--no-fullscreen"]
SETTLE_SEC = 6.0
PLAY_BUTTON = "460 down 360 485\n462 up 360 485\n"


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def frames(path):
    try:
        with open(path, "rb") as f:
            data = f.read(8)
        return struct.unpack("<Q", data)[0] if len(data) == 8 else 0
    except OSError:
        return 0


def steer_peer(pid, stop):
    """Aims left and right and shoots, as a player would, until `stop` is set."""
    window = None
    for _ in range(50):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                               text=True).stdout.split()
        if found:
            window = found[-1]
            break
        time.sleep(0.2)
    if window:
        # Without a window manager the keyboard follows the pointer (the
        # server's default focus): keys reach the peer only while the pointer
        # is over its window, whatever focus was asked for.
        subprocess.run(["xdotool", "mousemove", "--window", window, "320", "240"], capture_output=True)
        subprocess.run(["xdotool", "windowfocus", window], capture_output=True)
    step = 0
    while not stop.is_set():
        key = ("Left", "Right")[(step // 2) % 2]
        subprocess.run(["xdotool", "keydown", key], capture_output=True)
        stop.wait(0.25)
        subprocess.run(["xdotool", "keyup", key], capture_output=True)
        subprocess.run(["xdotool", "key", "Up"], capture_output=True)
        stop.wait(0.9)
        step += 1


def measure(args, env_extra, seconds, steer=False, settle=SETTLE_SEC):
    counter = tempfile.NamedTemporaryFile(delete=False)
    counter.close()
    os.unlink(counter.name)
    env = dict(os.environ, PRESENT_COUNT_FILE=counter.name, LD_PRELOAD=OPTIONS.counter, **env_extra)
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop = threading.Event()
    steering = None
    try:
        if steer:
            steering = threading.Thread(target=steer_peer, args=(proc.pid, stop), daemon=True)
            steering.start()
        time.sleep(settle)
        if proc.poll() is not None:
            raise SystemExit("perf: %s ended early (exit %s)" % (" ".join(args), proc.returncode))
        c0, f0, t0 = cpu_seconds(proc.pid), frames(counter.name), time.monotonic()
        time.sleep(seconds)
        c1, f1, t1 = cpu_seconds(proc.pid), frames(counter.name), time.monotonic()
    finally:
        stop.set()
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        if steering:
            steering.join(5)
        if os.path.exists(counter.name):
            os.unlink(counter.name)
    cpu_ms, shown, wall = (c1 - c0) * 1000.0, f1 - f0, t1 - t0
    return {"cpu_ms_per_frame": cpu_ms / shown if shown else None, "cpu_ms_per_s": cpu_ms / wall,
            "fps": shown / wall}


def scenes(data_with_record):
    game = [OPTIONS.program, "--assets", OPTIONS.assets, "--scale", "1"]
    map_script = os.path.join(data_with_record, "..", "map.txt")
    with open(map_script, "w") as f:
        f.write(PLAY_BUTTON)
    return [
        # (name, judged on, game args (data dir appended), game keeps the record, seconds the game
        # settles, peer args, steer the peer)
        ("play", "cpu_ms_per_frame", game + ["--level", "1635", "--bot", "--seed", "11"], True, SETTLE_SEC,
         PEER_ARGS + ["--solo", "--level", "1"], True),
        ("cover", "cpu_ms_per_s", game, False, SETTLE_SEC, PEER_ARGS, False),
        # The script taps Play on frame 460; the map has settled a few seconds later.
        ("map", "cpu_ms_per_s", game + ["--script", map_script], True, 12.0, PEER_ARGS, False),
        ("board at rest", "cpu_ms_per_s", game + ["--level", "25"], True, SETTLE_SEC,
         PEER_ARGS + ["--solo", "--level", "1", "--no-time-limit"], False),
    ]


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return (min(values), statistics.median(values), max(values))


def fmt(triple, unit):
    if triple is None:
        return "no frames shown"
    return "%.2f / %.2f / %.2f %s" % (triple[0], triple[1], triple[2], unit)


def main():
    if not shutil.which("xdotool") or not os.path.exists(PEER):
        raise SystemExit("perf: the peer needs frozen-bubble and xdotool (scripts/setup --perf-peer)")
    results = []
    with tempfile.TemporaryDirectory() as tmp:
        record = os.path.join(tmp, "record")
        os.makedirs(record)
        # A player who has won the first level opens on the map, not on a tutorial.
        subprocess.run([OPTIONS.program, "--headless", "--no-draw", "--assets", OPTIONS.assets, "--data-dir", record,
                        "--seed", "3", "--level", "1", "--bot"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        for name, judged, game_args, keeps_record, settle, peer_args, steer in scenes(record):
            if OPTIONS.only and name not in OPTIONS.only:
                continue
            runs = {"game": [], "peer": []}
            for i in range(OPTIONS.runs):
                data = os.path.join(tmp, "run")
                shutil.rmtree(data, ignore_errors=True)
                if keeps_record:
                    shutil.copytree(record, data)
                else:
                    os.makedirs(data)
                runs["game"].append(measure(game_args + ["--data-dir", data], {}, OPTIONS.seconds, settle=settle))
                runs["peer"].append(measure([PEER] + peer_args, {"HOME": tmp}, OPTIONS.seconds, steer))
            row = {"scene": name, "judged": judged, "runs": OPTIONS.runs, "seconds": OPTIONS.seconds}
            for who in ("game", "peer"):
                row[who] = {k: spread([r[k] for r in runs[who]]) for k in ("cpu_ms_per_frame", "cpu_ms_per_s", "fps")}
            g, p = row["game"][judged], row["peer"][judged]
            row["ratio"] = g[1] / p[1] if g and p and p[1] > 0 else None
            results.append(row)
            print("%s (%d runs of %.0f s each, min / median / max):" % (name, OPTIONS.runs, OPTIONS.seconds))
            for who in ("game", "peer"):
                r = row[who]
                print("  %-5s CPU per displayed frame %s; CPU per second %s; %s frames a second"
                      % (who, fmt(r["cpu_ms_per_frame"], "ms"), fmt(r["cpu_ms_per_s"], "ms"),
                         "%.1f" % r["fps"][1] if r["fps"] else "-"))
            print("  ratio (game / peer, medians of %s): %s" % (
                "CPU per displayed frame" if judged == "cpu_ms_per_frame" else "CPU per second",
                "%.2fx" % row["ratio"] if row["ratio"] is not None else "-"))
            sys.stdout.flush()
    if OPTIONS.json:
        with open(OPTIONS.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("assets")
    parser.add_argument("counter")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=22.0)
    parser.add_argument("--json")
    parser.add_argument("--only", action="append", help="measure only this scene (repeatable)")
    OPTIONS = parser.parse_args()
    main()
