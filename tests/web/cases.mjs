// SPDX-License-Identifier: GPL-2.0-or-later
// cases.mjs - the page in a real browser, one case a run:
//   node cases.mjs PAGE_DIR GOLDEN_DIR CASE
//   title       the title on the canvas equals title.png, and so does a page
//               screenshot at scale 1 and 2; the first drawing on a canvas
//               is the title, no black picture ahead of it; a narrow page
//               fits it at 4:3; full screen from its button, left with Alt+Enter
//   aim         the markers follow the pointer to the pixel at scale 1, 2
//               and at the fractional sizes of a narrow page and of a page
//               whose whole factor would leave it mostly empty (sharp)
//   game        a hit (beams, blast, next target), a miss (a crater), thirty
//               misses to game over, a key back to the title, Esc to the
//               end, and Play again to a fresh title
//   touch       a touch fires at the spot touched
//   left-click  a mouse keeps the title's rule: a left click does not leave it
//   phone       a phone held sideways and upright (touch, 3 device pixels to
//               the CSS pixel): the picture's size and place, the title at
//               each game pixel's middle the golden title, the controls and
//               the on-screen Esc beside or below it, no scroll or zoom
//   phone-play  by touch alone: a tap leaves the title and fires nothing
//               however long it stays, a tap fires and leaves a crater,
//               thirty taps to game over, a tap back to the title, the
//               on-screen Esc ends the game and Play again starts afresh
//   phone-prize taps on the targets to the prize screen, which a tap leaves
//               only after its tune
//   screenshot  the Screenshot button's file equals the frame shown
//   failure     a canvas without a 2D context: the game's own line and Play again
//   hidden      another tab in front during a shot: it ends once the game's
//               tab is back, and the next shot sounds
//   nowasm      a browser without WebAssembly: the page's message
//   noaudio     the page's audio path does not load: a shot ends, silent
//   sound       a shot in real time on the page's sound (tests/web/sound.sh
//               records it); prints the in-page tap's input to first sample,
//               and writes what the page played to the file VANTREL_PLAYED
//   sound-script  the same on a page without AudioWorklet
//   again       Play again 200 times in a row, each game ended with Esc at its
//               title: the wasm instances and event listeners alive after a
//               forced collection stay those of the first run, the JS heap
//               within a few MB of it, and the last game's shot sounds
//   again-script  the same on a page without AudioWorklet
//   nomemory    a fresh instance that cannot be made (out of memory): the
//               page says so and its Reload button brings back the title
//   offline     the page is installable; after one visit the server stops,
//               and a reload plays from the service worker's cache
//   update      version A, then from the same address a server that gives
//               version B's service worker with A's files (it is refused),
//               then version B: two reloads and B runs, every file the pages
//               got and the cache holds being wholly A's or wholly B's
//   noworker    a browser without service workers, or one that refuses the
//               page's: it plays as before, with no error
//   focus       Esc held during a shot and let go in another tab: the game
//               heard the release, and plays on after the shot
//   focus-button  the same with the left button: no second shot
// The game's long waits (a shot takes 15 s) run on Chromium's virtual time,
// which the page's clock follows, so that the cases take seconds.
import {spawnSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import * as t from './lib.mjs';

const [pageDir, goldenDir, name] = process.argv.slice(2);
const golden = t.readPng(path.join(goldenDir, 'title.png'));

// Virtual time: `advance` runs the page's timers as fast as it can take
// them; a budget of `ms` then pauses it again; `pause` holds it.
async function virtualTime(page, policy, ms) {
    const cdp = page._vantrelCdp || (page._vantrelCdp = await page.createCDPSession());
    const done = ms ? new Promise(r => cdp.once('Emulation.virtualTimeBudgetExpired', r)) : null;
    await cdp.send('Emulation.setVirtualTimePolicy', ms ? {policy, budget: ms} : {policy});
    if (done) await done;
}

// A press and release of the left button at the pointer, at one moment of
// the game's time: held longer, the game would fire again once the shot is over.
async function click(page, press = () => page.mouse.down(), release = () => page.mouse.up()) {
    await virtualTime(page, 'pause');
    await press();
    await release();
}

// Notes every drawing on a 2D canvas of the page in window.vantrelDrawn, in
// order: a picture put whole (black, when no pixel of it is lit) or a canvas
// drawn from another.
function noteDrawing() {
    const drawn = window.vantrelDrawn = [];
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ['putImageData', 'drawImage', 'fillRect']) {
        const real = proto[name];
        proto[name] = function(...args) {
            let what = name;
            if (name === 'putImageData') {
                const d = args[0].data;
                let lit = false;
                for (let i = 0; i < d.length && !lit; i += 4) lit = d[i] || d[i + 1] || d[i + 2];
                if (!lit) what += ' black';
            }
            drawn.push(what);
            return real.apply(this, args);
        };
    }
}

async function titleCase(browser, url) {
    for (const [k, width, height] of [[1, 800, 700], [2, 1400, 1100]]) {
        const page = await t.open(browser, url, {width, height, before: noteDrawing});
        const f = await t.waitFrame(page, f => t.differing(f, golden) === 0, 5000);
        if (!f) t.fail(`the canvas at scale ${k} is not the golden title`);
        // The title is the first picture: nothing is drawn on a canvas before it.
        const drawn = await page.evaluate(() => window.vantrelDrawn.slice(0, 4));
        t.expect(`the first drawings at scale ${k}`, drawn.slice(0, 2).join(', '), 'putImageData, drawImage');
        const r = await t.canvasRect(page);
        t.expect(`picture at scale ${k}`, [r.w, r.h], [640 * k, 480 * k]);
        t.expect(
            `scaling at scale ${k}`,
            await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).imageRendering),
            'pixelated');
        const shot = await t.pageShot(page);
        t.expect(
            `page screenshot at scale ${k}: pixels unlike the golden title`,
            t.differing(t.downscale(shot, k), golden), 0);
        await page.close();
    }
    const page = await t.open(browser, url, {width: 500, height: 700});
    await t.waitFrame(page, t.titleShown);
    const r = await t.canvasRect(page);
    t.expect('picture of a narrow page: 4:3 across its width', [r.w, r.h], [500, 375]);
    t.expect(
        'cursor over the picture',
        await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor), 'none');
    // No whole factor fits: the picture is scaled sharp, smoothed by the browser.
    t.expect(
        'scaling of a narrow page',
        await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).imageRendering),
        'auto');
    // Full screen from the button, back with Alt+Enter; the picture fitted anew each time.
    const fullscreen = () =>
        page.evaluate(() => document.fullscreenElement ? document.fullscreenElement.id : '');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 5000})
        .catch(() => t.fail('no full screen'));
    await page
        .waitForFunction(
            () =>
                document.getElementById('canvas').getBoundingClientRect().top < 10 + (innerHeight - 375) / 2,
            {timeout: 5000})
        .catch(() => t.fail('the picture was not fitted to the full screen'));
    t.expect('full screen from the button', await fullscreen(), 'screen');
    // Firefox driven through WebDriver BiDi stays in full screen here.
    if (t.browserName !== 'chromium') return;
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000})
        .catch(() => t.fail('Alt+Enter kept full screen'));
    t.ok('Alt+Enter leaves full screen');
}

async function aimCase(browser, url) {
    for (const [what, width, height] of [
             ['scale 1', 800, 700], ['scale 2', 1400, 1100], ['a narrow page', 500, 700],
             ['sharp scaling', 1100, 800]]) {
        const page = await t.open(browser, url, {width, height});
        await t.waitFrame(page, t.titleShown);
        await t.leaveTitle(page);
        const r = await t.canvasRect(page);
        // Page points in whole CSS pixels, across the aim's bounds.
        for (const [fx, fy] of [[0.05, 0.1], [0.5, 0.5], [0.33, 0.77], [0.87, 0.83], [0.61, 0.27]]) {
            const px = Math.round(r.x + fx * r.w), py = Math.round(r.y + fy * r.h);
            const [sx, sy] = await t.surfaceAt(page, px, py);
            await page.mouse.move(px, py);
            const want = [sx + 19, sy + 20];
            if (!(await t.waitFrame(page, f => JSON.stringify(t.tips(f)) === JSON.stringify(want), 3000)))
                t.fail(`${what}: pointer at ${px} ${py} (surface ${sx} ${sy}): markers at ${
                    t.tips(await t.frame(page))}`);
        }
        t.ok(`${what}: the markers follow the pointer to the pixel`);
        await page.close();
    }
}

async function gameCase(browser, url) {
    const page = await t.open(browser, url);
    await t.waitFrame(page, t.titleShown);
    await t.leaveTitle(page);
    const play = await t.frame(page);
    const hit = t.target(play);
    if (!hit) t.fail('no target in the aim\'s reach');
    const [tx, ty] = hit;
    const before = t.counters(play);
    // The hit in real time: the beams close in over 15 s, then the blast.
    await t.fire(page, tx - 19, ty - 19);
    await t.mouseClick(page);
    const beamed = f => t.count(f, 0, 0, 640, 480, 'FF5555') > t.count(play, 0, 0, 640, 480, 'FF5555');
    if (!(await t.waitFrame(page, beamed, 5000))) t.fail('no beams during the hit');
    t.ok('beams during the hit');
    const blasted = f => {
        let changed = 0;
        for (let y = ty - 30; y <= ty + 30; ++y)
            for (let x = tx - 30; x <= tx + 30; ++x) changed += t.pixel(f, x, y) !== t.pixel(play, x, y);
        return changed > 500;
    };
    if (!(await t.waitFrame(page, blasted, 25000))) t.fail('no blast around the aim point');
    t.ok('the blast around the aim point');
    const next =
        await t.waitFrame(page, f => t.counters(f)[0] !== before[0] && t.counters(f)[1] !== before[1], 15000);
    if (!next) t.fail('the counters did not change after the hit');
    const field = t.fieldPixels(next);
    t.expect(
        'hit target cleared away', field.filter(([x, y]) => (x - tx) ** 2 + (y - ty) ** 2 < 400).length, 0);
    t.expect('next target drawn', field.length > 20, true);
    await virtualTime(page, 'advance');

    // Misses, each leaving its crater, until no laser is left.
    let misses = 0;
    let f = next;
    while (!t.gameOverShown(f)) {
        if (++misses > 30) t.fail('more than thirty shots and no game over');
        const [mx, my] = t.away(f);
        const at = t.counters(f)[0];
        await t.fire(page, mx - 19, my - 19);
        await click(page);
        await virtualTime(page, 'advance');
        f = await t.waitFrame(
            page, f => t.gameOverShown(f) || (t.crater(f, mx, my) && t.counters(f)[0] !== at));
        if (!f) t.fail(`miss ${misses}: no crater at ${mx} ${my}`);
        if (misses === 1) t.ok('a miss leaves a crater at the aim point');
    }
    t.expect('misses to the game over, after the hit', misses, 29);
    await page.keyboard.press('Space');
    if (!(await t.waitFrame(page, t.titleShown))) t.fail('a key did not bring back the title');
    t.ok('a key brings back the title');
    await t.leaveTitle(page);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#again', {visible: true, timeout: 5000})
        .catch(() => t.fail('Esc did not end the game'));
    t.expect('lines at the end', await page.$eval('#lines', e => e.textContent), '');
    t.ok('Esc ends the game');
    await page.click('#again');
    if (!(await t.waitFrame(page, f => t.differing(f, golden) === 0))) t.fail('Play again shows no title');
    t.ok('Play again starts the game afresh');
}

async function touchCase(browser, url) {
    const page = await t.open(browser, url, {touch: true});
    await t.waitFrame(page, t.titleShown);
    await page.keyboard.press('Space');
    const play = await t.waitFrame(page, t.playShown);
    if (!play) t.fail('a key did not leave the title');
    const [mx, my] = t.away(play);
    const [x, y] = await t.pointOf(page, mx - 19, my - 19);
    await virtualTime(page, 'advance');
    await click(page, () => page.touchscreen.touchStart(x, y), () => page.touchscreen.touchEnd());
    await virtualTime(page, 'advance');
    if (!(await t.waitFrame(page, f => t.crater(f, mx, my))))
        t.fail(`no crater where the touch was (${mx} ${my})`);
    t.ok('a touch fires at the spot touched');
}

async function leftClickCase(browser, url) {
    const page = await t.open(browser, url);
    await t.waitFrame(page, t.titleShown);
    const [x, y] = await t.pointOf(page, 320, 240);
    await page.mouse.move(x, y);
    await t.mouseClick(page);
    await t.sleep(1000);
    t.expect('the title after a left click', t.titleShown(await t.frame(page)), true);
    await t.leaveTitle(page);
    t.ok('a left click does not leave the title, the right button does');
}

// --- A phone ---------------------------------------------------------------

// A finger put down or lifted at page point (x, y), in CSS pixels as they
// are (puppeteer's touchscreen rounds them to whole ones).
async function touch(page, type, x = 0, y = 0) {
    const cdp = page._vantrelCdp || (page._vantrelCdp = await page.createCDPSession());
    await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x, y}]});
}
// A tap at surface pixel (sx, sy), at one moment of the game's time; the
// game's time then runs on, for `ms` of it and no more if given.
async function tap(page, sx, sy, ms = 0) {
    const [x, y] = await t.pointOf(page, sx, sy);
    await virtualTime(page, 'pause');
    await touch(page, 'touchStart', x, y);
    // Lifted 50 ms of the game's time later, while the shot it fires runs:
    // Chromium answers a touch's end only once a frame has come after its start.
    await virtualTime(page, 'advance', 50);
    await touch(page, 'touchEnd');
    await virtualTime(page, 'advance', ms);
}
// A tap on the page's element `selector`, at its middle.
async function tapOn(page, selector) {
    const r = await t.rectOf(page, selector);
    if (!r) t.fail(selector + ' is not shown');
    await touch(page, 'touchStart', r.x + r.w / 2, r.y + r.h / 2);
    await touch(page, 'touchEnd');
}
// The aim point that the markers show.
const aimShown = f => {
    const [x, y] = t.tips(f);
    return [x, y - 1];
};

async function phoneCase(browser, url) {
    for (const landscape of [true, false]) {
        const held = landscape ? 'sideways' : 'upright';
        const page = await t.openPhone(browser, url, {landscape});
        if (!(await t.waitFrame(page, t.titleShown))) t.fail(held + ': no title');
        await t.sleep(200);
        const r = await t.canvasRect(page);
        const view = await page.evaluate(() => [innerWidth, innerHeight]);
        if (landscape) {
            if (r.h < 0.75 * view[1])
                t.fail(`sideways: the picture is ${r.h} CSS pixels high of the screen's ${view[1]}`);
            const shot = t.decodePng(await page.screenshot());
            t.expect(
                'sideways: pixels unlike the golden title at the game pixels\' middles',
                t.differing(t.middles(shot, r, 3), golden), 0);
        } else if (r.w < 0.95 * view[0]) {
            t.fail(`upright: the picture is ${r.w} CSS pixels wide of the screen's ${view[0]}`);
        }
        t.ok(`${held}: the picture ${r.w.toFixed(1)} x ${r.h.toFixed(1)} CSS pixels on ${view[0]} x ${
            view[1]}`);
        t.expect(held + ': the on-screen Esc', await page.$eval('#esc', e => e.textContent), 'Esc');
        const esc = await t.rectOf(page, '#esc');
        if (!esc || esc.w < 40 || esc.h < 40)
            t.fail(held + ': the on-screen Esc is not 40 x 40 CSS pixels: ' + JSON.stringify(esc));
        // Every control on the screen, beside the picture held sideways, below it upright.
        for (const id of ['fullscreen', 'shot', 'sound', 'esc']) {
            const b = await t.rectOf(page, '#' + id);
            const inside = b && b.x >= 0 && b.y >= 0 && b.x + b.w <= view[0] && b.y + b.h <= view[1];
            const apart = b && (landscape ? b.x >= r.x + r.w : b.y >= r.y + r.h);
            if (!inside || !apart)
                t.fail(`${held}: #${id} at ${JSON.stringify(b)}, the picture at ${JSON.stringify(r)}`);
        }
        t.ok(held + ': the controls ' + (landscape ? 'beside' : 'below') + ' the picture, on the screen');
        // A swipe up and down and a pinch over the controls: the page neither
        // scrolls nor zooms.
        const cdp = await page.createCDPSession();
        for (const yDistance of [-300, 300])
            await cdp.send(
                'Input.synthesizeScrollGesture',
                {x: Math.round(esc.x), y: Math.round(esc.y), yDistance, gestureSourceType: 'touch'});
        const sound = await t.rectOf(page, '#sound');
        await cdp.send(
            'Input.synthesizePinchGesture',
            {x: Math.round(sound.x + sound.w / 2), y: Math.round(sound.y + sound.h / 2), scaleFactor: 2});
        const moved = await page.evaluate(
            () =>
                [scrollX, scrollY, visualViewport.scale, visualViewport.offsetTop,
                 document.documentElement.scrollHeight <= innerHeight]);
        t.expect(held + ': scrolled, zoomed, taller than the screen', moved, [0, 0, 1, 0, true]);
        t.expect(
            held + ': no pull to refresh',
            await page.evaluate(
                () =>
                    [getComputedStyle(document.body).overscrollBehaviorY,
                     getComputedStyle(document.body).touchAction]),
            ['none', 'none']);
        if (landscape) {
            // Full screen by touch: the whole page, turned to landscape where the
            // browser lets it; here it refuses, and the page stays full screen.
            await page.evaluate(() => {
                screen.orientation.lock = o => {
                    window.locked = o;
                    return Promise.reject(new DOMException('no', 'NotSupportedError'));
                };
            });
            await tapOn(page, '#fullscreen');
            await page
                .waitForFunction(
                    () => document.fullscreenElement === document.documentElement, {timeout: 5000})
                .catch(() => t.fail('no full screen by touch'));
            await t.sleep(300);
            t.expect(
                'full screen: the lock asked for, the page still full screen',
                await page.evaluate(
                    () => [window.locked, document.fullscreenElement === document.documentElement]),
                ['landscape', true]);
            t.expect('full screen: the picture', await t.canvasRect(page), r);
            await tapOn(page, '#fullscreen');
            await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000})
                .catch(() => t.fail('full screen kept'));
            t.ok('full screen by touch, its landscape lock refused, and back');
        }
        await page.close();
    }
}

async function phonePlayCase(browser, url) {
    const page = await t.openPhone(browser, url);
    await t.waitFrame(page, t.titleShown);
    // A finger held on the title for 20 s of the game's time.
    const [cx, cy] = await t.pointOf(page, 320, 240);
    await virtualTime(page, 'pause');
    await touch(page, 'touchStart', cx, cy);
    await virtualTime(page, 'advance', 20000);
    const play = await t.frame(page);
    await touch(page, 'touchEnd');
    if (!t.playShown(play)) t.fail('a tap did not leave the title');
    const lasers = t.counters(play)[0];
    await virtualTime(page, 'advance', 1000);
    t.expect(
        'shots fired by the tap that left the title', t.counters(await t.frame(page))[0] !== lasers, false);
    t.ok('a tap leaves the title and fires nothing, held for 20 s');

    let taps = 0, f = play;
    while (!t.gameOverShown(f)) {
        if (++taps > 30) t.fail('more than thirty taps and no game over');
        const [mx, my] = t.away(f);
        const at = t.counters(f)[0];
        await tap(page, mx - 19, my - 19);
        f = await t.waitFrame(
            page, f => t.gameOverShown(f) || (t.counters(f)[0] !== at && t.crater(f, ...aimShown(f))));
        if (!f) t.fail(`tap ${taps}: no crater at ${aimShown(await t.frame(page))}`);
        if (taps === 1) {
            const [ax, ay] = aimShown(f);
            if (Math.abs(ax - mx) > 1 || Math.abs(ay - my) > 1)
                t.fail(`the tap at ${mx} ${my} aimed at ${ax} ${ay}`);
            t.ok('a tap fires where it is and leaves a crater');
        }
    }
    t.expect('taps to the game over', taps, 30);
    await tap(page, 320, 240);
    if (!(await t.waitFrame(page, t.titleShown))) t.fail('a tap did not bring back the title');
    t.ok('a tap brings back the title');
    await tap(page, 320, 240);
    if (!(await t.waitFrame(page, t.playShown))) t.fail('a tap did not leave the title');
    await tapOn(page, '#esc');
    await page.waitForSelector('#again', {visible: true, timeout: 5000})
        .catch(() => t.fail('the on-screen Esc did not end the game'));
    t.expect('lines at the end', await page.$eval('#lines', e => e.textContent), '');
    t.ok('the on-screen Esc ends the game');
    await tapOn(page, '#again');
    if (!(await t.waitFrame(page, f => t.differing(f, golden) === 0)))
        t.fail('Play again by touch shows no title');
    t.ok('Play again by touch starts the game afresh');
}

async function phonePrizeCase(browser, url) {
    const page = await t.openPhone(browser, url);
    await t.waitFrame(page, t.titleShown);
    await tap(page, 320, 240);
    let f = await t.waitFrame(page, t.playShown);
    if (!f) t.fail('a tap did not leave the title');
    // Fifteen targets with thirty lasers: a tap that misses a target by a
    // pixel costs a laser and no more.
    for (let taps = 0; !t.prizeShown(f); ++taps) {
        if (taps >= 30) t.fail('thirty taps and no prize');
        const hit = t.target(f);
        if (!hit) t.fail('no target in the aim\'s reach');
        const at = t.counters(f)[0];
        // A shot with its blast takes 21.4 s: the game's time stops 3.6 s into the prize's tune.
        await tap(page, hit[0] - 19, hit[1] - 19, 25000);
        f = await t.frame(page);
        if (!t.prizeShown(f) && (!t.playShown(f) || t.counters(f)[0] === at))
            t.fail(`tap ${taps + 1}: the shot did not end`);
    }
    t.ok('taps on the targets reach the prize screen');
    // A tap during the tune (32 tones of 2.5 s) is dropped; one after it leaves.
    await virtualTime(page, 'advance', 20000);
    await tap(page, 320, 240, 20000);
    t.expect('the prize screen during its tune', t.prizeShown(await t.frame(page)), true);
    await virtualTime(page, 'advance', 45000);
    t.expect('the prize screen after a tap during its tune', t.prizeShown(await t.frame(page)), true);
    await tap(page, 320, 240);
    if (!(await t.waitFrame(page, t.playShown)))
        t.fail('a tap after the tune did not leave the prize screen');
    t.ok('a tap leaves the prize screen after its tune, not during it');
}

async function screenshotCase(browser, url) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-web-'));
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
    const page = await t.open(browser, url);
    await t.waitFrame(page, t.titleShown);
    await t.leaveTitle(page);
    const shown = await t.frame(page);
    await page.click('#shot');
    let files = [];
    for (let i = 0; i < 100 && !files.length; ++i) {
        await t.sleep(50);
        files = fs.readdirSync(dir).filter(n => n.endsWith('.png'));
    }
    t.expect('one file saved', files.length, 1);
    if (!/^vantrel-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(files[0])) t.fail('file name ' + files[0]);
    const saved = t.readPng(path.join(dir, files[0]));
    t.expect('saved picture size', [saved.width, saved.height], [640, 480]);
    t.expect('saved picture: pixels unlike the frame shown', t.differing(saved, shown), 0);
    fs.rmSync(dir, {recursive: true});
}

async function failureCase(browser, url) {
    const page = await t.open(browser, url, {
        before: () => {
            HTMLCanvasElement.prototype.getContext = () => null;
        }
    });
    await page.waitForSelector('#again', {visible: true, timeout: 5000}).catch(() => t.fail('no end shown'));
    const line = await page.$eval('#lines', e => e.textContent);
    if (!/^[A-Za-z/ &0-9]+: ./.test(line))
        t.fail('the end shows no line of the game\'s: ' + JSON.stringify(line));
    t.ok('the game\'s line: ' + line);
}

async function noWasmCase(browser, url) {
    const page = await t.open(browser, url, {
        before: () => {
            delete window.WebAssembly;
        }
    });
    const text =
        await page.$eval('#message', e => getComputedStyle(e).display === 'none' ? '' : e.textContent);
    if (!/WebAssembly/.test(text)) t.fail('no message without WebAssembly');
    t.ok('without WebAssembly: ' + text);
}

// The page's audio path does not load: the game plays on, silent.
async function noAudioCase(browser, url) {
    const page = await t.open(browser, url, {
        before: () => {
            const get = window.fetch;
            window.fetch = (what, ...rest) => /vantrel-audio/.test(String(what)) ?
                Promise.reject(new Error('blocked')) :
                get(what, ...rest);
        }
    });
    await t.waitFrame(page, t.titleShown);
    await t.leaveTitle(page);
    const [mx, my] = t.away(await t.frame(page));
    await t.fire(page, mx - 19, my - 19);
    await t.mouseClick(page);
    if (!(await t.waitFrame(page, f => t.crater(f, mx, my), 20000))) t.fail('the shot did not end');
    t.expect('sounds heard', (await page.evaluate(() => window.vantrelStats.inputToSound)).length, 0);
    t.ok('without its audio path the game plays on, silent');
}

async function hiddenCase(browser, url) {
    const page = await t.open(browser, url);
    await t.waitFrame(page, t.titleShown);
    await t.leaveTitle(page);
    let [mx, my] = t.away(await t.frame(page));
    await t.fire(page, mx - 19, my - 19);
    await t.mouseClick(page);
    // Another tab in front for a while during the shot, then back.
    const other = await browser.newPage();
    await other.bringToFront();
    t.expect('the game\'s tab hidden', await page.evaluate(() => document.visibilityState), 'hidden');
    await t.sleep(4000);
    await page.bringToFront();
    await other.close();
    if (!(await t.waitFrame(page, f => t.crater(f, mx, my), 20000)))
        t.fail('the shot did not end after the tab came back');
    t.ok('the shot ends after the tab came back');
    [mx, my] = t.away(await t.frame(page));
    const heard = (await page.evaluate(() => window.vantrelStats.inputToSound)).length;
    await t.fire(page, mx - 19, my - 19);
    await t.mouseClick(page);
    await t.sleep(1000);
    t.expect(
        'the next shot sounds', (await page.evaluate(() => window.vantrelStats.inputToSound)).length,
        heard + 1);
}

// `script`: the page as a host that is not a secure context serves it, with
// no AudioWorklet, whose audio path renders under a ScriptProcessorNode.
async function soundCase(browser, url, {script = false} = {}) {
    const page = await t.open(browser, url, {
        before: script ?
            () => {
                delete window.AudioWorkletNode;
            } :
            null
    });
    await t.waitFrame(page, t.titleShown);
    await t.leaveTitle(page);
    // A while to aim, as a player takes: the click that left the title let
    // the page's sound start, and the browser's first start of its device
    // (which can hold the context's time for most of a second) is over.
    await t.sleep(1500);
    const [mx, my] = t.away(await t.frame(page));
    await t.fire(page, mx - 19, my - 19);
    await page.evaluate(() => {
        window.vantrelStats.record = [];
    });
    await t.mouseClick(page);
    // The shot's 15 s, its last release, and no look at the page meanwhile:
    // reading the canvas takes the page's main thread, which plays the sound.
    await t.sleep(16500);
    if (!t.crater(await t.frame(page), mx, my)) t.fail('the shot did not end');
    const played = await page.evaluate(() => window.vantrelStats.record);
    if (process.env.VANTREL_PLAYED)
        fs.writeFileSync(process.env.VANTREL_PLAYED, Buffer.from(new Int16Array(played).buffer));
    const tap = await page.evaluate(() => window.vantrelStats.inputToSound);
    if (!tap.length) t.fail('the in-page tap heard nothing');
    console.log(`figure: click to first output sample: ${tap[0].toFixed(1)} ms`);
}

// The wasm instances the page makes (the game's, and the audio path's where
// it renders on the page's thread), each kept by a weak reference only, so
// that after a forced collection those alive are those something holds.
function countInstances() {
    const made = window.vantrelInstances = [];
    const instantiate = WebAssembly.instantiate, Instance = WebAssembly.Instance;
    WebAssembly.instantiate = function() {
        return instantiate.apply(this, arguments).then(r => {
            made.push(new WeakRef(r.instance || r));
            return r;
        });
    };
    WebAssembly.Instance = function(module, imports) {
        const instance = new Instance(module, imports);
        made.push(new WeakRef(instance));
        return instance;
    };
    WebAssembly.Instance.prototype = Instance.prototype;
}

// Play again 200 times: Esc held at the title ends the game (it leaves the
// title, and play takes the same press as its Esc), and the end's button
// starts the next. Every 25 runs, after a forced collection, no more wasm
// instances and event listeners may be alive than in the first run, and the
// JS heap with the array buffers' storage may be no more than a few MB above
// the first run's.
async function againCase(browser, url, {script = false} = {}) {
    const page = await t.open(
        browser, url,
        {before: script ? `delete window.AudioWorkletNode; (${countInstances})()` : countInstances});
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const held = async () => {
        await cdp.send('HeapProfiler.collectGarbage');
        const heap = await cdp.send('Runtime.getHeapUsage');
        const metrics = (await cdp.send('Performance.getMetrics')).metrics;
        const alive = await page.evaluate(() => window.vantrelInstances.filter(w => w.deref()).length);
        return {
            alive,
            listeners: metrics.find(m => m.name === 'JSEventListeners').value,
            mb: (heap.usedSize + heap.backingStorageSize) / 1048576
        };
    };
    await t.waitFrame(page, t.titleShown);
    let first = null;
    const started = Date.now();
    for (let run = 1; run <= 200; ++run) {
        await page.keyboard.down('Escape');
        await page.waitForSelector('#again', {visible: true, timeout: 5000})
            .catch(() => t.fail(`run ${run}: Esc did not end the game`));
        await page.keyboard.up('Escape');
        await page.click('#again');
        if (!(await t.waitFrame(page, t.titleShown, 5000))) t.fail(`run ${run}: Play again shows no title`);
        if (run === 1) first = await held();
        if (run % 25) continue;
        const now = await held();
        console.log(
            `run ${run}: ${now.alive} instances and ${now.listeners} listeners alive, ` +
            `JS heap and array buffers ${now.mb.toFixed(1)} MB`);
        if (now.alive > first.alive)
            t.fail(`run ${run}: ${now.alive} wasm instances alive, ${first.alive} after the first`);
        if (now.listeners > first.listeners)
            t.fail(`run ${run}: ${now.listeners} event listeners, ${first.listeners} after the first`);
        if (now.mb > first.mb + 4)
            t.fail(`run ${run}: JS heap and array buffers ${now.mb.toFixed(1)} MB, ${
                first.mb.toFixed(1)} MB after the first`);
    }
    console.log(`figure: 200 runs in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    t.ok(
        `200 runs: ${first.alive} wasm instances and ${
            first.listeners} listeners alive as after the first, ` +
        'the JS heap within 4 MB of its size');
    if (!(await t.waitFrame(page, f => t.differing(f, golden) === 0))) t.fail('the last run shows no title');
    await t.leaveTitle(page);
    const [mx, my] = t.away(await t.frame(page));
    const heard = (await page.evaluate(() => window.vantrelStats.inputToSound)).length;
    await t.fire(page, mx - 19, my - 19);
    await t.mouseClick(page);
    await t.sleep(1000);
    t.expect(
        'the last run\'s shot sounds', (await page.evaluate(() => window.vantrelStats.inputToSound)).length,
        heard + 1);
}

// A second instance that the browser cannot make, as when its memory for
// wasm has run out: after Esc and Play again the page says so in words, and
// its Reload button loads the page afresh, whose first instance is made.
async function noMemoryCase(browser, url) {
    const page = await t.open(browser, url, {
        before: () => {
            const instantiate = WebAssembly.instantiate;
            let made = 0;
            WebAssembly.instantiate = function() {
                if (++made === 2)
                    return Promise.reject(new RangeError(
                        'WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
                return instantiate.apply(this, arguments);
            };
        }
    });
    await t.waitFrame(page, t.titleShown);
    await page.keyboard.down('Escape');
    await page.waitForSelector('#again', {visible: true, timeout: 5000})
        .catch(() => t.fail('Esc did not end the game'));
    await page.keyboard.up('Escape');
    await page.click('#again');
    await page.waitForSelector('#reload', {visible: true, timeout: 5000})
        .catch(() => t.fail('no Reload button'));
    const text = await page.$eval('#message', e => e.textContent);
    if (!/could not start: .*Out of memory/.test(text))
        t.fail('the page does not say what went wrong: ' + JSON.stringify(text));
    t.ok('a failed instance: ' + text);
    t.expect('the canvas hidden', await page.$eval('#canvas', e => getComputedStyle(e).display), 'none');
    await Promise.all([page.waitForNavigation(), page.click('#reload')]);
    if (!(await t.waitFrame(page, t.titleShown))) t.fail('Reload shows no title');
    t.ok('Reload brings back the title');
}

// The service worker of the page at `page`, active, and the page's caches.
async function cached(page) {
    return page
        .evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            return {active: !!(r && r.active), caches: await caches.keys()};
        })
        .catch(() => ({active: false, caches: []}));
}
async function waitCached(page, check, what) {
    for (let i = 0; i < 100; ++i) {
        const c = await cached(page);
        if (check(c)) return c;
        await t.sleep(100);
    }
    t.fail(what + ': ' + JSON.stringify(await cached(page)));
}

async function offlineCase(browser, url, server) {
    const page = await t.open(browser, url);
    if (!(await t.waitFrame(page, t.titleShown))) t.fail('no title');
    await waitCached(
        page, c => c.active && c.caches.length === 1,
        'no service worker with its cache after the first visit');
    if (t.browserName === 'chromium') {
        const cdp = await page.createCDPSession();
        t.expect(
            'what keeps the page from being installed',
            (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    }
    await server.close();
    await page.reload();
    if (!(await t.waitFrame(page, t.titleShown))) t.fail('no title drawn offline');
    t.expect(
        'the server gone: a file the worker does not keep',
        await page.evaluate(() => fetch('copyright.txt').then(() => 'fetched', () => 'failed')), 'failed');
    await page.keyboard.press('Enter');
    if (!(await t.waitFrame(page, t.playShown))) t.fail('a key did not leave the title offline');
    t.ok('offline, the page plays from the service worker\'s cache');
}

async function noWorkerCase(browser, url) {
    for (const [what, before] of [
             [
                 'without service workers',
                 () => {
                     delete Navigator.prototype.serviceWorker;
                 }
             ],
             [
                 'refused',
                 () => {
                     ServiceWorkerContainer.prototype.register = () =>
                         Promise.reject(new DOMException('refused', 'SecurityError'));
                 }
             ]]) {
        const page = await t.open(browser, url, {before});
        if (!(await t.waitFrame(page, t.titleShown))) t.fail(what + ': no title');
        await page.keyboard.press('Enter');
        if (!(await t.waitFrame(page, t.playShown))) t.fail(what + ': a key did not leave the title');
        t.expect(what + ': caches', await page.evaluate(() => caches.keys()), []);
        await page.close();
    }
    t.ok('without a service worker the page plays as before');
}

// Version B of the page in `dir`: a copy of `from` with page.js and the
// version changed, its service worker stamped as the build stamps it.
function version(from, dir, name) {
    fs.cpSync(from, dir, {recursive: true});
    fs.appendFileSync(path.join(dir, 'page.js'), `window.vantrelVersion = '${name}';\n`);
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(/Vantrel [0-9.]+</, `Vantrel ${name}<`));
    const kept = [...fs.readFileSync(path.join(from, 'sw.js'), 'utf8').matchAll(/'([^']+)': ?'sha256-/g)].map(
        m => m[1]);
    const web = fileURLToPath(new URL('../../web/', import.meta.url));
    const r = spawnSync(
        'cmake',
        [
            `-DPAGE_DIR=${dir}`, `-DVERSION=${name}`, `-DTEMPLATE=${web}sw.js`, `-DFILES=${kept.join(';')}`,
            '-P', `${web}stamp.cmake`
        ],
        {encoding: 'utf8'});
    if (r.status !== 0) t.fail('stamp.cmake: ' + r.stderr);
}

async function updateCase(browser, url, server) {
    if (!fs.existsSync(path.join(pageDir, 'sw.js'))) t.fail('the page has no service worker');
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-web-'));
    const a = pageDir, b = path.join(tmp, 'b'), mixed = path.join(tmp, 'mixed');
    version(a, b, '9.9.9');
    fs.cpSync(a, mixed, {recursive: true});
    fs.copyFileSync(path.join(b, 'sw.js'), path.join(mixed, 'sw.js'));
    const sum = file => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
    const sums = dir => Object.fromEntries(fs.readdirSync(dir).map(f => [f, sum(path.join(dir, f))]));
    const want = {a: sums(a), b: sums(b)};
    // Each response the page gets (from its worker or the server), by file.
    const page = await browser.newPage();
    page.on('pageerror', e => t.fail('page error: ' + e.message));
    let got = [];
    page.on(
        'response',
        r => got.push(r.buffer().then(
            body =>
                [new URL(r.url()).pathname.slice(1) || 'index.html',
                 crypto.createHash('sha256').update(body).digest('hex')],
            () => null)));
    await page.goto(url);
    // The page's files as it got them all come from version `v`.
    const fromOne = async (what, v) => {
        const files =
            (await Promise.all(got)).filter(f => f && want.a[f[0]] && want.a[f[0]] !== want.b[f[0]]);
        got = [];
        const other = files.filter(([f, s]) => s !== want[v][f]);
        t.expect(`${what}: files not of version ${v.toUpperCase()}`, other.map(f => f[0]), []);
        if (!files.length) t.fail(`${what}: none of the files that differ was fetched`);
    };
    const shown = async () => {
        if (!(await t.waitFrame(page, t.titleShown))) t.fail('no title');
        return page.evaluate(
            () => [document.querySelector('footer span').textContent, window.vantrelVersion || '']);
    };
    const versionA = [
        'Vantrel ' +
            /Vantrel ([0-9.]+)</.exec(fs.readFileSync(path.join(a, 'index.html'), 'utf8'))[1],
        ''
    ];
    t.expect('version A', await shown(), versionA);
    await fromOne('version A', 'a');
    const first =
        await waitCached(page, c => c.active && c.caches.length === 1, 'no service worker with its cache');
    // B's worker with A's files: its install fails on their sums, and A stays.
    await server.close();
    let now = await t.serve(mixed, server.port);
    await page.reload();
    await shown();
    // The update the reload starts, made at once; its new worker's state once installed or refused.
    const state = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await r.update();
        const w = r.installing || r.waiting;
        if (!w) return 'no new worker';
        while (w.state === 'installing')
            await new Promise(done => w.addEventListener('statechange', done, {once: true}));
        return w.state;
    });
    t.expect('a worker given another version\'s files', state, 'redundant');
    t.expect(
        'a worker given another version\'s files: the caches', (await cached(page)).caches, first.caches);
    await fromOne('the reload that served the mixed folder', 'a');
    await now.close();
    now = await t.serve(b, server.port);
    await page.reload();
    t.expect('the first reload from version B\'s server: still version A', await shown(), versionA);
    await fromOne('the first reload from version B\'s server', 'a');
    const second = await waitCached(
        page, c => c.caches.length === 1 && c.caches[0] !== first.caches[0],
        'version B did not replace A\'s cache');
    await page.reload();
    t.expect('the second reload: version B', await shown(), ['Vantrel 9.9.9', '9.9.9']);
    await fromOne('the second reload', 'b');
    // What the cache holds is B's, file for file.
    const held = await page.evaluate(async name => {
        const c = await caches.open(name), out = {};
        for (const k of await c.keys()) {
            const body = await (await c.match(k)).arrayBuffer();
            out[new URL(k.url).pathname.slice(1)] = [
                ...new Uint8Array(await crypto.subtle.digest('SHA-256', body))
            ].map(x => x.toString(16).padStart(2, '0')).join('');
        }
        return out;
    }, second.caches[0]);
    const wrong = Object.keys(held).filter(f => held[f] !== want.b[f]);
    t.expect('the cache\'s files not of version B', wrong, []);
    if (!held['index.html'] || !held['vantrel.wasm'])
        t.fail('the cache lacks the page: ' + Object.keys(held));
    await now.close();
    fs.rmSync(tmp, {recursive: true});
}

// A shot, and during it `hold` held; another tab then comes to the front and
// `release` happens there; the game's tab comes back. The game must have
// heard the release: it plays on after the shot (Esc), and fires no second
// shot (the left button).
async function focusCase(browser, url, {button = false} = {}) {
    const page = await t.open(browser, url);
    await t.waitFrame(page, t.titleShown);
    await t.leaveTitle(page);
    const play = await t.frame(page);
    const [mx, my] = t.away(play);
    await t.fire(page, mx - 19, my - 19);
    if (button) {
        await click(page, () => page.mouse.down(), async () => {});
    } else {
        await click(page);
        await page.keyboard.down('Escape');
    }
    const other = await browser.newPage();
    await other.bringToFront();
    // The release alone, there: puppeteer's mouse of that tab holds no button.
    if (button) {
        await (await other.createCDPSession())
            .send(
                'Input.dispatchMouseEvent',
                {type: 'mouseReleased', x: 10, y: 10, button: 'left', clickCount: 1});
    } else {
        await other.keyboard.up('Escape');
    }
    await page.bringToFront();
    await other.close();
    await virtualTime(page, 'advance');
    const ended = () => page.$eval('#end', e => getComputedStyle(e).display !== 'none');
    let shot = null;
    for (let i = 0; i < 200 && !shot; ++i) {
        if (await ended()) t.fail('the game ended after the shot');
        const f = await t.frame(page);
        if (t.crater(f, mx, my) && t.counters(f)[0] !== t.counters(play)[0])
            shot = f;
        else
            await t.sleep(50);
    }
    if (!shot) t.fail('the shot did not end');
    // A good while of the game's time after the shot: more than another shot takes.
    await virtualTime(page, 'pause');
    await virtualTime(page, 'advance', 40000);
    t.expect('the game ended after the shot', await ended(), false);
    const after = await t.frame(page);
    t.expect('play after the shot', t.playShown(after), true);
    t.expect('another shot fired after the shot', t.counters(after)[0] !== t.counters(shot)[0], false);
    t.ok(`${button ? 'the left button' : 'Esc'} let go in another tab: the game heard it`);
}

const cases = {
    title: titleCase,
    aim: aimCase,
    game: gameCase,
    touch: touchCase,
    'left-click': leftClickCase,
    phone: phoneCase,
    'phone-play': phonePlayCase,
    'phone-prize': phonePrizeCase,
    screenshot: screenshotCase,
    failure: failureCase,
    nowasm: noWasmCase,
    hidden: hiddenCase,
    noaudio: noAudioCase,
    sound: soundCase,
    'sound-script': (browser, url) => soundCase(browser, url, {script: true}),
    again: againCase,
    'again-script': (browser, url) => againCase(browser, url, {script: true}),
    nomemory: noMemoryCase,
    offline: offlineCase,
    update: updateCase,
    noworker: noWorkerCase,
    focus: focusCase,
    'focus-button': (browser, url) => focusCase(browser, url, {button: true})
};
if (!cases[name]) t.fail('no case ' + name);
if (t.browserName !== 'chromium' && [
        'game', 'touch', 'phone', 'phone-play', 'phone-prize', 'screenshot', 'hidden', 'again',
        'again-script', 'focus', 'focus-button', 'update'
    ].includes(name)) {
    console.log(`SKIP: ${name} needs Chromium's virtual time, downloads or response bodies`);
    process.exit(77);
}
const server = await t.serve(pageDir);
const browser = await t.launch({sound: name.startsWith('sound')});
try {
    await cases[name](browser, server.url, server);
} finally {
    await browser.close();
    server.close();
}
