#!/usr/bin/env python3
"""Screenshots of a fixed set of pages and frames, and their comparison.

    screens.py shoot PROGRAM ASSETS OUT_DIR   write the set (seeded headless runs)
    screens.py compare DIR_A DIR_B            pixel-compare two sets; exit 1 on any difference

The set covers the logo, loading and cover pages, the quit and settings
dialogs, the world map and a level preview, the first level's tutorial and
its result page, play of levels of every size (the autoplayer shooting) and
the pause dialog. Every run is seeded and headless, so a set repeats exactly;
two builds that draw the same give byte-identical sets.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PLAY = "460 down 360 485\n462 up 360 485\n"  # the cover's Play button


def runs():
    """(name, uses the record of the first level, extra args, script, frames, screenshot frames)."""
    return [
        ("fresh", False, ["--seed", "1"], "", 1000, [100, 250, 450, 690, 1000]),
        ("quit", False, ["--seed", "1"], "460 back\n", 540, [530]),
        ("level1", False, ["--seed", "3", "--level", "1", "--bot"], "", 1100, [300, 500, 700, 860, 1000]),
        ("map", True, ["--seed", "1"], PLAY + "800 down 175 640\n802 up 175 640\n", 1000, [700, 790, 900, 1000]),
        ("settings", True, ["--seed", "1"], PLAY + "800 down 655 1218\n802 up 655 1218\n", 900, [890]),
        ("level25", True, ["--seed", "5", "--level", "25", "--bot"], "", 1500, [200, 400, 600, 900, 1200, 1500]),
        ("level300", True, ["--seed", "6", "--level", "300", "--bot"], "", 1500, [300, 700, 1100, 1500]),
        ("level1635", True, ["--seed", "7", "--level", "1635", "--bot"], "", 1500, [300, 700, 1100, 1500]),
        ("pause", True, ["--seed", "8", "--level", "25"], "400 down 665 1222\n402 up 665 1222\n", 470, [460]),
    ]


def shoot(program, assets, out):
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        record = os.path.join(tmp, "record")
        os.makedirs(record)
        # The first level won once, so later runs start at the map and may open other levels.
        subprocess.run([program, "--headless", "--no-draw", "--assets", assets, "--data-dir", record, "--seed", "3",
                        "--level", "1", "--bot"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        for name, recorded, extra, script, frames, shots in runs():
            data = os.path.join(tmp, name)
            if recorded:
                shutil.copytree(record, data)
            else:
                os.makedirs(data)
            args = [program, "--headless", "--assets", assets, "--data-dir", data, "--frames", str(frames)] + extra
            if script:
                path = os.path.join(tmp, name + ".txt")
                with open(path, "w") as f:
                    f.write(script)
                args += ["--script", path]
            for frame in shots:
                args += ["--screenshot", "%d:%s" % (frame, os.path.join(out, "%s-%05d.png" % (name, frame)))]
            done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if done.returncode != 0:
                sys.exit("screens: %s failed:\n%s" % (name, done.stdout[-2000:]))


def decode_png(path):
    """(width, height, bytes per pixel, rows of raw pixel bytes) of an 8-bit non-interlaced PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(path + ": only 8-bit grey/RGB/RGBA, not interlaced")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def compare(a, b):
    names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
    bad = 0
    for name in names:
        pa, pb = os.path.join(a, name), os.path.join(b, name)
        if not (os.path.exists(pa) and os.path.exists(pb)):
            print("%-28s only in %s" % (name, a if os.path.exists(pa) else b))
            bad += 1
            continue
        if open(pa, "rb").read() == open(pb, "rb").read():
            print("%-28s identical" % name)
            continue
        wa, ha, ca, ra = decode_png(pa)
        wb, hb, cb, rb = decode_png(pb)
        if (wa, ha, ca) != (wb, hb, cb):
            print("%-28s sizes differ: %dx%d against %dx%d" % (name, wa, ha, wb, hb))
            bad += 1
            continue
        differing, box = 0, None
        for y in range(ha):
            if ra[y] == rb[y]:
                continue
            for x in range(wa):
                if ra[y][x * ca:(x + 1) * ca] != rb[y][x * ca:(x + 1) * ca]:
                    differing += 1
                    box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x),
                                                            max(box[3], y))
        if differing:
            print("%-28s %d pixels differ, within x %d-%d, y %d-%d" % ((name, differing) + (box[0], box[2], box[1],
                                                                                          box[3])))
            bad += 1
        else:
            print("%-28s same pixels" % name)
    print("%d pictures, %d differ" % (len(names), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "shoot":
        shoot(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
