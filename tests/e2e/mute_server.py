#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""mute_server.py PATH - a sound server that hangs: listens on the Unix
socket PATH, accepts every connection and keeps it open, and never reads or
writes a byte, until stopped (SIGTERM). Given as PULSE_SERVER=unix:PATH, a
client's connect neither fails nor goes on.
"""
import signal
import socket
import sys

server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(64)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
held = []
while True:
    conn, _ = server.accept()
    held.append(conn)
