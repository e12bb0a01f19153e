;; SPDX-License-Identifier: GPL-2.0-or-later
;; waits_fixture.wat - a module for waits_test.sh: its import "wait" is
;; reached directly (waits), from the table (in_table_waits), through a
;; call_indirect of that function's signature (calls_none) and from its caller
;; (calls_the_caller); a call_indirect of another signature (calls_int) and a
;; call of a table function that does not wait (quiet) do not reach it.
(module
 (type $none (func))
 (type $int (func (param i32)))
 (import "env" "wait" (func $wait))
 (table 3 funcref)
 (elem (i32.const 0) $in_table_waits $in_table_quiet $in_table_other)
 (func $waits (call $wait))
 (func $in_table_waits (type $none) (call $waits))
 (func $in_table_quiet (type $none) (nop))
 (func $in_table_other (type $int) (param i32) (nop))
 (func $calls_none (call_indirect (type $none) (i32.const 1)))
 (func $calls_int (call_indirect (type $int) (i32.const 0) (i32.const 2)))
 (func $calls_the_caller (call $calls_none))
 (func $quiet (call $calls_int) (call $in_table_quiet))
 (export "main" (func $calls_the_caller))
 (export "other" (func $quiet))
)
