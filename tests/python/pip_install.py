"""pip installs the module into a fresh virtual environment (NumPy from the system's site
packages, nothing downloaded) and the installed module renders a fixture. Exit 77 (skipped)
without NumPy, setuptools, wheel, venv or pip.

    pip_install.py SOURCE_DIR BUILD_DIR"""
import importlib.util
import os
import pathlib
import subprocess
import sys
import tempfile

SKIP = 77

CHECK = """
import importlib.metadata, pathlib, sys
import vexa
assert pathlib.Path(vexa.__file__).is_relative_to(sys.prefix), vexa.__file__
assert any(r.startswith("numpy") for r in importlib.metadata.requires("vexa")), "NumPy is declared"
assert importlib.metadata.version("vexa") == vexa.__version__
fixture = pathlib.Path(sys.argv[1])
if fixture.exists():
    with vexa.open(fixture) as p:
        frames = p.render(1)
        assert frames.shape == (44100, 2) and abs(frames).max() > 1000, frames.shape
        print("rendered", fixture.name)
"""


def main():
    source, build = sys.argv[1], sys.argv[2]
    for needed in ("numpy", "setuptools", "wheel", "venv", "pip"):
        if importlib.util.find_spec(needed) is None:
            print(f"skipped: no Python module '{needed}'")
            return SKIP
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    env["TALVIK_BUILD_DIR"] = build   # the module is built there already: the build is quick
    env["PIP_NO_INPUT"] = "1"
    with tempfile.TemporaryDirectory(prefix="talvik_pip_") as tmp:
        venv = pathlib.Path(tmp) / "venv"
        subprocess.check_call([sys.executable, "-m", "venv", "--without-pip", "--system-site-packages", str(venv)])
        python = str(venv / "bin" / "python")
        subprocess.check_call([sys.executable, "-m", "pip", "--python", python, "install", "--quiet",
                               "--no-build-isolation", "--no-index", "--disable-pip-version-check", source],
                              env=env, cwd=tmp)
        fixture = pathlib.Path(source) / ".." / "shared" / "fixtures" / "sndh" / "Lap_27.sndh"
        env["VEXA_HOME"] = tmp
        subprocess.check_call([python, "-c", CHECK, str(fixture)], env=env, cwd=tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
