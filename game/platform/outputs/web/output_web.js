// SPDX-License-Identifier: GPL-2.0-or-later
// output_web.js - the game's side of the Web Audio output (output_web.cpp).
// The page owns the AudioContext, made as it loads and let run at its first
// click or key as the browsers' autoplay rule asks, and hands it over as
// Module.page.audio(); the output tells it whether it plays through
// Module.page.audioPlaying. Module.page.audioRemote(events) makes the page's
// audio path for this run of the game (vantrel-audio.js): it takes each
// forwarded call as the bytes of an audio::Call (call_wire.h), in order, and
// sends those of one wait on together, holding them while it loads (`ready`
// tells when it is there, `failed` when it will not be); it renders `block`
// frames at a time, takes the calls before its context runs where `early`
// says so, and reports how it stands through events.status(chipAtRest,
// leadUs).
// @ts-check
// The output's side of the page, VtAudio in the program: an object of its own
// so that the type check knows its members (globals.d.ts).
var VtAudioLib = {
    /** @type {VantrelRemote | null} */
    remote: null,
    /** @type {() => VantrelPage} */
    page: function() { return Module['page'] || {}; },
    /** @type {() => AudioContext | null} */
    context: function() {
        var page = VtAudio.page();
        return page.audio ? page.audio() : null;
    },
};

mergeInto(LibraryManager.library, {
    $VtAudio: VtAudioLib,

    vt_audio_remote__deps: ['$VtAudio'],
    vt_audio_remote: function() {
        var page = VtAudio.page();
        if (!page.audioRemote || !VtAudio.context()) return 0;
        VtAudio.remote = page.audioRemote({
            status: function(rest, lead) { _vt_audio_reported(rest ? 1 : 0, lead); },
        });
        return 1;
    },

    vt_audio_call__deps: ['$VtAudio'],
    // The `size` bytes of an audio::Call at `call` in the game's memory.
    vt_audio_call: function(
        /** @type {number} */ call,
        /** @type {number} */ size) { VtAudio.remote.call(HEAPU8.subarray(call, call + size)); },

    vt_audio_open__deps: ['$VtAudio', 'vt_audio_poll'],
    vt_audio_open: function() {
        VtAudio.page().audioPlaying = true;
        return _vt_audio_poll();
    },

    // Ready once the page's audio path is there and the context runs, or, on
    // the audio thread, will: after the page's first click or key its resume
    // is let through, and audio::Start then reaches the audio path before the
    // renders that the browser makes at once as it starts its device, which so
    // hold the first sound.
    vt_audio_poll__deps: ['$VtAudio'],
    vt_audio_poll: function() {
        var ctx = VtAudio.context(), page = VtAudio.page();
        if (!ctx || ctx.state === 'closed' || !VtAudio.remote || VtAudio.remote.failed) return 0;
        if (ctx.state === 'suspended') ctx.resume();
        var runs =
            ctx.state === 'running' || (VtAudio.remote.early && page.audioUnlocked && page.audioUnlocked());
        return runs && VtAudio.remote.ready ? 2 : 1;
    },

    vt_audio_rate__deps: ['$VtAudio'],
    vt_audio_rate: function() {
        var ctx = VtAudio.context();
        return ctx ? ctx.sampleRate : 0;
    },

    vt_audio_frames__deps: ['$VtAudio'],
    vt_audio_frames: function() { return VtAudio.remote.block; },

    vt_audio_close__deps: ['$VtAudio'],
    vt_audio_close: function() {
        var ctx = VtAudio.context();
        VtAudio.page().audioPlaying = false;
        if (ctx && ctx.state === 'running') ctx.suspend();
    },

    vt_audio_lost__deps: ['$VtAudio'],
    vt_audio_lost: function() {
        var ctx = VtAudio.context();
        return !ctx || ctx.state === 'closed' ? 1 : 0;
    },
});
