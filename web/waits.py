#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""waits.py - the functions of the page's wasm that may be on the stack while
it waits, which ASYNCIFY must instrument, read from the module itself.

A function may be on the stack during a call of a waiting import when it calls
the import, or a function that may, directly or through call_indirect. An
indirect call reaches only functions in the table (or taken by ref.func) of
the call's own signature, since any other traps: so a call_indirect counts
when one of those may be on the stack, and the others, which
-sASYNCIFY_IGNORE_INDIRECT leaves as they are, cannot reach the wait.

  waits.py list WASM OUT IMPORT...
      WASM carries its functions' names (--profiling-funcs): writes to OUT
      the name of every function that may be on the stack during a call of an
      IMPORT, one a line, as -sASYNCIFY_ADD=@OUT takes them.
  waits.py check WASM SYMBOLS LIST IMPORT...
      WASM as the page serves it, SYMBOLS its symbol map (--emit-symbol-map),
      LIST the list it was linked with: names each function that may be on
      the stack during a call of an IMPORT but is not on LIST or was not
      instrumented (it never reads asyncify's state), and exits 1 when there
      is one.
"""
import os
import re
import sys

# Opcodes by their immediates (the MVP with the sign-extension, saturating
# conversion and bulk memory operations that Emscripten emits).
NO_IMMEDIATE = set(range(0x45, 0xC5)) | {0x00, 0x01, 0x05, 0x0B, 0x0F, 0x1A, 0x1B, 0xD1}
ONE_INDEX = {0x0C, 0x0D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0xD2}
MEMARG = set(range(0x28, 0x3F))
# 0xFC's operations, by how many indices follow (memory indices counted too).
FC_INDICES = {**{n: 0 for n in range(8)}, 8: 2, 9: 1, 10: 2, 11: 1, 12: 2, 13: 1, 14: 2, 15: 1, 16: 1, 17: 1}


class Reader:
    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def byte(self):
        b = self.data[self.at]
        self.at += 1
        return b

    def leb(self, signed):
        result = shift = 0
        while True:
            b = self.byte()
            result |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                return result - (1 << shift) if signed and b & 0x40 else result

    def uleb(self):
        return self.leb(False)

    def sleb(self):
        return self.leb(True)

    def bytes(self, n):
        self.at += n
        return self.data[self.at - n:self.at]

    def name(self):
        return self.bytes(self.uleb()).decode('utf-8', 'replace')

    def limits(self):
        flags = self.uleb()
        self.uleb()
        if flags & 1:
            self.uleb()


class Body:
    """What one function's code calls, and the globals it reads or writes."""

    def __init__(self):
        self.calls, self.indirect, self.refs, self.globals, self.sets = set(), set(), set(), set(), []


def scan_code(r, end, body):
    """Reads instructions up to byte `end`, or, where `end` is None, a
    constant expression up to its own end."""
    while end is None or r.at < end:
        op = r.byte()
        if op == 0x0B and end is None:
            return
        if op in NO_IMMEDIATE:
            continue
        if op in (0x02, 0x03, 0x04):  # block, loop, if: a block type
            if r.data[r.at] in (0x40, 0x7F, 0x7E, 0x7D, 0x7C, 0x7B, 0x70, 0x6F):
                r.at += 1
            else:
                r.sleb()
        elif op == 0x10:
            body.calls.add(r.uleb())
        elif op == 0x11:
            body.indirect.add(r.uleb())
            r.uleb()
        elif op == 0x0E:
            for _ in range(r.uleb() + 1):
                r.uleb()
        elif op in ONE_INDEX:
            index = r.uleb()
            if op == 0xD2:
                body.refs.add(index)
            elif op in (0x23, 0x24):
                body.globals.add(index)
                if op == 0x24:
                    body.sets.append(index)
        elif op in MEMARG:
            r.uleb()
            r.uleb()
        elif op in (0x3F, 0x40, 0xD0):
            r.at += 1
        elif op == 0x41 or op == 0x42:
            r.sleb()
        elif op == 0x43:
            r.at += 4
        elif op == 0x44:
            r.at += 8
        elif op == 0x1C:
            r.at += r.uleb()
        elif op == 0xFC:
            sub = r.uleb()
            if sub not in FC_INDICES:
                raise SystemExit(f'waits.py: unknown operation 0xfc {sub} at byte {r.at}')
            for _ in range(FC_INDICES[sub]):
                r.uleb()
        else:
            raise SystemExit(f'waits.py: unknown opcode {op:#x} at byte {r.at}: a feature this reader does not know')


class Module:
    def __init__(self, path):
        data = open(path, 'rb').read()
        if data[:4] != b'\0asm':
            raise SystemExit(f'waits.py: {path} is not a wasm module')
        self.types, self.sigs, self.names, self.imports, self.exports = [], [], {}, {}, {}
        self.table, self.bodies = set(), {}
        r = Reader(data, 8)
        while r.at < len(data):
            section = r.byte()
            size = r.uleb()
            end = r.at + size
            getattr(self, f'section_{section}', lambda r, end: None)(r, end)
            r.at = end
        for body in self.bodies.values():
            self.table |= body.refs

    def section_0(self, r, end):
        if r.name() != 'name':
            return
        while r.at < end:
            kind, size = r.byte(), r.uleb()
            stop = r.at + size
            if kind == 1:
                for _ in range(r.uleb()):
                    index = r.uleb()
                    self.names[index] = r.name()
            r.at = stop

    def section_1(self, r, end):
        for _ in range(r.uleb()):
            if r.byte() != 0x60:
                raise SystemExit('waits.py: a type that is not a function signature')
            params = bytes(r.bytes(r.uleb()))
            results = bytes(r.bytes(r.uleb()))
            self.types.append((params, results))

    def section_2(self, r, end):
        for _ in range(r.uleb()):
            r.name()
            field = r.name()
            kind = r.byte()
            if kind == 0:
                self.imports[len(self.sigs)] = field
                self.sigs.append(self.types[r.uleb()])
            elif kind == 1:
                r.byte()
                r.limits()
            elif kind == 2:
                r.limits()
            elif kind == 3:
                r.bytes(2)
            else:
                r.byte()
                r.uleb()

    def section_7(self, r, end):
        for _ in range(r.uleb()):
            name = r.name()
            kind, index = r.byte(), r.uleb()
            if kind == 0:
                self.exports[name] = index

    def section_3(self, r, end):
        for _ in range(r.uleb()):
            self.sigs.append(self.types[r.uleb()])

    def section_6(self, r, end):
        body = Body()
        for _ in range(r.uleb()):
            r.bytes(2)
            scan_code(r, None, body)
        self.table |= body.refs

    def section_9(self, r, end):
        for _ in range(r.uleb()):
            flags = r.uleb()
            body = Body()
            if flags & 2 and not flags & 1:
                r.uleb()  # the table
            if not flags & 1:
                scan_code(r, None, body)  # the offset
            if flags & 3:
                r.byte()  # the element kind or reference type
            for _ in range(r.uleb()):
                if flags & 4:
                    scan_code(r, None, body)
                else:
                    self.table.add(r.uleb())
            self.table |= body.refs

    def section_10(self, r, end):
        count = r.uleb()
        first = len(self.sigs) - count
        for k in range(count):
            size = r.uleb()
            stop = r.at + size
            for _ in range(r.uleb()):
                r.uleb()
                r.byte()
            body = Body()
            scan_code(r, stop, body)
            self.bodies[first + k] = body
            r.at = stop

    def waiting(self, waits):
        """The functions that may be on the stack during a call of `waits`."""
        found = {i for i, field in self.imports.items() if self.names.get(i, field) in waits}
        if {self.names.get(i) for i in found} != set(waits):
            missing = set(waits) - {self.names.get(i) for i in found}
            raise SystemExit(f'waits.py: no import {", ".join(sorted(missing))}')
        while True:
            hot = {self.sigs[f] for f in found if f in self.table}
            more = {
                f
                for f, body in self.bodies.items()
                if f not in found and (body.calls & found or any(self.types[t] in hot for t in body.indirect))
            }
            if not more:
                return found - set(self.imports)
            found |= more


def unescape(name):
    return re.sub(r'\\([0-9a-fA-F]{2})', lambda m: chr(int(m.group(1), 16)), name)


def main(argv):
    if len(argv) >= 4 and argv[1] == 'list':
        module = Module(argv[2])
        if not module.names:
            raise SystemExit(f'waits.py: {argv[2]} has no names (link it with --profiling-funcs)')
        names = sorted(module.names[f] for f in module.waiting(argv[4:]))
        with open(argv[3], 'w') as out:
            out.write(''.join(name + '\n' for name in names))
        return 0
    if len(argv) >= 6 and argv[1] == 'check':
        module = Module(argv[2])
        with open(argv[3]) as symbols:
            for line in symbols:
                index, _, name = line.rstrip('\n').partition(':')
                module.names[int(index)] = unescape(name)
        with open(argv[4]) as listed:
            on_list = {line.strip() for line in listed if line.strip()}
        start = [f for f, name in module.names.items() if name == 'asyncify_start_unwind']
        if not start:
            # Emscripten 3.1.69 leaves ASYNCIFY's own functions out of the
            # symbol map; the JS beside the module names their exports.
            js = os.path.splitext(argv[2])[0] + '.js'
            found = re.search(r'_asyncify_start_unwind=wasmExports\["(\w+)"\]', open(js).read()) if os.path.exists(js) else None
            if found and found.group(1) in module.exports:
                start = [module.exports[found.group(1)]]
        if not start or not module.bodies[start[0]].sets:
            print(f'FAIL: {argv[2]} has no asyncify_start_unwind')
            return 1
        state = module.bodies[start[0]].sets[0]
        bad = 0
        waiting = module.waiting(argv[5:])
        for f in sorted(waiting, key=lambda f: module.names.get(f, '')):
            name = module.names.get(f, f'function {f}')
            if name not in on_list:
                print(f'FAIL: {name} may be on the stack while the page waits, but is not on {argv[4]}')
                bad = 1
            if state not in module.bodies[f].globals:
                print(f'FAIL: {name} may be on the stack while the page waits, but ASYNCIFY left it as it was')
                bad = 1
        if not bad:
            print(f'ok: the {len(waiting)} functions that may be on the stack while the page waits are instrumented')
        return bad
    print(__doc__.split('\n\n', 1)[1], file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
