// SPDX-License-Identifier: GPL-2.0-or-later
// backend_web.js - the page's side of the web back end (backend_web.cpp): the
// canvas and where it sits, Pointer Events and keys queued for the game (and
// released to it when the page loses the focus), the wait that gives the page
// back to the browser, the page's on-screen keys (Module.page.screenKey while
// the game runs) and the program's end. The
// page hands over its elements as Module.screen (the area the picture is
// fitted into) and Module.canvas, and hears of the end through Module.onEnd
// of the program's lines through Module.onLine and of each picture shown
// through Module.onShow.
// @ts-check
// The back end's side of the page, VtHost in the program: an object of its
// own so that the type check knows its members (globals.d.ts).
var VtHostLib = {
    /**
     * The events queued for the game: a kind (VtKind), four numbers and, for
     * a key, its KeyboardEvent.code.
     * @type {Array<[number, number, number, number, number, string?]>}
     */
    events: [],
    /**
       @type {Array<[EventTarget, string, (e: any) => void, (boolean | AddEventListenerOptions)?] |
           [ResizeObserver]>}
     */
    listeners: [],
    /** @type {(() => void) | null} */
    wake: null,
    /** @type {ReturnType<typeof setTimeout> | 0} */
    timer: 0,
    /** @type {CanvasRenderingContext2D | null} */
    ctx: null,
    /** @type {HTMLCanvasElement | null} */
    picture: null,
    /** @type {CanvasRenderingContext2D | null} */
    pictureCtx: null,
    /** @type {ImageData | null} */
    image: null,
    enterHeld: false,  // the Enter of Alt+Enter is the page's own until released
    pressed: 0,        // the buttons down that went down over the screen
    touch: false,      // they went down as a touch
    last: [0, 0],      // where the pointer was last, as VtHost.at gives it
    /** @type {Record<string, boolean>} */
    held: {},  // the KeyboardEvent.code of each key the game has down
    /**
     * @param {EventTarget} target
     * @param {string} type
     * @param {(e: any) => void} fn
     * @param {boolean | AddEventListenerOptions} [options]
     */
    listen: function(target, type, fn, options) {
        target.addEventListener(type, fn, options);
        VtHost.listeners.push([target, type, fn, options]);
    },
    /** @param {[number, number, number, number, number, string?]} event */
    push: function(event) {
        VtHost.events.push(event);
        if (VtHost.wake) VtHost.wake();
    },
    place: [0, 0],  // the canvas's place in the screen area, in device pixels
    shown: false,   // the game has presented a picture
    // The event's place in the screen area, in device pixels: the device
    // pixel under it, counted from the one where the canvas begins (its
    // place rounded to the device's grid, as the browser draws it).
    /**
     * @param {MouseEvent} e
     * @returns {[number, number]}
     */
    at: function(e) {
        var r = Module['canvas'].getBoundingClientRect();
        var d = window.devicePixelRatio || 1;
        return [
            Math.floor(e.clientX * d) - Math.round(r.left * d) + VtHost.place[0],
            Math.floor(e.clientY * d) - Math.round(r.top * d) + VtHost.place[1]
        ];
    },
    // Pointer Events button numbers (0 main, 1 middle, 2 secondary) to the
    // mouse driver's bits (0 left, 1 right, 2 middle).
    bit: [0, 2, 1],
    /** @param {PointerEvent} e */
    pointerDown: function(e) {
        if (e.button < 0 || e.button > 2 || !e.isPrimary) return;
        e.preventDefault();
        Module['screen'].setPointerCapture(e.pointerId);
        var p = VtHost.last = VtHost.at(e);
        VtHost.pressed |= 1 << e.button;
        VtHost.touch = e.pointerType === 'touch';
        VtHost.push(
            VtHost.touch ? [VtKind.Touch, p[0], p[1], 1, 0] :
                           [VtKind.Button, p[0], p[1], VtHost.bit[e.button], 1]);
    },
    /** @param {PointerEvent} e */
    pointerUp: function(e) {
        if (!(VtHost.pressed & (1 << e.button)) || !e.isPrimary) return;
        VtHost.last = VtHost.at(e);
        VtHost.up(e.button);
    },
    // Button `b` released where the pointer was last.
    /** @param {number} b */
    up: function(b) {
        var p = VtHost.last;
        VtHost.pressed &= ~(1 << b);
        VtHost.push(
            VtHost.touch ? [VtKind.Touch, p[0], p[1], 0, 0] : [VtKind.Button, p[0], p[1], VtHost.bit[b], 0]);
    },
    /** @param {PointerEvent} e */
    pointerMove: function(e) {
        if (!e.isPrimary) return;
        // A second mouse button pressed or released while another is held
        // comes as a move with its button.
        if (e.button >= 0 && e.button <= 2 && e.pointerType === 'mouse') {
            if (e.buttons & [1, 4, 2][e.button])
                VtHost.pointerDown(e);
            else
                VtHost.pointerUp(e);
            return;
        }
        var p = VtHost.last = VtHost.at(e);
        VtHost.push([VtKind.Move, p[0], p[1], 0, 0]);
    },
    // The page lost the focus, or the browser took the pointer (a gesture of
    // its own, the capture lost): what the game holds is let go, as a
    // desktop window that loses the focus lets go of its keys and buttons.
    // The releases that the page may hear later are dropped.
    /** @param {Event & {pointerId?: number, isPrimary?: boolean}} e */
    release: function(e) {
        if (e.type === 'visibilitychange' && document.visibilityState !== 'hidden') return;
        if (e.pointerId !== undefined && !e.isPrimary) return;
        for (var b = 0; b < 3; ++b) {
            if (VtHost.pressed & (1 << b)) VtHost.up(b);
        }
        if (e.pointerId !== undefined) return;
        for (var code in VtHost.held) VtHost.push([VtKind.Key, 0, 0, 0, 0, code]);
        VtHost.held = {};
        VtHost.enterHeld = false;
    },
    /**
     * @param {KeyboardEvent} e
     * @param {boolean} down
     */
    key: function(e, down) {
        var page = Module['page'] || {};
        if (e.code === 'Enter' && (e.altKey || VtHost.enterHeld)) {
            if (down && !e.repeat && e.altKey && page.fullscreen) page.fullscreen();
            VtHost.enterHeld = down;
            e.preventDefault();
            return;
        }
        if (e.code === 'PrintScreen' || e.code === 'F12') {
            if (down && !e.repeat && page.screenshot) page.screenshot();
            e.preventDefault();
            return;
        }
        // The browser's own shortcuts stay the browser's; every other key is
        // the game's alone and never scrolls the page or presses a button.
        if (!(e.ctrlKey || e.metaKey || e.code === 'F5' || e.code === 'F11')) e.preventDefault();
        if (down) {
            VtHost.held[e.code] = true;
        } else if (VtHost.held[e.code]) {
            delete VtHost.held[e.code];
        } else {
            return;
        }
        VtHost.push([VtKind.Key, down ? 1 : 0, e.ctrlKey ? 1 : 0, 0, 0, e.code]);
    },
    resized: function() {
        // The game fits the canvas to the area afresh.
        VtHost.push([VtKind.Resize, 0, 0, 0, 0]);
    },
    // The shown canvas drawn from the picture, in whole blocks.
    draw: function() {
        var ctx = VtHost.ctx, c = ctx.canvas;
        ctx.imageSmoothingEnabled = false;
        ctx.drawImage(VtHost.picture, 0, 0, c.width, c.height);
    },
};

mergeInto(LibraryManager.library, {
    $VtHost__deps: ['$VtKind'],
    $VtHost: VtHostLib,

    vt_host_open__deps: ['$VtHost'],
    vt_host_open: function() {
        var canvas = Module['canvas'], screen = Module['screen'];
        var ctx = canvas && canvas.getContext('2d', {alpha: false});
        if (!ctx) return 0;
        // The picture itself, 640 x 480, is kept on a canvas of its own (the
        // page's `picture`, which its screenshots save); the shown canvas is
        // drawn from it, enlarged by a whole factor for sharp scaling.
        var picture = Module['picture'] || document.createElement('canvas');
        picture.width = 640;
        picture.height = 480;
        VtHost.picture = picture;
        VtHost.pictureCtx = picture.getContext('2d', {alpha: false});
        VtHost.ctx = ctx;
        VtHost.image = VtHost.pictureCtx.createImageData(640, 480);
        VtHost.listen(screen, 'pointerdown', VtHost.pointerDown);
        VtHost.listen(window, 'pointermove', VtHost.pointerMove);
        VtHost.listen(window, 'pointerup', VtHost.pointerUp);
        VtHost.listen(window, 'pointercancel', VtHost.release);
        VtHost.listen(screen, 'lostpointercapture', VtHost.release);
        VtHost.listen(window, 'blur', VtHost.release);
        VtHost.listen(document, 'visibilitychange', VtHost.release);
        VtHost.listen(screen, 'contextmenu', function(e) { e.preventDefault(); });
        VtHost.listen(window, 'keydown', function(e) { VtHost.key(e, true); });
        VtHost.listen(window, 'keyup', function(e) { VtHost.key(e, false); });
        VtHost.listen(window, 'resize', VtHost.resized);
        // An on-screen key, by its KeyboardEvent.code: pressed for an instant,
        // and held by the hub until the game has seen it.
        if (Module['page'])
            Module['page'].screenKey = function(code) { VtHost.push([VtKind.ScreenKey, 0, 0, 0, 0, code]); };
        VtHost.listen(document, 'fullscreenchange', VtHost.resized);
        if (typeof ResizeObserver !== 'undefined') {
            var observer = new ResizeObserver(VtHost.resized);
            observer.observe(screen);
            VtHost.listeners.push([observer]);
        }
        return 1;
    },

    vt_host_size__deps: ['$VtHost'],
    // The device pixels that the area covers whole: from its exact size, as
    // the browser lays it out in fractions of a CSS pixel.
    vt_host_size: function(/** @type {number} */ w, /** @type {number} */ h) {
        var r = Module['screen'].getBoundingClientRect(), d = window.devicePixelRatio || 1;
        HEAP32[w >> 2] = Math.floor(r.width * d + 0.01);
        HEAP32[h >> 2] = Math.floor(r.height * d + 0.01);
    },

    vt_host_place__deps: ['$VtHost'],
    /**
     * @param {number} x
     * @param {number} y
     * @param {number} w
     * @param {number} h
     * @param {number} enlarge
     */
    vt_host_place: function(x, y, w, h, enlarge) {
        var canvas = Module['canvas'], d = window.devicePixelRatio || 1, s = canvas.style;
        var k = Math.max(1, enlarge);
        VtHost.place = [x, y];
        // Whole factors: the 640 x 480 canvas shown pixelated. Sharp scaling:
        // the canvas holds the picture enlarged by `enlarge` in whole blocks and
        // the browser scales that to the picture's size with its smoothing.
        if (canvas.width !== 640 * k || canvas.height !== 480 * k) {
            canvas.width = 640 * k;
            canvas.height = 480 * k;
            // Before the game's first present there is no picture to draw.
            if (VtHost.shown) VtHost.draw();
        }
        s.imageRendering = enlarge ? 'auto' : 'pixelated';
        // Laid out in device pixels, then scaled to CSS pixels by a transform:
        // a CSS size is kept to 1/64 of a CSS pixel, which at a device pixel
        // ratio of 3 misses the device pixels' grid.
        s.width = w + 'px';
        s.height = h + 'px';
        s.transformOrigin = '0 0';
        s.transform = 'translate(' + x / d + 'px,' + y / d + 'px) scale(' + 1 / d + ')';
    },

    vt_host_show__deps: ['$VtHost'],
    vt_host_show: function(/** @type {number} */ rgba) {
        VtHost.image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
        VtHost.pictureCtx.putImageData(VtHost.image, 0, 0);
        VtHost.shown = true;
        VtHost.draw();
        if (Module['onShow']) Module['onShow']();
    },

    // A wait that gives the page back keeps the run-time alive until it is
    // woken: main returns to the page at the first such wait, and a run-time
    // held by nothing takes that return for the program's end and stops.
    vt_host_wait__deps: ['$VtHost', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
    vt_host_wait: function(/** @type {number} */ ms) {
        Asyncify.handleSleep(function(wakeUp) {
            if (VtHost.events.length) return wakeUp();
            runtimeKeepalivePush();
            VtHost.wake = function() {
                clearTimeout(VtHost.timer);
                VtHost.wake = null;
                runtimeKeepalivePop();
                try {
                    wakeUp();
                } catch (e) {
                    // The program ended while it ran: the page already knows.
                    if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
                }
            };
            if (ms >= 0) VtHost.timer = setTimeout(VtHost.wake, ms);
        });
    },

    // A key's KeyboardEvent.code is ASCII, copied as it is; the run-time's
    // string helpers are left alone, as Emscripten releases link them
    // differently.
    vt_host_next__deps: ['$VtHost'],
    /**
     * @param {number} args
     * @param {number} code
     * @param {number} size
     */
    vt_host_next: function(args, code, size) {
        var e = VtHost.events.shift();
        if (!e) return 0;
        for (var i = 0; i < 4; ++i) HEAP32[(args >> 2) + i] = /** @type {number} */ (e[i + 1]);
        var text = e[5] || '', n = Math.min(text.length, size - 1);
        for (var j = 0; j < n; ++j) HEAPU8[code + j] = text.charCodeAt(j) & 0x7F;
        HEAPU8[code + n] = 0;
        return e[0];
    },

    vt_host_time_of_day: function() {
        var t = new Date();
        return ((t.getHours() * 60 + t.getMinutes()) * 60 + t.getSeconds()) * 100 +
            Math.floor(t.getMilliseconds() / 10);
    },

    vt_host_line: function(/** @type {number} */ text, /** @type {number} */ size) {
        var line = new TextDecoder().decode(HEAPU8.slice(text, text + size));
        if (Module['onLine']) Module['onLine'](line);
    },

    vt_host_end__deps: ['$VtHost'],
    vt_host_end: function(/** @type {number} */ code) {
        VtHost.listeners.forEach(function(l) {
            if (l.length === 1)
                l[0].disconnect();
            else
                l[0].removeEventListener(l[1], l[2], l[3]);
        });
        VtHost.listeners = [];
        if (Module['page']) Module['page'].screenKey = null;
        clearTimeout(VtHost.timer);
        VtHost.wake = null;
        if (Module['onEnd']) Module['onEnd'](code);
    },
});
