// SPDX-License-Identifier: GPL-2.0-or-later
// web_audio.js - the page's side of the Web Audio output (web_output.cpp).
// The page owns the AudioContext, made as it loads and let run at its first
// click or key as the browsers' autoplay rule asks, and hands it over as
// Module.page.audio(); the output tells it whether it plays through
// Module.page.audioPlaying. The page
// also gives the node to play into (Module.page.audioOut(), its sound on/off),
// a ring on the audio thread where it has AudioWorklet (Module.page.audioRing())
// and may look at what is played (Module.page.audioTap(aheadMs, samples,
// stride, rate): the first sample plays aheadMs from now).
mergeInto(LibraryManager.library, {
  $VtAudio: {
    node: null,
    // How far the page keeps its ring ahead of what plays: the longest the
    // main thread may be away before the ring runs dry. It grows each time
    // the ring runs dry, up to maxFill, for as long as the page is open.
    fill: 384,
    maxFill: 2048,
    // How much later than a device would each block is made: the game's
    // waits end on the page's timers, which a busy page runs a few ms late,
    // and the stamps of the changes they make must have come by then.
    margin: 384,
    page: function() { return Module['page'] || {}; },
    context: function() {
      var page = VtAudio.page();
      return page.audio ? page.audio() : null;
    },
    state: function(ctx) {
      if (!ctx || ctx.state === 'closed') return 0;
      return ctx.state === 'running' ? 2 : 1;
    },
  },

  vt_audio_open__deps: ['$VtAudio', 'vt_audio_poll'],
  vt_audio_open: function() {
    VtAudio.page().audioPlaying = true;
    return _vt_audio_poll();
  },

  vt_audio_poll__deps: ['$VtAudio'],
  vt_audio_poll: function() {
    var ctx = VtAudio.context();
    if (ctx && ctx.state === 'suspended') ctx.resume();
    return VtAudio.state(ctx);
  },

  vt_audio_rate__deps: ['$VtAudio'],
  vt_audio_rate: function() {
    var ctx = VtAudio.context();
    return ctx ? ctx.sampleRate : 0;
  },

  vt_audio_frames__deps: ['$VtAudio'],
  vt_audio_frames: function() {
    var page = VtAudio.page();
    return page.audioRingReady && page.audioRingReady() ? 128 : 256;
  },

  vt_audio_run__deps: ['$VtAudio'],
  vt_audio_run: function(frames) {
    var ctx = VtAudio.context(), page = VtAudio.page(), rate = ctx.sampleRate;
    var to = page.audioOut ? page.audioOut() : ctx.destination;
    var tap = page.audioTap || function() {};
    // The next `frames` frames, made at `now` on the page's clock, as floats.
    var pull = function(now, left, right, chunk) {
      var at = _vt_audio_pull(frames, now) >> 1;
      for (var i = 0; i < frames; ++i) {
        if (chunk) {
          chunk[2 * i] = HEAP16[at + 2 * i] / 32768;
          chunk[2 * i + 1] = HEAP16[at + 2 * i + 1] / 32768;
        } else {
          left[i] = HEAP16[at + 2 * i] / 32768;
          right[i] = HEAP16[at + 2 * i + 1] / 32768;
        }
      }
    };
    var ring = frames === 128 ? page.audioRing() : null;
    if (ring) {
      // The page's ring on the audio thread plays what it is sent; it tells
      // how far it has played after each of its blocks, and the page's main
      // thread keeps it VtAudio.fill frames ahead. Each block is made as if
      // a device called for it at the moment its turn comes in the ring.
      var written = 0, played = 0, start = performance.now();
      var top = function() {
        if (played > written) {
          // It ran dry: on from where it plays, and further ahead from now on.
          written = played;
          VtAudio.fill = Math.min(VtAudio.fill + 256, VtAudio.maxFill);
        }
        while (written - played < VtAudio.fill) {
          var chunk = new Float32Array(2 * frames);
          pull(start + (written - VtAudio.fill - VtAudio.margin) / rate * 1000, null, null, chunk);
          tap((written - played) / rate * 1000, chunk, 2, rate);
          ring.port.postMessage(chunk, [chunk.buffer]);
          written += frames;
        }
      };
      ring.port.onmessage = function(e) {
        played = e.data;
        top();
      };
      top();
      ring.connect(to);
      VtAudio.node = ring;
      return;
    }
    // Without AudioWorklet (a page from a host that is not secure), a
    // ScriptProcessorNode calls for each block on the main thread.
    var node = ctx.createScriptProcessor(frames, 0, 2);
    var base = null;
    node.onaudioprocess = function(e) {
      // The callback's time on the page's clock, as the context's own clock
      // paces it: the page's main thread makes the callbacks when it can,
      // early or late, but their buffers play one after another.
      if (base === null) base = performance.now() - e.playbackTime * 1000;
      var left = e.outputBuffer.getChannelData(0);
      pull(base + e.playbackTime * 1000, left, e.outputBuffer.getChannelData(1), null);
      tap((e.playbackTime - ctx.currentTime) * 1000, left, 1, rate);
    };
    node.connect(to);
    VtAudio.node = node;
  },

  vt_audio_close__deps: ['$VtAudio'],
  vt_audio_close: function() {
    var node = VtAudio.node, ctx = VtAudio.context();
    if (node) {
      if (node.port) node.port.onmessage = null; else node.onaudioprocess = null;
      node.disconnect();
      VtAudio.node = null;
    }
    VtAudio.page().audioPlaying = false;
    if (ctx && ctx.state === 'running') ctx.suspend();
  },

  vt_audio_lost__deps: ['$VtAudio'],
  vt_audio_lost: function() { return VtAudio.state(VtAudio.context()) === 0 ? 1 : 0; },
});
