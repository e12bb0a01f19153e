// SPDX-License-Identifier: GPL-2.0-or-later
// page.js - the page around the game: loads vantrel.js and vantrel.wasm, runs
// the game on the page's canvas, starts the sound at the first click or key,
// the full-screen, screenshot and sound buttons, and the end of a game with
// its lines and Play again, which runs a fresh instance of the compiled wasm.
'use strict';
(function() {
  var $ = function(id) { return document.getElementById(id); };
  var screen = $('screen'), canvas = $('canvas');
  // What the page saw, for anyone who looks: the times of the pictures shown
  // and the ways from an input to the first sound it made.
  var stats = window.vantrelStats = {shows: [], lastInput: 0, armed: false, inputToSound: []};

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    canvas.style.display = 'none';
    $('message').style.display = 'flex';
    return;
  }

  // --- Sound: one context for the page, made at its first click or key ----
  var audio = null, out = null, soundOn = true;
  function startAudio(e) {
    stats.lastInput = e.timeStamp;
    stats.armed = true;
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context({latencyHint: 'interactive'});
    out = audio.createGain();
    out.gain.value = soundOn ? 1 : 0;
    out.connect(audio.destination);
  }
  window.addEventListener('pointerdown', startAudio, true);
  window.addEventListener('keydown', startAudio, true);

  // The first sound after an input: from the input to its first sample in
  // the context's time line, as far as its callback ran after the input
  // and its buffer plays after the callback.
  function audioTap(e, left) {
    if (!stats.armed) return;
    for (var i = 0; i < left.length; ++i) {
      if (left[i] === 0) continue;
      var ahead = (e.playbackTime + i / audio.sampleRate - audio.currentTime) * 1000;
      stats.inputToSound.push(performance.now() - stats.lastInput + ahead);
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
    canvas.toBlob(function(blob) {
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
  var page = {
    audio: function() { return audio; },
    audioOut: function() { return out; },
    audioTap: audioTap,
    fullscreen: fullscreen,
    screenshot: screenshot,
  };
  function start() {
    if (!compiled || !factory) return;
    lines = '';
    $('end').style.display = 'none';
    canvas.style.display = '';
    factory({
      canvas: canvas,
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

  fetch('vantrel.wasm')
    .then(function(r) {
      if (!r.ok) throw new Error(r.statusText);
      return r.arrayBuffer();
    })
    .then(function(bytes) { return WebAssembly.compile(bytes); })
    .then(function(m) { compiled = m; start(); })
    .catch(function(e) { $('message').textContent = 'The game could not be loaded: ' + e.message; $('message').style.display = 'flex'; });
  var script = document.createElement('script');
  script.src = 'vantrel.js';
  script.onload = function() { factory = window.Vantrel; start(); };
  document.body.appendChild(script);
})();
