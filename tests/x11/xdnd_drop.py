#!/usr/bin/python3
"""Drop files on an X window the way a file manager does (XDND v5, text/uri-list).

usage: xdnd_drop.py [--with-text] [--addresses] WINDOW_ID ROOT_X ROOT_Y PATH...
  WINDOW_ID  the top-level window (xdotool search --name ...); ROOT_X ROOT_Y where the pointer is
  --with-text  offer text/plain (the addresses as text) beside text/uri-list, as many file managers do
  --addresses  the arguments after ROOT_Y are addresses, sent as they are written
Prints what the target answered (status accept flag, finished). Needs python3-xlib (apt-get).
"""
import sys
import time
import urllib.parse

from Xlib import X, display, protocol, Xatom

d = display.Display()
root = d.screen().root
args = sys.argv[1:]
with_text = args[:1] == ['--with-text']
if with_text:
    args = args[1:]
as_addresses = args[:1] == ['--addresses']
if as_addresses:
    args = args[1:]
target = d.create_resource_object('window', int(args[0], 0))
rx, ry = int(args[1]), int(args[2])
paths = args[3:]
if as_addresses:
    uris = ''.join(p + '\r\n' for p in paths).encode()
else:
    uris = ''.join('file://' + urllib.parse.quote(p) + '\r\n' for p in paths).encode()

A = lambda n: d.intern_atom(n)
XdndAware, XdndEnter, XdndPosition, XdndStatus = A('XdndAware'), A('XdndEnter'), A('XdndPosition'), A('XdndStatus')
XdndDrop, XdndFinished, XdndLeave, XdndSelection = A('XdndDrop'), A('XdndFinished'), A('XdndLeave'), A('XdndSelection')
XdndActionCopy, uri_list, XdndTypeList = A('XdndActionCopy'), A('text/uri-list'), A('XdndTypeList')
text_plain, utf8_text = A('text/plain'), A('text/plain;charset=utf-8')
types = [uri_list] + ([text_plain, utf8_text] if with_text else [])

src = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
src.change_property(XdndTypeList, Xatom.ATOM, 32, types)
src.set_selection_owner(XdndSelection, X.CurrentTime)
d.sync()


def send(msg_type, data):
    ev = protocol.event.ClientMessage(window=target, client_type=msg_type, data=(32, data))
    target.send_event(ev, event_mask=0)
    d.flush()


def wait_for(kind, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        while d.pending_events():
            ev = d.next_event()
            if ev.type == X.SelectionRequest:
                prop = ev.property if ev.property != X.NONE else ev.target
                ev.requestor.change_property(prop, ev.target, 8, uris)
                reply = protocol.event.SelectionNotify(time=ev.time, requestor=ev.requestor,
                                                       selection=ev.selection, target=ev.target,
                                                       property=prop)
                ev.requestor.send_event(reply, event_mask=0)
                d.flush()
                print('served selection request for', d.get_atom_name(ev.target))
            elif ev.type == X.ClientMessage and ev.client_type == kind:
                return ev
        time.sleep(0.01)
    return None


version = 5
send(XdndEnter, [src.id, version << 24] + (types + [0, 0, 0])[:3])
send(XdndPosition, [src.id, 0, (rx << 16) | ry, X.CurrentTime, XdndActionCopy])
st = wait_for(XdndStatus)
if st is None:
    print('no XdndStatus')
    sys.exit(1)
accepted = st.data[1][1] & 1
print('status: accept =', accepted)
if not accepted:
    send(XdndLeave, [src.id, 0, 0, 0, 0])
    sys.exit(2)
send(XdndDrop, [src.id, 0, X.CurrentTime, 0, 0])
fin = wait_for(XdndFinished, 10.0)
print('finished:', None if fin is None else fin.data[1][:3])
