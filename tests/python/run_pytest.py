"""Runs the Python module's tests for ctest: exit 77 (skipped) without pytest, NumPy or the
module; pytest's exit 5 (no tests collected) counts as skipped too, not as a failure."""
import importlib.util
import subprocess
import sys

SKIP = 77


def main():
    here = sys.argv[1]
    for needed in ("pytest", "numpy", "vexa"):
        if importlib.util.find_spec(needed) is None:
            print(f"skipped: no Python module '{needed}'")
            return SKIP
    rc = subprocess.call([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", here])
    return SKIP if rc == 5 else rc


if __name__ == "__main__":
    sys.exit(main())
