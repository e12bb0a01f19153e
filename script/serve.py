#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# serve.py - the static file server of script/serve: Python's own, on
# 127.0.0.1 alone and over one folder, that answers a path it cannot read
# (a NUL or another control character, a broken %-escape, bytes that are not
# UTF-8) with 400 Bad Request, and a request that fails in any other way
# with a line on standard error instead of a traceback.
# Usage: script/serve.py PORT FOLDER
import functools
import http.server
import re
import sys
import urllib.parse

BAD_ESCAPE = re.compile(r"%(?![0-9A-Fa-f]{2})")


def readable(target):
    """True when the path of the request target `target` names a file name
    that can be looked up: well-formed escapes, UTF-8, no control character.
    The handler itself keeps the lookup inside the folder (it drops `..`)."""
    path = target.split("?", 1)[0].split("#", 1)[0]
    if BAD_ESCAPE.search(path):
        return False
    try:
        name = urllib.parse.unquote(path, errors="strict")
    except UnicodeDecodeError:
        return False
    return not any(ord(c) < 0x20 or ord(c) == 0x7F for c in name)


class Handler(http.server.SimpleHTTPRequestHandler):
    # GET and HEAD both go through send_head.
    def send_head(self):
        if not readable(self.path):
            self.send_error(400, "Bad path")
            return None
        return super().send_head()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        print(f"serve: a request from {client_address[0]} failed: {error!r}", file=sys.stderr)


def main(argv):
    if len(argv) != 3 or not re.fullmatch(r"[0-9]{1,5}", argv[1]) or not 1 <= int(argv[1]) <= 65535:
        print("usage: script/serve.py PORT FOLDER   (PORT a whole number from 1 to 65535)", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=argv[2])
    try:
        server = Server(("127.0.0.1", int(argv[1])), handler)
    except OSError as e:
        print(f"serve: cannot serve on 127.0.0.1:{argv[1]}: {e.strerror}", file=sys.stderr)
        return 1
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
