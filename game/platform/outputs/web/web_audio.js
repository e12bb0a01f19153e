// SPDX-License-Identifier: GPL-2.0-or-later
// web_audio.js - the page's side of the Web Audio output (web_output.cpp).
// The page owns the AudioContext, made at its first click or key as the
// browsers' autoplay rule asks, and hands it over as Module.page.audio(); it
// also gives the node to play into (Module.page.audioOut(), its sound on/off)
// and may look at what is played (Module.page.audioTap(event, left)).
mergeInto(LibraryManager.library, {
  $VtAudio: {
    node: null,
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

  vt_audio_open__deps: ['$VtAudio'],
  vt_audio_open: function() {
    var ctx = VtAudio.context();
    if (ctx && ctx.state === 'suspended') ctx.resume();
    return VtAudio.state(ctx);
  },

  vt_audio_poll__deps: ['$VtAudio'],
  vt_audio_poll: function() { return VtAudio.state(VtAudio.context()); },

  vt_audio_rate__deps: ['$VtAudio'],
  vt_audio_rate: function() { return VtAudio.context().sampleRate; },

  vt_audio_run__deps: ['$VtAudio'],
  vt_audio_run: function(frames) {
    var ctx = VtAudio.context(), page = VtAudio.page();
    var node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
      var at = _vt_audio_pull(frames) >> 1;
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      for (var i = 0; i < frames; ++i) {
        left[i] = HEAP16[at + 2 * i] / 32768;
        right[i] = HEAP16[at + 2 * i + 1] / 32768;
      }
      if (page.audioTap) page.audioTap(e, left);
    };
    node.connect(page.audioOut ? page.audioOut() : ctx.destination);
    VtAudio.node = node;
  },

  vt_audio_close__deps: ['$VtAudio'],
  vt_audio_close: function() {
    var node = VtAudio.node, ctx = VtAudio.context();
    if (node) {
      node.onaudioprocess = null;
      node.disconnect();
      VtAudio.node = null;
    }
    if (ctx && ctx.state === 'running') ctx.suspend();
  },

  vt_audio_lost__deps: ['$VtAudio'],
  vt_audio_lost: function() { return VtAudio.state(VtAudio.context()) === 0 ? 1 : 0; },
});
