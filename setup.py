"""Builds the Python module with the project's CMake for the interpreter running this (pip's),
then lets setuptools package it. TALVIK_BUILD_DIR names a CMake build tree to build in (an
existing one is brought up to date, which is quick); by default a tree of its own is made under
setuptools' build folder."""
import os
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
os.makedirs(os.path.join(ROOT, "build", "python-package"), exist_ok=True)   # setup.cfg's folders


def version():
    """The library's version, as the build gives it to the library, the tool and vexa.pc."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"project\(talvik\s+VERSION\s+([0-9][0-9.]*)", f.read())
    if not found:
        sys.exit("setup.py: no project version in CMakeLists.txt")
    return found.group(1)


class cmake_build_ext(build_ext):
    def build_extension(self, ext):
        tree = os.environ.get("TALVIK_BUILD_DIR") or os.path.join(os.path.abspath(self.build_temp), "cmake")
        if not os.path.exists(os.path.join(tree, "CMakeCache.txt")):
            subprocess.check_call(["cmake", "-S", ROOT, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
                                   "-DPython3_EXECUTABLE=" + sys.executable,
                                   "-DTALVIK_TESTS=OFF", "-DTALVIK_BENCH=OFF"])
        jobs = str(min(os.cpu_count() or 1, 6))
        subprocess.check_call(["cmake", "--build", tree, "--target", "vexa_python", "-j", jobs])
        built = os.path.join(tree, "python", "vexa" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not os.path.exists(built):
            sys.exit(f"setup.py: {built} was not built: the tree {tree} is built for another Python "
                     f"than {sys.executable} (or without pybind11)")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(version=version(), ext_modules=[Extension("vexa", sources=[])], cmdclass={"build_ext": cmake_build_ext})
