// SPDX-License-Identifier: GPL-2.0-or-later
// page.js - the page around the game: loads vantrel.js and vantrel.wasm, runs
// the game on the page's canvas, loads the audio path the game's sound is
// forwarded to (vantrel-audio.js and vantrel-audio.wasm) and starts the
// sound at the first click, tap or key,
// the full-screen, screenshot, sound and on-screen Esc buttons, the end of a game with
// its lines and Play again, which runs a fresh instance of the compiled wasm,
// and the service worker (sw.js) that keeps the page's files for offline play.
// @ts-check
'use strict';
(function() {
/** @type {(id: string) => HTMLElement} */
var $ = function(id) { return document.getElementById(id); };
var screen = $('screen'), canvas = $('canvas');
// The game's own 640 x 480 picture, which the shown canvas is drawn from
// at its scale and which a screenshot saves.
var picture = window.vantrelPicture = document.createElement('canvas');
// What the page saw, for anyone who looks: the times of the pictures shown,
// the ways from an input to the first sound after it in the context's time
// (which stands still while the browser starts its sound device), and,
// once `record` is made an array, the sound played from then on (16-bit
// stereo frames).
/** @type {Window['vantrelStats']} */
var stats = window.vantrelStats = {shows: [], inputToSound: []};

if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    canvas.style.display = 'none';
    $('message').style.display = 'flex';
    return;
}

// --- Sound: one context for the page, let run at its first click or key --
var Context = window.AudioContext || window.webkitAudioContext;
/** @type {AudioContext | null} */
var audio = null;
/** @type {GainNode | null} */
var out = null;
var soundOn = true, unlocked = false;
/** @type {VantrelPage} */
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
/** @param {Event & Partial<PointerEvent>} e */
function onInput(e) {
    var mouse = e.pointerType === 'mouse';
    if (e.type === 'pointerdown' || e.type === 'keydown') {
        if (remote && audio) remote.arm(audio.currentTime);
        if (e.pointerType === 'touch') touchSeen();
        // A finger's gesture, which the browsers' autoplay rule asks for,
        // is its lifting (touchend on Safari).
        if (e.pointerType && !mouse) return;
    } else if (mouse) {
        return;
    }
    if (unlocked || !audio) return;
    // The browsers' autoplay rule: the first resume comes from a click, tap
    // or key. Once it has, the output may resume the context whenever it plays.
    unlocked = true;
    audio.resume().then(function() {
        if (!page.audioPlaying) audio.suspend();
    });
}
['pointerdown', 'keydown', 'pointerup', 'touchend'].forEach(function(
    type) { window.addEventListener(type, onInput, true); });
// A page that has seen a touch, or whose pointer is coarse, shows the
// on-screen Esc, and goes full screen whole, in landscape where it may.
var touched = false;
function touchSeen() {
    if (touched) return;
    touched = true;
    document.documentElement.classList.add('touch');
}
if (window.matchMedia && matchMedia('(pointer: coarse)').matches) touchSeen();

// The audio path each run of the game forwards its sound to
// (vantrel-audio.js, vantrel-audio.wasm): on the audio thread in an
// AudioWorklet, or, where there is none (a page from a host that is not a
// secure context), on this thread under a ScriptProcessorNode. It loads
// beside the game; a first sound that comes sooner waits for it.
/** @type {Promise<{module: WebAssembly.Module, worklet: boolean}> | null} */
var audioLoad = null;
if (audio) {
    var audioWasm = fetch('vantrel-audio.wasm')
                        .then(function(r) {
                            if (!r.ok) throw new Error(r.statusText);
                            return r.arrayBuffer();
                        })
                        .then(function(b) { return WebAssembly.compile(b); });
    var worklet = audio.audioWorklet && window.AudioWorkletNode ?
        audio.audioWorklet.addModule('vantrel-audio.js')
            .then(function() { return true; }, function() { return false; }) :
        Promise.resolve(false);
    audioLoad = Promise.all([audioWasm, worklet]).then(function(got) {
        if (got[1]) return {module: got[0], worklet: true};
        return new Promise(function(resolve, reject) {
            var s = document.createElement('script');
            s.src = 'vantrel-audio.js';
            s.onload = function() { resolve({module: got[0], worklet: false}); };
            s.onerror = function() { reject(new Error('vantrel-audio.js did not load')); };
            document.body.appendChild(s);
        });
    });
    audioLoad.catch(function() {});
}
// The page's clock (performance.now()) against Date.now(), the only clock
// of the audio thread, taken so that the audio thread's reading is never
// ahead: the time origin while the two clocks agree, else a sample less
// the millisecond that Date.now() may have dropped.
function clockOffset() {
    var origin = -performance.timeOrigin, sample = performance.now() - Date.now();
    return Math.abs(sample - origin) <= 1 ? origin : sample - 1;
}
// Without AudioWorklet the callbacks come on this thread, when it is free,
// and the browser may make two at once: the first after a Start may have
// come late, and the renders of the run are made as much later.
var SCRIPT_SLACK_MS = 12;
/** @type {VantrelRemote | null} */
var remote = null;  // the running game's
// The audio path of one run of the game; events.status(rest, lead) tells
// the game how it stands. Once the run ends, nothing of the path keeps the
// run's instance: the node's handlers are cleared and its port closed, so
// that neither the page nor the browser's audio graph holds the finished
// game.
/**
 * @constructor
 * @param {VantrelAudioEvents | null} events
 */
function Remote(events) {
    var self = this;
    /** @type {AudioWorkletNode | ScriptProcessorNode | null} */
    var node = null;
    /** @type {((m: ToRenderer, transfer?: Transferable[]) => void) | null} */
    var post = null;
    this.ready = false;
    // The audio path did not load, or its node could not be made: the
    // calls are dropped, and the output fails to open.
    this.failed = false;
    this.ended = false;
    this.block = 256;
    this.early = false;
    // What the renderer tells.
    /** @param {FromRenderer} m */
    function told(m) {
        if (!events) return;
        if (m.rest !== undefined) events.status(m.rest, m.lead);
        if (m.sound !== undefined) stats.inputToSound.push(m.sound);
        if (m.frames && stats.record)
            for (var k = 0; k < m.frames.length; ++k) stats.record.push(m.frames[k]);
    }
    // The calls not sent yet: the bytes of each audio::Call one after
    // another, in `calls` up to `size`. Those of one of the game's waits go
    // in one message, once the game gives the page back; those that come
    // while the audio path loads wait for it. Each message carries the
    // page's clock against Date.now(), which the renderer takes up at a Start.
    var calls = new Uint8Array(4096), size = 0, due = false;
    function send() {
        due = false;
        if (!self.ready || !size) return;
        var buffer = calls.slice(0, size).buffer;
        size = 0;
        post({calls: buffer, offset: clockOffset()}, [buffer]);
    }
    /** @param {Uint8Array} call */
    this.call = function(call) {
        if (self.ended || self.failed) return;
        if (size + call.length > calls.length) {
            var more = new Uint8Array(2 * (size + call.length));
            more.set(calls.subarray(0, size));
            calls = more;
        }
        calls.set(call, size);
        size += call.length;
        if (!due) {
            due = true;
            Promise.resolve().then(send);
        }
    };
    /** @param {number} at */
    this.arm = function(at) {
        if (post) post({armed: at});
    };
    /** @param {boolean} on */
    this.record = function(on) {
        if (post) post({record: on});
    };
    this.end = function() {
        if (self.ended) return;
        self.ended = true;
        self.ready = false;
        if (post) post({end: true});
        if (node) {
            node.disconnect();
            if ('port' in node) {
                node.port.onmessage = null;
                node.port.close();
            } else {
                node.onaudioprocess = null;
            }
        }
        node = post = events = null;
        calls = new Uint8Array(0);
        size = 0;
        if (remote === self) remote = null;
    };
    if (!audioLoad) return;
    audioLoad
        .then(function(got) {
            if (self.ended) return;
            var rate = audio.sampleRate;
            if (got.worklet) {
                // A render at the start of each of the browser's device callbacks:
                // its period, which it gives as the context's base latency.
                self.block =
                    Math.min(2048, Math.max(128, Math.round((audio.baseLatency || 0) * rate / 128) * 128));
                var worklet = new AudioWorkletNode(audio, 'vantrel-audio', {
                    numberOfInputs: 0,
                    outputChannelCount: [2],
                    processorOptions: {module: got.module, block: self.block}
                });
                node = worklet;
                worklet.port.onmessage = function(e) { told(e.data); };
                post = function(m, transfer) { worklet.port.postMessage(m, transfer || []); };
                self.early = true;
            } else {
                var renderer = new VantrelAudioRenderer(got.module, rate, self.block, SCRIPT_SLACK_MS, told);
                post = renderer.message;
                var processor = audio.createScriptProcessor(self.block, 0, 2);
                node = processor;
                /** @type {number | null} */
                var first = null;
                var done = 0;
                processor.onaudioprocess = function(e) {
                    // The buffers play one after another from the first one's
                    // playback time: counted here, since some browsers give two
                    // callbacks in a row the same playbackTime.
                    if (first === null) first = Math.round(e.playbackTime * rate);
                    var frames = renderer.render(first + done);
                    done += self.block;
                    var l = e.outputBuffer.getChannelData(0), r = e.outputBuffer.getChannelData(1);
                    for (var i = 0; i < self.block; ++i) {
                        l[i] = frames[2 * i] / 32768;
                        r[i] = frames[2 * i + 1] / 32768;
                    }
                };
            }
            if (stats.record) post({record: true});
            node.connect(out);
            self.ready = true;
            send();
        })
        .catch(function() {
            self.failed = true;
            size = 0;
        });
}
page.audioRemote = function(/** @type {VantrelAudioEvents | null} */ events) {
    if (remote) remote.end();
    return (remote = new Remote(events));
};
// Once `record` is made an array, what the audio path renders from then
// on is added to it.
/** @type {number[] | null} */
var recording = null;
Object.defineProperty(stats, 'record', {
    get: function() { return recording; },
    set: function(v) {
        recording = v;
        if (remote) remote.record(!!v);
    },
});

// --- The buttons ---------------------------------------------------------
function fullscreen() {
    var whole = document.documentElement, o = window.screen.orientation;
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else if (screen.requestFullscreen) {
        (touched ? whole : screen)
            .requestFullscreen()
            .then(function() {
                // Where the browser refuses the lock, the page stays full screen as it is.
                if (touched && o && o.lock) return o.lock('landscape');
            })
            .catch(function() {});
    }
}
/** @param {number} n */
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
/** @param {boolean} on */
function setSound(on) {
    soundOn = on;
    if (out) out.gain.value = on ? 1 : 0;
    $('sound').textContent = on ? 'Sound on' : 'Sound off';
    $('sound').setAttribute('aria-pressed', on ? 'true' : 'false');
}
/**
 * @param {string} id
 * @param {() => void} action
 */
function button(id, action) {
    var b = $(id);
    // A button never takes the keyboard from the game.
    b.addEventListener('mousedown', function(e) { e.preventDefault(); });
    b.addEventListener('click', function() {
        b.blur();
        action();
    });
}
button('fullscreen', fullscreen);
button('shot', screenshot);
button('sound', function() { setSound(!soundOn); });
button('esc', function() {
    if (page.screenKey) page.screenKey('Escape');
});

// --- The game --------------------------------------------------------------
/** @type {WebAssembly.Module | null} */
var compiled = null;
/** @type {Window['Vantrel'] | null} */
var factory = null;
var lines = '';
page.audio = function() { return audio; };
// True once the page has had its first click or key: from then on the
// context's resume is let through.
page.audioUnlocked = function() { return unlocked; };
page.audioOut = function() { return out; };
page.fullscreen = fullscreen;
page.screenshot = screenshot;
// In place of the game, when it cannot run: what went wrong in words, and
// a button that loads the page afresh.
/** @param {string} text */
function trouble(text) {
    if (remote) remote.end();
    canvas.style.display = 'none';
    $('end').style.display = 'none';
    var m = $('message'), words = document.createElement('span'), reload = document.createElement('button');
    words.textContent = text;
    m.textContent = '';
    m.appendChild(words);
    reload.type = 'button';
    reload.id = 'reload';
    reload.textContent = 'Reload';
    reload.addEventListener('click', function() { location.reload(); });
    m.appendChild(reload);
    m.style.display = 'flex';
    reload.focus();
    filesIn(true);
}
/** @param {any} e */
function cannotStart(e) { trouble('The game could not start: ' + (e && e.message ? e.message : String(e))); }
// A fresh run of the game on a new instance of the compiled module. Nothing
// long-lived keeps a run: only its own listeners, timer and audio path hold
// it, and each is let go as it ends (vt_host_end, Remote.end), so that the
// browser collects a finished game whole.
function start() {
    if (!compiled || !factory) return;
    lines = '';
    $('end').style.display = 'none';
    canvas.style.display = '';
    try {
        var ready = run();
        if (ready && typeof ready.catch === 'function') ready.catch(cannotStart);
    } catch (e) {
        cannotStart(e);
    }
}
function run() {
    return factory({
        canvas: canvas,
        picture: picture,
        screen: screen,
        page: page,
        onShow: function() { stats.shows.push(performance.now()); },
        onLine: function(/** @type {string} */ text) { lines += text; },
        onEnd: function() {
            if (remote) remote.end();
            canvas.style.display = 'none';
            $('lines').textContent = lines.replace(/\n$/, '');
            $('end').style.display = 'flex';
            $('again').focus();
        },
        /**
         * @param {WebAssembly.Imports} imports
         * @param {(instance: WebAssembly.Instance) => void} done
         */
        instantiateWasm: function(imports, done) {
            // Out of memory for a new instance, or any other failure, is said
            // on the page.
            WebAssembly.instantiate(compiled, imports)
                .then(function(instance) { done(instance); })
                .catch(cannotStart);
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
        return fetchWasm()
            .then(function(r) { return r.arrayBuffer(); })
            .then(function(b) { return WebAssembly.compile(b); });
    })
    .then(function(m) {
        compiled = m;
        start();
        filesIn(false);
    })
    .catch(function(e) { trouble('The game could not be loaded: ' + e.message); });
var script = document.createElement('script');
script.src = game + '.js';
script.onload = function() {
    factory = window.Vantrel;
    start();
    filesIn(false);
};
document.body.appendChild(script);

// --- Offline ---------------------------------------------------------------
// Once the page has all its files (or has given up on them), the service
// worker is registered (or checked for a new version), and a new version's
// worker, once installed, is told that this page needs nothing more of the
// old one. Where there is no service worker (a file: page, a private
// window), the page plays on as it is.
var registering = false;
/** @param {boolean} done */
function filesIn(done) {
    if (registering || !(done || (compiled && factory))) return;
    registering = true;
    /** @param {ServiceWorkerRegistration} r */
    var told = function(r) {
        if (r.waiting) r.waiting.postMessage('loaded');
    };
    Promise.resolve(audioLoad)
        .catch(function() {})
        .then(function() { return navigator.serviceWorker.register('sw.js'); })
        .then(function(r) {
            told(r);
            r.addEventListener(
                'updatefound',
                function() { r.installing.addEventListener('statechange', function() { told(r); }); });
        })
        .catch(function() {});
}
})();
