// SPDX-License-Identifier: GPL-2.0-or-later
// page.js - the page around the game: loads vantrel.js and vantrel.wasm, runs
// the game on the page's canvas, starts the sound at the first click or key,
// the full-screen, screenshot and sound buttons, and the end of a game with
// its lines and Play again, which runs a fresh instance of the compiled wasm.
'use strict';
(function() {
  var $ = function(id) { return document.getElementById(id); };
  var screen = $('screen'), canvas = $('canvas');
  // The game's own 640 x 480 picture, which the shown canvas is drawn from
  // at its scale and which a screenshot saves.
  var picture = window.vantrelPicture = document.createElement('canvas');
  // What the page saw, for anyone who looks: the times of the pictures shown,
  // the ways from an input to the first sound it made, and, once `record` is
  // made an array, the sound played from then on (16-bit stereo frames).
  var stats = window.vantrelStats = {shows: [], lastInput: 0, armed: false, inputToSound: [], record: null};

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    canvas.style.display = 'none';
    $('message').style.display = 'flex';
    return;
  }

  // --- Sound: one context for the page, let run at its first click or key --
  var Context = window.AudioContext || window.webkitAudioContext;
  var audio = null, out = null, soundOn = true, unlocked = false;
  var page = {audioPlaying: false};
  if (Context) {
    // At the rate the game's sound is made for, as the native outputs ask.
    try {
      audio = new Context({latencyHint: 'interactive', sampleRate: 48000});
    } catch (e) {
      audio = new Context({latencyHint: 'interactive'});
    }
    out = audio.createGain();
    out.connect(audio.destination);
    // Suspended until the output plays: a context at rest costs nothing.
    audio.suspend();
  }
  function onInput(e) {
    stats.lastInput = e.timeStamp;
    stats.armed = true;
    if (unlocked || !audio) return;
    // The browsers' autoplay rule: the first resume comes from a click or
    // key. Once it has, the output may resume the context whenever it plays.
    unlocked = true;
    audio.resume().then(function() { if (!page.audioPlaying) audio.suspend(); });
  }
  window.addEventListener('pointerdown', onInput, true);
  window.addEventListener('keydown', onInput, true);

  // The ring the output plays through on the audio thread: blocks of
  // stereo frames sent by the page, silence while none has come.
  var RING = 'class VantrelRing extends AudioWorkletProcessor {' +
    'constructor() { super(); this.q = []; this.at = 0; this.played = 0;' +
    '  this.port.onmessage = (e) => this.q.push(e.data); }' +
    'process(inputs, outputs) {' +
    '  const l = outputs[0][0], r = outputs[0][1], n = l.length; let i = 0;' +
    '  while (i < n && this.q.length) {' +
    '    const c = this.q[0], k = Math.min(n - i, c.length / 2 - this.at);' +
    '    for (let j = 0; j < k; ++j) { l[i + j] = c[2 * (this.at + j)]; r[i + j] = c[2 * (this.at + j) + 1]; }' +
    '    i += k; this.at += k;' +
    '    if (2 * this.at >= c.length) { this.q.shift(); this.at = 0; } }' +
    '  this.played += n; this.port.postMessage(this.played); return true; } }' +
    'registerProcessor("vantrel-ring", VantrelRing);';
  var ringReady = false;
  if (audio && audio.audioWorklet && window.AudioWorkletNode) {
    var ringUrl = URL.createObjectURL(new Blob([RING], {type: 'text/javascript'}));
    audio.audioWorklet.addModule(ringUrl).then(function() { ringReady = true; }, function() {});
  }
  page.audioRingReady = function() { return ringReady; };
  page.audioRing = function() {
    return new AudioWorkletNode(audio, 'vantrel-ring', {numberOfInputs: 0, outputChannelCount: [2]});
  };

  // The first sound after an input: from the input to its first sample in
  // the context's time line, as far as its block was made after the input
  // and plays after it was made.
  function audioTap(aheadMs, samples, stride, rate) {
    if (stats.record) {
      for (var k = 0; k < samples.length; ++k) {
        var v = Math.round(samples[k] * 32768);
        stats.record.push(v);
        if (stride === 1) stats.record.push(v);
      }
    }
    if (!stats.armed) return;
    for (var i = 0; i * stride < samples.length; ++i) {
      if (samples[i * stride] === 0) continue;
      stats.inputToSound.push(performance.now() - stats.lastInput + aheadMs + i / rate * 1000);
      stats.armed = false;
      return;
    }
  }

  // --- The buttons ---------------------------------------------------------
  function fullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(function() {});
    }
  }
  function two(n) { return (n < 10 ? '0' : '') + n; }
  function screenshot() {
    var t = new Date();
    var name = 'vantrel-' + t.getFullYear() + '-' + two(t.getMonth() + 1) + '-' + two(t.getDate()) + '-' +
               two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.png';
    picture.toBlob(function(blob) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 10000);
    }, 'image/png');
  }
  function setSound(on) {
    soundOn = on;
    if (out) out.gain.value = on ? 1 : 0;
    $('sound').textContent = on ? 'Sound on' : 'Sound off';
    $('sound').setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  function button(id, action) {
    var b = $(id);
    // A button never takes the keyboard from the game.
    b.addEventListener('mousedown', function(e) { e.preventDefault(); });
    b.addEventListener('click', function() { b.blur(); action(); });
  }
  button('fullscreen', fullscreen);
  button('shot', screenshot);
  button('sound', function() { setSound(!soundOn); });

  // --- The game --------------------------------------------------------------
  var compiled = null, factory = null, lines = '';
  page.audio = function() { return audio; };
  page.audioOut = function() { return out; };
  page.audioTap = audioTap;
  page.fullscreen = fullscreen;
  page.screenshot = screenshot;
  function start() {
    if (!compiled || !factory) return;
    lines = '';
    $('end').style.display = 'none';
    canvas.style.display = '';
    factory({
      canvas: canvas,
      picture: picture,
      screen: screen,
      page: page,
      onShow: function() { stats.shows.push(performance.now()); },
      onLine: function(text) { lines += text; },
      onEnd: function() {
        canvas.style.display = 'none';
        $('lines').textContent = lines.replace(/\n$/, '');
        $('end').style.display = 'flex';
        $('again').focus();
      },
      instantiateWasm: function(imports, done) {
        WebAssembly.instantiate(compiled, imports).then(function(instance) { done(instance); });
        return {};
      },
    });
  }
  $('again').addEventListener('click', start);

  // The game's files: vantrel.js and vantrel.wasm, or those its script tag names.
  var game = (document.currentScript && document.currentScript.dataset.game) || 'vantrel';
  function fetchWasm() {
    return fetch(game + '.wasm').then(function(r) {
      if (!r.ok) throw new Error(r.statusText);
      return r;
    });
  }
  // Compiled as it downloads where the host names its type application/wasm;
  // from the whole file where it does not.
  var compiling = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetchWasm()) : Promise.reject();
  compiling
    .catch(function() {
      return fetchWasm().then(function(r) { return r.arrayBuffer(); }).then(function(b) { return WebAssembly.compile(b); });
    })
    .then(function(m) { compiled = m; start(); })
    .catch(function(e) { $('message').textContent = 'The game could not be loaded: ' + e.message; $('message').style.display = 'flex'; });
  var script = document.createElement('script');
  script.src = game + '.js';
  script.onload = function() { factory = window.Vantrel; start(); };
  document.body.appendChild(script);
})();
