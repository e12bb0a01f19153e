// SPDX-License-Identifier: GPL-2.0-or-later
// lib.mjs - helpers of the browser cases: the page served from a folder on
// 127.0.0.1 with no special headers, Debian's Chromium (or Firefox through
// WebDriver BiDi, with VANTREL_BROWSER=firefox) driven by puppeteer-core, the
// canvas's frame and page screenshots as pixels, and the game's screens read
// off them as the end-to-end cases of the native game read them.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import pngjs from 'pngjs';
import puppeteer from 'puppeteer-core';

// A PNG file's bytes as {width, height, rgba}, 8-bit RGBA whatever the file's
// colour type and depth (pngjs, as package.json pins it).
export function decodePng(bytes) {
    const png = pngjs.PNG.sync.read(Buffer.from(bytes));
    return {width: png.width, height: png.height, rgba: png.data};
}

export const W = 640, H = 480;
export const sleep = ms => new Promise(r => setTimeout(r, ms));

export function fail(message) {
    console.log('FAIL: ' + message);
    process.exit(1);
}
export function ok(message) { console.log('ok: ' + message); }
export function expect(name, got, want) {
    if (JSON.stringify(got) !== JSON.stringify(want))
        fail(`${name}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    ok(name);
}

const TYPES = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png'
};

// A static file server of `dir` on `port` of 127.0.0.1 (a free one by
// default); resolves to its address and a way to stop it, which also drops
// the connections the browser keeps open.
export function serve(dir, port = 0) {
    const server = http.createServer((req, res) => {
        let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(dir, path.normalize(name));
        fs.readFile(file, (err, data) => {
            if (err) {
                res.writeHead(404);
                res.end();
                return;
            }
            res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
            res.end(data);
        });
    });
    return new Promise(
        resolve => server.listen(port, '127.0.0.1', () => resolve({
                                                        url: `http://127.0.0.1:${server.address().port}/`,
                                                        port: server.address().port,
                                                        close: () => new Promise(done => {
                                                            server.close(done);
                                                            server.closeAllConnections();
                                                        })
                                                    })));
}

export const browserName = process.env.VANTREL_BROWSER || 'chromium';

// The browser, with its own autoplay rule: the page's sound may start only
// at a click or key. `sound` lets Chromium play to the PulseAudio server of
// the environment, which puppeteer's default --mute-audio would keep it from.
export async function launch({sound = false} = {}) {
    if (browserName === 'firefox') {
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: '/usr/bin/firefox-esr',
            headless: true,
            protocol: 'webDriverBiDi'
        });
    }
    return puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
        ignoreDefaultArgs: sound ? ['--mute-audio'] : [],
    });
}

// A new page of `browser` at `url`, its viewport `width` x `height`; `before`
// runs in the page ahead of its own scripts. Page errors fail the case.
export async function open(browser, url, {width = 800, height = 700, touch = false, before = null} = {}) {
    const page = await browser.newPage();
    page.on('pageerror', e => fail('page error: ' + e.message));
    await page.setViewport({width, height, hasTouch: touch});
    if (before) await page.evaluateOnNewDocument(before);
    await page.goto(url);
    return page;
}

// A phone's page at `url`: 844 x 390 CSS pixels held sideways (390 x 844
// upright), 3 device pixels to the CSS pixel, touch alone; its CPU slowed
// `slow` times.
export async function openPhone(browser, url, {landscape = true, slow = 1} = {}) {
    const page = await browser.newPage();
    page.on('pageerror', e => fail('page error: ' + e.message));
    if (slow > 1) await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', {rate: slow});
    await page.emulate({
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
            'Chrome/131.0 Mobile Safari/537.36',
        viewport: {
            width: landscape ? 844 : 390,
            height: landscape ? 390 : 844,
            deviceScaleFactor: 3,
            isMobile: true,
            hasTouch: true,
            isLandscape: landscape
        }
    });
    await page.goto(url);
    return page;
}

// An element's rectangle on the page, in CSS pixels; null when it is not shown.
export function rectOf(page, selector) {
    return page.$eval(selector, e => {
        const r = e.getBoundingClientRect();
        return r.width && r.height ? {x: r.left, y: r.top, w: r.width, h: r.height} : null;
    });
}

// The canvas's pixels: {width, height, rgba}.
export async function frame(page) {
    const url = await page.evaluate(
        () => (window.vantrelPicture || document.getElementById('canvas')).toDataURL('image/png'));
    return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The canvas's rectangle on the page, in CSS pixels.
export function canvasRect(page) {
    return page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.left, y: r.top, w: r.width, h: r.height};
    });
}

// A screenshot of the picture as the page shows it, at its scale.
export async function pageShot(page) {
    const r = await canvasRect(page);
    return decodePng(await page.screenshot({clip: {x: r.x, y: r.y, width: r.w, height: r.h}}));
}

// Every `k`th pixel of `shot`: the picture at scale k back to 640 x 480.
export function downscale(shot, k) {
    const rgba = new Uint8Array(W * H * 4);
    for (let y = 0; y < H; ++y)
        for (let x = 0; x < W; ++x)
            for (let c = 0; c < 4; ++c)
                rgba[(y * W + x) * 4 + c] = shot.rgba[((y * k) * shot.width + x * k) * 4 + c];
    return {width: W, height: H, rgba};
}

// The picture in `shot`, a screenshot of the page at `d` device pixels to
// the CSS pixel, where the canvas's rectangle is `r` (CSS pixels), sampled
// at the middle of each game pixel: back to 640 x 480.
export function middles(shot, r, d) {
    const x0 = Math.round(r.x * d), y0 = Math.round(r.y * d), w = Math.round(r.w * d),
          h = Math.round(r.h * d);
    const rgba = new Uint8Array(W * H * 4);
    for (let y = 0; y < H; ++y)
        for (let x = 0; x < W; ++x) {
            const from =
                ((y0 + Math.floor((y + 0.5) * h / H)) * shot.width + x0 + Math.floor((x + 0.5) * w / W)) * 4;
            for (let c = 0; c < 4; ++c) rgba[(y * W + x) * 4 + c] = shot.rgba[from + c];
        }
    return {width: W, height: H, rgba};
}

export function readPng(file) { return decodePng(fs.readFileSync(file)); }

// The number of pixels of `a` and `b` that differ (their sizes must agree).
export function differing(a, b) {
    if (a.width !== b.width || a.height !== b.height) return Infinity;
    let n = 0;
    for (let i = 0; i < a.width * a.height; ++i)
        for (let c = 0; c < 3; ++c)
            if (a.rgba[i * 4 + c] !== b.rgba[i * 4 + c]) {
                ++n;
                break;
            }
    return n;
}

// --- The game's screens, read off a frame ----------------------------------

export function pixel(f, x, y) {
    const i = (y * f.width + x) * 4;
    return [0, 1, 2].map(c => f.rgba[i + c].toString(16).padStart(2, '0')).join('').toUpperCase();
}
export function count(f, x0, y0, w, h, colour) {
    let n = 0;
    for (let y = Math.max(y0, 0); y < Math.min(y0 + h, f.height); ++y)
        for (let x = Math.max(x0, 0); x < Math.min(x0 + w, f.width); ++x) n += pixel(f, x, y) === colour;
    return n;
}
export const titleShown = f => pixel(f, 2, 100) === '0000AA' && count(f, 0, 130, 640, 100, 'FFFF55') > 500 &&
    count(f, 0, 440, 640, 40, 'AAAAAA') > 100;
export const prizeShown = f => pixel(f, 5, 100) === '5555FF' && count(f, 0, 200, 640, 100, 'FFFF55') > 300;
export const gameOverShown = f => pixel(f, 5, 100) === '000000' && count(f, 0, 200, 640, 100, 'FF55FF') > 300;

// The markers' tips: the bottom one's column (the aim's x + 19), the right
// one's row (its y + 20).
export function tips(f) {
    let bx = null, ry = null;
    for (let x = 0; x < W && bx === null; ++x)
        if (pixel(f, x, 459) === 'FFFFFF') bx = x;
    for (let y = 31; y < 456 && ry === null; ++y)
        if (pixel(f, 619, y) === 'FFFFFF') ry = y;
    return [bx, ry];
}
export const playShown = f => pixel(f, 200, 5) === '555555' && !tips(f).includes(null);

// The play field's pixels that are not background: [x, y, colour].
export function fieldPixels(f) {
    const out = [];
    for (let y = 31; y < 456; ++y)
        for (let x = 0; x < 616; ++x) {
            const c = pixel(f, x, y);
            if (c !== '0000AA') out.push([x, y, c]);
        }
    return out;
}
// A target pixel a shot hits, with the aim in bounds: the one nearest the
// middle of those.
export function target(f) {
    const px = fieldPixels(f).filter(
        ([x, y, c]) => !['555555', '5555FF', 'FFFFFF'].includes(c) && x - 19 > 10 && x - 19 < 570 &&
            y - 19 > 36 && y - 19 < 410);
    if (!px.length) return null;
    const cx = px.reduce((s, p) => s + p[0], 0) / px.length,
          cy = px.reduce((s, p) => s + p[1], 0) / px.length;
    px.sort((a, b) => ((a[0] - cx) ** 2 + (a[1] - cy) ** 2) - ((b[0] - cx) ** 2 + (b[1] - cy) ** 2));
    return [px[0][0], px[0][1]];
}
// A point of plain field far from the target.
export function away(f) {
    const px = fieldPixels(f);
    if (!px.length) return [150, 130];
    const cx = px.reduce((s, p) => s + p[0], 0) / px.length,
          cy = px.reduce((s, p) => s + p[1], 0) / px.length;
    return [cx < 300 ? 450 : 150, cy < 240 ? 330 : 130];
}
export const crater = (f, x, y) =>
    pixel(f, x, y) === '555555' && count(f, x - 10, y - 10, 21, 21, '5555FF') > 10;
// The status line's counters, as pixels: changed when a laser or target went.
export function counters(f) {
    const sig = x0 => {
        let s = '';
        for (let y = 12; y < 20; ++y)
            for (let x = x0; x < x0 + 40; ++x) s += pixel(f, x, y)[0];
        return s;
    };
    return [sig(420), sig(590)];
}

// Polls frames until `check(frame)` holds; the last frame, or null after `ms`.
export async function waitFrame(page, check, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
        const f = await frame(page);
        if (check(f)) return f;
        if (Date.now() > end) return null;
        await sleep(20);
    }
}

// --- Pointing ----------------------------------------------------------------

// The page point (CSS pixels) at the middle of surface pixel (sx, sy) as shown.
export async function pointOf(page, sx, sy) {
    const r = await canvasRect(page);
    return [r.x + (sx + 0.5) * r.w / W, r.y + (sy + 0.5) * r.h / H];
}
// The surface pixel that page point (px, py), in whole pixels, shows:
// nearest neighbour from the pixel where the canvas begins (its place
// rounded to the pixel grid), the rule of the picture's drawing.
export async function surfaceAt(page, px, py) {
    const r = await canvasRect(page);
    const clamp = (v, n) => Math.min(Math.max(v, 0), n - 1);
    // The pixel under the point's centre, as the picture is drawn and pointed at.
    const under = (p, size, n) => clamp(Math.floor((2 * p + 1) * n / (2 * size)), n);
    return [under(px - Math.round(r.x), r.w, W), under(py - Math.round(r.y), r.h, H)];
}

// Leaves the title with the right button, as the title asks.
export async function leaveTitle(page) {
    const [x, y] = await pointOf(page, 320, 240);
    await page.mouse.click(x, y, {button: 'right'});
    if (!(await waitFrame(page, playShown))) fail('the right button did not leave the title');
}

// Aims the box corner at surface (ax, ay): the pointer there, and the markers showing it.
export async function fire(page, ax, ay) {
    const [x, y] = await pointOf(page, ax, ay);
    await page.mouse.move(x, y);
    if (!(await waitFrame(page, f => tips(f)[0] === ax + 19 && tips(f)[1] === ay + 20, 5000)))
        fail(`the markers did not come to ${ax} ${ay}`);
}

// A click of the left button held as a hand holds it.
export async function mouseClick(page) {
    await page.mouse.down();
    await sleep(100);
    await page.mouse.up();
}
