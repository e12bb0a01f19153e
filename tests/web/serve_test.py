#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# serve_test.py - script/serve and its server, script/serve.py. The server,
# started on a free port over a scratch folder: a file is served, a missing
# one is 404, a path it cannot read (%00, a control character, a broken
# escape, bytes that are not UTF-8) is 400 with no traceback, no `..` leaves
# the folder, and it serves on afterwards. script/serve: --help prints its
# usage, and a bad port or argument gets one line and exit code 2 before
# anything is installed or built (cmake and the package tools are stubs that
# must not be called).
# Usage: serve_test.py SOURCE_DIR
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time

root = sys.argv[1]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def request(port, method, target):
    """The status and body of one request, the target sent as it is; no
    status when the server gave no answer."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    try:
        conn.putrequest(method, target, skip_host=True, skip_accept_encoding=True)
        conn.putheader("Host", f"127.0.0.1:{port}")
        conn.endheaders()
        reply = conn.getresponse()
        return reply.status, reply.read()
    except (OSError, http.client.HTTPException):
        return None, b""
    finally:
        conn.close()


def start_server(scratch, folder):
    for _ in range(5):
        port = free_port()
        log = open(os.path.join(scratch, "serve.log"), "w+")
        server = subprocess.Popen([sys.executable, os.path.join(root, "script/serve.py"), str(port), folder],
                                  stdout=log, stderr=subprocess.STDOUT)
        for _ in range(100):
            if server.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return server, port, log
            except OSError:
                time.sleep(0.05)
        server.kill()
        server.wait()
        log.close()
    sys.exit("the server did not start")


def server_cases(scratch):
    folder = os.path.join(scratch, "page")
    os.makedirs(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write("the page\n")
    with open(os.path.join(folder, "sub", "a.txt"), "w") as f:
        f.write("a file below\n")
    with open(os.path.join(scratch, "secret.txt"), "w") as f:
        f.write("outside the folder\n")
    server, port, log = start_server(scratch, folder)
    try:
        check(request(port, "GET", "/index.html") == (200, b"the page\n"), "a file is served")
        check(request(port, "GET", "/") == (200, b"the page\n"), "the folder gives its index.html")
        check(request(port, "GET", "/sub/a.txt")[0] == 200, "a file below is served")
        check(request(port, "GET", "/missing.html")[0] == 404, "a missing file is 404")
        for target in ["/%00", "/index.html%00", "/%00/../index.html", "/sub%00/a.txt", "/a%0ab", "/%1b[31m",
                       "/%zz", "/index.html%", "/%4", "/%c3%28", "/%ff"]:
            check(request(port, "GET", target)[0] == 400, f"GET {target} is 400")
        check(request(port, "HEAD", "/%00")[0] == 400, "HEAD /%00 is 400")
        for target in ["/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/..%2fsecret.txt",
                       "/sub/%2e%2e/%2e%2e/secret.txt", "//../secret.txt"]:
            status, body = request(port, "GET", target)
            check(status != 200 and b"outside" not in body, f"GET {target} stays in the folder ({status})")
        check(request(port, "GET", "/index.html?x=%00") == (200, b"the page\n"), "the query is not read")
        check(request(port, "GET", "/index.html") == (200, b"the page\n"), "it serves on")
        check(server.poll() is None, "the server runs on")
    finally:
        server.terminate()
        server.wait()
    log.seek(0)
    text = log.read()
    check("Traceback" not in text, "no traceback on its standard error")
    if "Traceback" in text:
        print(text)


def script_cases(scratch):
    stubs = os.path.join(scratch, "stubs")
    called = os.path.join(scratch, "called")
    os.makedirs(stubs)
    for tool in ["cmake", "dpkg-query", "apt-get", "sudo", "npm", "emcmake"]:
        path = os.path.join(stubs, tool)
        with open(path, "w") as f:
            f.write(f'#!/bin/sh\necho {tool} >>"{called}"\nexit 1\n')
        os.chmod(path, 0o755)
    env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"])

    def run(*args):
        p = subprocess.run([os.path.join(root, "script/serve"), *args], env=env, capture_output=True, text=True,
                           timeout=30)
        return p.returncode, p.stdout, p.stderr

    rc, out, err = run("--help")
    check(rc == 0 and out.startswith("Usage: script/serve [PORT]") and err == "", "--help prints the usage")
    for args in [["0"], ["65536"], ["99999"], ["abc"], ["80x"], ["-1"], ["1\n2"], ["\x1b[31m"], ["--bogus"],
                 ["8640", "8641"]]:
        rc, out, err = run(*args)
        one_line = err.endswith("\n") and err.count("\n") == 1 and err.startswith("script/serve: ")
        check(rc == 2 and out == "" and one_line and "\x1b" not in err, f"{args!r}: one line, exit code 2 ({rc})")
    check(not os.path.exists(called), "nothing was installed or built for them")


with tempfile.TemporaryDirectory() as scratch:
    server_cases(scratch)
    script_cases(scratch)
if failures:
    sys.exit(f"{len(failures)} checks failed")
