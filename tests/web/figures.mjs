// SPDX-License-Identifier: GPL-2.0-or-later
// figures.mjs - the web build's figures, printed for the web stage's report
// (a benchmark: nothing here is judged): the page's files, page load to the
// title drawn in headless Chromium, online and offline from the service
// worker's cache, the CPU of all the browser's processes at
// rest (a blank page, the title, the play screen), the click's way to the
// first output sample of a shot, on a phone with its CPU slowed 4 times the
// load to the title and the tap's way to the first output sample, and the CPU while the prize screen's sweep
// sounds (the sweep's page, build/emscripten/sweep beside PAGE_DIR, as the
// native bench/sweep_cpu measures it: 20 s from 3 s after its start).
//   node figures.mjs PAGE_DIR
import fs from 'node:fs';
import path from 'node:path';

import * as t from './lib.mjs';

const pageDir = process.argv[2];
const REST_S = 10;

function median(a) {
    const s = [...a].sort((x, y) => x - y);
    return s[Math.floor(s.length / 2)];
}

// The processes of `root`'s tree, from /proc, each keyed by its pid and
// start time: its own CPU ticks (utime and stime) and those of its children
// that have ended and been waited for (cutime and cstime). A process that
// ends (a closed page's renderer) is waited for by its parent in the tree,
// whose children's ticks then take over its own: the tree's sum only grows.
// The pids are read in order, parents (older, lower) mostly before their
// children, so that a child waited for between the two reads goes missing
// rather than being counted twice, and the check in cpu() tells of it.
function cpuTree(root) {
    const procs = new Map();
    const pids = fs.readdirSync('/proc').filter(n => /^\d+$/.test(n)).map(Number).sort((a, b) => a - b);
    for (const pid of pids) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            procs.set(pid, {ppid: +f[1], start: f[19], own: +f[11] + +f[12], children: +f[13] + +f[14]});
        } catch (e) {
        }
    }
    const inTree = pid => {
        for (let p = pid; p > 1; p = procs.get(p) ? procs.get(p).ppid : 0)
            if (p === root) return true;
        return false;
    };
    const tree = new Map();
    for (const [pid, p] of procs)
        if (inTree(pid)) tree.set(`${pid}@${p.start}`, p);
    return tree;
}
const ticks = tree => [...tree.values()].reduce((sum, p) => sum + p.own + p.children, 0);

// The CPU of all the browser's processes over `seconds`, as a share of a
// core. What the processes that ended meanwhile had used must have come
// into their waiters' children's ticks; where less came, the rest was lost
// to the sum (ended outside the tree, or read between the two ends of a
// wait) and the figure is that much low: a measurement error, said so.
async function cpu(browser, what, seconds = REST_S) {
    const pid = browser.process().pid;
    const tick = 100;  // USER_HZ
    const before = cpuTree(pid), t0 = Date.now();
    await t.sleep(seconds * 1000);
    const after = cpuTree(pid), wall = (Date.now() - t0) / 1000;
    // Each figure is rounded to a tick on its own: a tick each may go astray.
    let ended = 0, endings = 0, waited = 0;
    for (const [key, p] of before) {
        if (after.has(key)) continue;
        ended += p.own + p.children;
        ++endings;
    }
    for (const [key, p] of after) waited += p.children - (before.has(key) ? before.get(key).children : 0);
    const lost = Math.max(0, ended - waited - endings);
    const pct = 100 * (ticks(after) - ticks(before)) / tick / wall;
    console.log(
        `figure: CPU of all browser processes ${what}: ${pct.toFixed(2)} % of a core over ${seconds} s` +
        (lost > 0 || pct < 0 ? ` (a measurement error: ${(lost / tick).toFixed(2)} s of CPU of processes ` +
                 'that ended was lost to the sum, so the figure is low by at least that)' :
                               ''));
}
const restCpu = (browser, what) => cpu(browser, 'at rest, ' + what);

const files = [
    'index.html', 'page.js', 'vantrel.js', 'vantrel.wasm', 'vantrel-audio.js', 'vantrel-audio.wasm', 'sw.js',
    'manifest.webmanifest'
];
const bytes = files.map(f => fs.statSync(path.join(pageDir, f)).size);
console.log(
    `figure: page files uncompressed: ${(bytes.reduce((a, b) => a + b) / 1024).toFixed(1)} KB (` +
    files.map((f, i) => `${f} ${(bytes[i] / 1024).toFixed(1)} KB`).join(', ') + ')');

// The picture the title ends on, after the page at `page` began to load.
async function loadToTitle(page) {
    if (!(await t.waitFrame(page, t.titleShown))) t.fail('no title');
    await t.sleep(300);
    return page.evaluate(() => window.vantrelStats.shows[window.vantrelStats.shows.length - 1]);
}

// Offline: one visit, the server stopped, then five reloads from the
// service worker's cache.
{
    const server = await t.serve(pageDir);
    const browser = await t.launch();
    try {
        const page = await t.open(browser, server.url);
        await loadToTitle(page);
        await page
            .waitForFunction(
                () => navigator.serviceWorker.getRegistration().then(
                    r => r && r.active && r.active.state === 'activated'),
                {timeout: 10000})
            .catch(() => t.fail('no service worker'));
        await server.close();
        const loads = [];
        for (let i = 0; i < 5; ++i) {
            await page.reload();
            loads.push(await loadToTitle(page));
        }
        console.log(
            `figure: page load to the title drawn, offline from the service worker: median ${
                median(loads).toFixed(1)} ms (` +
            loads.map(v => v.toFixed(1)).join(', ') + ' ms)');
    } finally {
        await browser.close();
    }
}

const server = await t.serve(pageDir);
const browser = await t.launch({sound: true});
try {
    // Load to title: from the navigation's start to the picture that the
    // title ends on, over five loads.
    const loads = [];
    for (let i = 0; i < 5; ++i) {
        const page = await t.open(browser, server.url);
        loads.push(await loadToTitle(page));
        await page.close();
    }
    console.log(
        `figure: page load to the title drawn: median ${median(loads).toFixed(1)} ms (` +
        loads.map(v => v.toFixed(1)).join(', ') + ' ms)');

    const blank = await browser.newPage();
    await blank.goto('about:blank');
    await t.sleep(1000);
    await restCpu(browser, 'a blank page');
    await blank.close();

    const page = await t.open(browser, server.url);
    await t.waitFrame(page, t.titleShown);
    await t.sleep(1000);
    await restCpu(browser, 'the title');
    await t.leaveTitle(page);
    // The click that left the title also let the sound start: Chromium's
    // audio stream, opened for it, winds down over the next seconds.
    await restCpu(browser, 'the play screen, its first 10 s');
    await restCpu(browser, 'the play screen');

    const [mx, my] = t.away(await t.frame(page));
    await t.fire(page, mx - 19, my - 19);
    await t.mouseClick(page);
    await t.sleep(16500);
    const tap = await page.evaluate(() => window.vantrelStats.inputToSound);
    console.log(`figure: click to first output sample (context time): ${
        tap.length ? tap[0].toFixed(1) + ' ms' : 'none heard'}`);
    await page.close();
} finally {
    await browser.close();
    server.close();
}

// A phone (touch, 3 device pixels to the CSS pixel) whose CPU is slowed 4
// times: load to the title over five loads; then a tap leaves the title
// (and lets the sound start) and the next fires a shot.
{
    const server = await t.serve(pageDir);
    const browser = await t.launch({sound: true});
    try {
        const loads = [];
        for (let i = 0; i < 5; ++i) {
            const page = await t.openPhone(browser, server.url, {slow: 4});
            loads.push(await loadToTitle(page));
            if (i < 4) await page.close();
        }
        console.log(
            `figure: a phone, CPU slowed 4 times: page load to the title drawn: median ${
                median(loads).toFixed(1)} ms (` +
            loads.map(v => v.toFixed(1)).join(', ') + ' ms)');
        const page = (await browser.pages()).pop();
        const tapAt = async (sx, sy) => page.touchscreen.tap(...(await t.pointOf(page, sx, sy)));
        await tapAt(320, 240);
        if (!(await t.waitFrame(page, t.playShown))) t.fail('a tap did not leave the title');
        await t.sleep(1500);
        const [mx, my] = t.away(await t.frame(page));
        await tapAt(mx - 19, my - 19);
        await t.sleep(16500);
        const tap = await page.evaluate(() => window.vantrelStats.inputToSound);
        console.log(
            `figure: a phone, CPU slowed 4 times: the first shot's tap to its first output sample (context time): ` +
            (tap.length ? tap[0].toFixed(1) + ' ms' : 'none heard'));
    } finally {
        await browser.close();
        server.close();
    }
}

// The prize sweep, in a browser of its own.
const sweepServer = await t.serve(path.join(pageDir, '..', 'sweep'));
const sweepBrowser = await t.launch({sound: true});
try {
    const page = await t.open(sweepBrowser, sweepServer.url);
    // A click lets the page's sound start, as the browser's autoplay rule asks.
    await page.mouse.click(10, 10);
    await t.sleep(3000);
    await cpu(sweepBrowser, 'during the prize sweep, its tones sounding', 20);
    // Still sounding at the end: the page's own samples over a moment.
    await page.evaluate(() => {
        window.vantrelStats.record = [];
    });
    await t.sleep(300);
    const loud = await page.evaluate(() => window.vantrelStats.record.some(v => Math.abs(v) > 1000));
    if (!loud) console.log('(the sweep was not sounding)');
} finally {
    await sweepBrowser.close();
    sweepServer.close();
}
