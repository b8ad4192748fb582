#!/usr/bin/python3
"""Press and release keys on the X display as a keyboard does (the XTEST extension): the
server hands them to whichever window has the focus, as the window manager gave it.

usage: press_keys.py KEYSYM...   (X key names: F1, Escape, Return, ...)
Needs python3-xlib (apt-get).
"""
import sys

from Xlib import X, XK, display
from Xlib.ext import xtest

d = display.Display()
if not d.has_extension('XTEST'):
    sys.exit('the X server has no XTEST extension')
for name in sys.argv[1:]:
    code = d.keysym_to_keycode(XK.string_to_keysym(name))
    if code == 0:
        sys.exit('no key for ' + name)
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()
