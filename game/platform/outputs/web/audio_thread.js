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
//   {calls: [[op, t, reg, value, mode, divisor, gate, data, rate, frames, steady], ...]}
//                 calls to make, in order
//   {offset: ms}  the page's clock against Date.now(), sent with each Start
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
'use strict';

// The audio path in vantrel-audio.wasm, compiled as `module`, at `rate` hz.
function VantrelAudioPath(module, rate) {
  var x = new WebAssembly.Instance(module, {
    wasi_snapshot_preview1: {proc_exit: function(code) { throw new Error('vantrel-audio exited: ' + code); }},
  }).exports;
  x._initialize();
  x.vt_audio_prepare(rate);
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
    if (next !== null && c[0] <= 1) late = Math.max(late, next - x.vt_audio_lead_us() / 1000 - c[1] / 1000);
    x.vt_audio_call(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]);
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
    return new Int16Array(x.memory.buffer, x.vt_audio_render(frames, now), 2 * frames);
  };
  this.rest = function() { return x.vt_audio_chip_at_rest() !== 0; };
  this.lead = function() { return x.vt_audio_lead_us(); };
}

// Renders `block` frames at a time at `rate` hz from the audio path in
// `module`, and sends what it has to tell to `send`. `early` (ms): how much
// before its time a render after a Start may be made.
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
  var base = null, nextFrame = 0, renderedAt = 0;
  var rest = null, lead = -1, armed = null, record = false;
  this.ended = false;
  var self = this;
  this.message = function(m) {
    if (m.calls) {
      // The page's clock of the render to come, while the device calls.
      var next = base !== null && Date.now() - renderedAt < 50 ? base + nextFrame / rate * 1000 : null;
      for (var i = 0; i < m.calls.length; ++i) path.call(m.calls[i], next);
    }
    if (m.offset !== undefined) {
      offset = m.offset;
      base = null;
    }
    if (m.armed !== undefined) armed = m.armed;
    if (m.record !== undefined) record = m.record;
    if (m.end) self.ended = true;
  };
  // The `block` frames that play from context frame `frame`, as a device
  // callback would have them; valid until the next render.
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
    constructor(options) {
      super();
      var o = options.processorOptions;
      // The browser renders a block a period before it plays it.
      this.renderer = new VantrelAudioRenderer(o.module, sampleRate, o.block, o.block / sampleRate * 1000,
                                               (m) => this.port.postMessage(m));
      this.block = o.block;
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
