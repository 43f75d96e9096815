"""Decodes the sample BMP files of imageio_samples with Pillow and compares
every pixel with the expected ones.

Usage: pillow_check.py <imageio_samples executable> <work directory>
"""
import os
import subprocess
import sys

from PIL import Image


def main():
    samples_exe, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    subprocess.run([samples_exe, work], check=True)
    failures = 0
    depths = set()
    with open(os.path.join(work, "manifest.txt")) as manifest:
        for line in manifest:
            name, w, h, bits = line.split()
            w, h, bits = int(w), int(h), int(bits)
            depths.add(bits)
            with Image.open(os.path.join(work, name + ".bmp")) as img:
                if img.size != (w, h):
                    print(f"{name}: size {img.size}, expected {(w, h)}")
                    failures += 1
                    continue
                got = img.convert("RGB").tobytes()
            with open(os.path.join(work, name + ".rgb"), "rb") as f:
                want = f.read()
            if got != want:
                first = next(i for i in range(len(want)) if got[i] != want[i]) // 3
                print(f"{name} ({bits} bits): pixel {first % w},{first // w} differs")
                failures += 1
            else:
                print(f"{name} ({bits} bits): {w}x{h} ok")
    if depths != {1, 4, 8, 24}:
        print(f"depths covered {sorted(depths)}, expected 1, 4, 8 and 24")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
