// SPDX-License-Identifier: GPL-2.0-or-later
// audio_thread.js - vantrel-audio.js, the JS side of vantrel-audio.wasm
// (audio_thread.cpp): the audio path that the game's calls are forwarded to,
// the renderer that times its renders and tells how it stands, and the
// AudioWorklet processor "vantrel-audio" that runs the renderer on the page's
// audio thread. The page loads this file twice: as the worklet's module, and
// as a script where there is no AudioWorklet, to run the renderer itself
// under a ScriptProcessorNode.
//
// A renderer takes these messages (through the processor's port):
//   {calls: ArrayBuffer, offset: ms}
//                 the calls of one of the game's waits, in order: the bytes
//                 of each audio::Call one after another (call_wire.h), which
//                 only the wasm reads; and the page's clock against
//                 Date.now(), taken up when a Start is among them
//   {armed: s}    an input at that context time: report the way to the
//                 first sound after it, in the context's time
//   {record: on}  send back what is rendered from now on, or stop
//   {end: true}   the game's run is over: the processor lets its audio path
//                 and its port go, and stops
// and sends {rest, lead} when the chip's rest or the lead changes,
// {sound: ms} for an armed input, and {frames: Int16Array} while recording.
// The processor is made with processorOptions {module, block}: the compiled
// vantrel-audio.wasm and the frames it renders at a time, the browser's own
// period, so that each render comes at the start of one of the browser's
// device callbacks, as a native output's does.
// @ts-check
'use strict';

/**
 * What a renderer is told (see above).
 * @typedef {{calls?: ArrayBuffer, offset?: number, armed?: number, record?: boolean, end?: boolean}}
 * ToRenderer What it tells.
 * @typedef {{rest?: boolean, lead?: number, sound?: number, frames?: Int16Array}} FromRenderer
 */

/**
 * The audio path in vantrel-audio.wasm, compiled as `module`, at `rate` hz.
 * @constructor
 * @param {WebAssembly.Module} module
 * @param {number} rate
 */
function VantrelAudioPath(module, rate) {
    var x = /** @type {VantrelAudioExports} */ (/** @type {unknown} */ (
        new WebAssembly
            .Instance(module, {
                wasi_snapshot_preview1: {
                    proc_exit: function(
                        /** @type {number} */ code) { throw new Error('vantrel-audio exited: ' + code); }
                },
            })
            .exports));
    x._initialize();
    x.vt_audio_prepare(rate);
    var wire = x.vt_audio_wire(), room = x.vt_audio_wire_bytes();
    // Makes the calls whose bytes `calls` holds, in order, as many at a time as
    // the module has room for; `next` is the page's clock of the render to come
    // while the output plays, null while it does not. True when a Start was
    // among them.
    /** @type {(calls: Uint8Array, next: number | null) => boolean} */
    this.calls = function(calls, next) {
        var started = false;
        for (var at = 0; at < calls.length; at += room) {
            var part = calls.subarray(at, at + room);
            new Uint8Array(x.memory.buffer, wire, part.length).set(part);
            if (x.vt_audio_apply(part.length, next === null ? 0 : 1, next === null ? 0 : next))
                started = true;
        }
        return started;
    };
    // How much later than the device's pace to render in the run that a
    // Start begins (ms): as late as the game's changes came in the run before.
    /** @type {() => number} */
    this.margin = function() { return x.vt_audio_margin(); };
    // The next `frames` stereo frames for a callback at `now` (ms on the page's
    // clock); valid until the next render.
    /** @type {(frames: number, now: number) => Int16Array} */
    this.render = function(
        frames, now) { return new Int16Array(x.memory.buffer, x.vt_audio_render(frames, now), 2 * frames); };
    /** @type {() => boolean} */
    this.rest = function() { return x.vt_audio_chip_at_rest() !== 0; };
    /** @type {() => number} */
    this.lead = function() { return x.vt_audio_lead_us(); };
}

/**
 * Renders `block` frames at a time at `rate` hz from the audio path in
 * `module`, and sends what it has to tell to `send`. `early` (ms): how much
 * before its time a render after a Start may be made.
 * @constructor
 * @param {WebAssembly.Module} module
 * @param {number} rate
 * @param {number} block
 * @param {number} early
 * @param {(m: FromRenderer) => void} send
 */
function VantrelAudioRenderer(module, rate, block, early, send) {
    var path = new VantrelAudioPath(module, rate);
    // The page's clock is performance.now(), which the audio thread does not
    // have: Date.now() plus the offset the page measured.
    var offset = 0;
    // Each render's time on the page's clock, from the context's own frames:
    // set at the first render after each Start, taken as made `early` ms
    // before its time, as later ones are. The renders of a burst (the browser
    // fills its device's buffer at once as it starts) and a stall of the
    // device (a new stream held by the sound server) then do not move the
    // tones against each other: a stall before the first sound delays every
    // sound of that run of the output alike.
    /** @type {number | null} */
    var base = null;
    var nextFrame = 0, renderedAt = 0;
    /** @type {boolean | null} */
    var rest = null;
    var lead = -1;
    /** @type {number | null} */
    var armed = null;
    var record = false;
    this.ended = false;
    var self = this;
    /** @type {(m: ToRenderer) => void} */
    this.message = function(m) {
        if (m.calls) {
            // The page's clock of the render to come, while the device calls.
            var next = base !== null && Date.now() - renderedAt < 50 ? base + nextFrame / rate * 1000 : null;
            if (path.calls(new Uint8Array(m.calls), next) && m.offset !== undefined) {
                offset = m.offset;
                base = null;
            }
        }
        if (m.armed !== undefined) armed = m.armed;
        if (m.record !== undefined) record = m.record;
        if (m.end) self.ended = true;
    };
    // The `block` frames that play from context frame `frame`, as a device
    // callback would have them; valid until the next render.
    /** @type {(frame: number) => Int16Array} */
    this.render = function(frame) {
        var at = frame / rate * 1000;
        renderedAt = Date.now();
        if (base === null) base = renderedAt + offset - at - early - path.margin();
        var frames = path.render(block, base + at);
        nextFrame = frame + block;
        var r = path.rest(), l = path.lead();
        if (r !== rest || l !== lead) send({rest: rest = r, lead: lead = l});
        if (armed !== null) {
            for (var i = 0; i < block; ++i) {
                if (frames[2 * i] === 0) continue;
                send({sound: ((frame + i) / rate - armed) * 1000});
                armed = null;
                break;
            }
        }
        if (record) send({frames: frames.slice()});
        return frames;
    };
}

if (typeof registerProcessor === 'function') {
    class VantrelAudio extends AudioWorkletProcessor {
        /** @param {{processorOptions: {module: WebAssembly.Module, block: number}}} options */
        constructor(options) {
            super();
            var o = options.processorOptions;
            // The browser renders a block a period before it plays it.
            this.renderer = new VantrelAudioRenderer(
                o.module, sampleRate, o.block, o.block / sampleRate * 1000, (m) => this.port.postMessage(m));
            this.block = o.block;
            /** @type {Int16Array | null} */
            this.frames = null;
            this.at = 0;
            this.port.onmessage = (e) => {
                this.renderer.message(e.data);
                if (this.renderer.ended) this.release();
            };
        }

        // The run is over: its audio path and its port are let go at once, even
        // where the context stands suspended and never calls process() again.
        release() {
            this.port.onmessage = null;
            this.port.close();
            this.renderer = this.frames = null;
        }

        /**
         * @param {Float32Array[][]} inputs
         * @param {Float32Array[][]} outputs
         */
        process(inputs, outputs) {
            if (this.renderer === null) return false;
            var l = outputs[0][0], r = outputs[0][1];
            for (var i = 0; i < l.length; ++i) {
                if (this.frames === null || this.at === this.block) {
                    this.frames = this.renderer.render(currentFrame);
                    this.at = 0;
                }
                l[i] = this.frames[2 * this.at] / 32768;
                r[i] = this.frames[2 * this.at + 1] / 32768;
                ++this.at;
            }
            return true;
        }
    }
    registerProcessor('vantrel-audio', VantrelAudio);
}
