// SPDX-License-Identifier: GPL-2.0-or-later
// audio_thread.js - vantrel-audio.js, the JS side of vantrel-audio.wasm
// (audio_thread.cpp): the audio path that the game's calls are forwarded to,
// and the AudioWorklet processor "vantrel-audio" that renders from it on the
// page's audio thread. The page loads this file twice: as a script, for
// VantrelAudioPath where there is no AudioWorklet, and as the worklet's
// module.
//
// The processor is made with processorOptions {module, block}: the compiled
// vantrel-audio.wasm and the frames it renders at a time, the browser's own
// period, so that each render comes at the start of one of the browser's
// device callbacks, as a native output's does. Its port takes:
//   {calls: [[op, t, reg, value, mode, divisor, gate, data, rate, frames, steady], ...]}
//                 calls to make, in order
//   {offset: ms}  the page's clock against Date.now(), sent with each Start
//   {armed: s}    an input at that context time: report the way to the
//                 first sound after it, in the context's time
//   {record: on}  send back what is rendered from now on, or stop
//   {end: true}   the game's run is over: the processor stops
// and sends {rest, lead} when the chip's rest or the lead changes,
// {sound: ms} for an armed input, and {frames: Int16Array} while recording.
'use strict';

// The audio path in vantrel-audio.wasm, compiled as `module`, at `rate` hz.
function VantrelAudioPath(module, rate) {
  var x = new WebAssembly.Instance(module, {
    wasi_snapshot_preview1: {proc_exit: function(code) { throw new Error('vantrel-audio exited: ' + code); }},
  }).exports;
  x._initialize();
  x.vt_thread_prepare(rate);
  // The game's changes come from the page's main thread, whose timers run
  // late on a busy machine: a change later than the lead leaves for its own
  // sample sounds that much late. The latest of a run of the output is kept,
  // and the next run's renders are made that much later, up to the most the
  // game's own time runs behind its waits (8 ms); from then on the page
  // keeps that margin.
  var margin = 0, late = 0;
  // Makes one forwarded call; `next` is the page's clock of the render to
  // come while the output plays, null while it does not.
  this.call = function(c, next) {
    if (next !== null && c[0] <= 1) late = Math.max(late, next - x.vt_thread_lead_us() / 1000 - c[1] / 1000);
    x.vt_thread_call(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]);
  };
  // How much later than the device's pace to render in the run that a
  // Start begins (ms).
  this.margin = function() {
    margin = Math.min(8, margin + late);
    late = 0;
    return margin;
  };
  // The next `frames` stereo frames for a callback at `now` (ms on the page's
  // clock); valid until the next render.
  this.render = function(frames, now) {
    return new Int16Array(x.memory.buffer, x.vt_thread_render(frames, now), 2 * frames);
  };
  this.rest = function() { return x.vt_thread_chip_at_rest() !== 0; };
  this.lead = function() { return x.vt_thread_lead_us(); };
}

if (typeof registerProcessor === 'function') {
  class VantrelAudio extends AudioWorkletProcessor {
    constructor(options) {
      super();
      var o = options.processorOptions;
      this.path = new VantrelAudioPath(o.module, sampleRate);
      this.block = o.block;
      // The page's clock is performance.now(), which the audio thread does
      // not have: Date.now() plus the offset the page measured.
      this.offset = 0;
      // Each render's time on the page's clock, from the context's own
      // frames: set at the first render after each Start. The renders of a
      // burst (the browser fills its device's buffer at once as it starts)
      // and a stall of the device (a new stream held by the sound server)
      // then do not move the tones against each other: a stall before the
      // first sound delays every sound of that run of the output alike.
      // The browser renders a block a period before it plays, and the first
      // ones of a start at once: the first render is taken as made a period
      // early, as all the others are.
      this.base = null;
      this.rendered = 0;  // Date.now() of the last render
      this.frames = null;
      this.at = 0;
      this.rest = null;
      this.lead = -1;
      this.armed = null;
      this.record = false;
      this.ended = false;
      this.port.onmessage = (e) => {
        var m = e.data;
        if (m.calls) {
          // The render to come, while the device calls.
          var next = this.base !== null && Date.now() - this.rendered < 50
            ? this.base + currentFrame / sampleRate * 1000 : null;
          for (var i = 0; i < m.calls.length; ++i) this.path.call(m.calls[i], next);
        }
        if (m.offset !== undefined) {
          this.offset = m.offset;
          this.base = null;
        }
        if (m.armed !== undefined) this.armed = m.armed;
        if (m.record !== undefined) this.record = m.record;
        if (m.end) this.ended = true;
      };
    }

    // Renders the next block, as a device callback would.
    next() {
      var at = currentFrame / sampleRate * 1000;
      this.rendered = Date.now();
      if (this.base === null) {
        this.base = this.rendered + this.offset - at - this.block / sampleRate * 1000 - this.path.margin();
      }
      var now = this.base + at;
      this.frames = this.path.render(this.block, now);
      this.at = 0;
      var rest = this.path.rest(), lead = this.path.lead();
      if (rest !== this.rest || lead !== this.lead) {
        this.rest = rest;
        this.lead = lead;
        this.port.postMessage({rest: rest, lead: lead});
      }
      if (this.armed !== null) {
        for (var i = 0; i < this.block; ++i) {
          if (this.frames[2 * i] === 0) continue;
          this.port.postMessage({sound: ((currentFrame + i) / sampleRate - this.armed) * 1000});
          this.armed = null;
          break;
        }
      }
      if (this.record) this.port.postMessage({frames: this.frames.slice()});
    }

    process(inputs, outputs) {
      if (this.ended) return false;
      var l = outputs[0][0], r = outputs[0][1];
      for (var i = 0; i < l.length; ++i) {
        if (this.frames === null || this.at === this.block) this.next();
        l[i] = this.frames[2 * this.at] / 32768;
        r[i] = this.frames[2 * this.at + 1] / 32768;
        ++this.at;
      }
      return true;
    }
  }
  registerProcessor('vantrel-audio', VantrelAudio);
}
