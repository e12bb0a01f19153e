// SPDX-License-Identifier: GPL-2.0-or-later
// load_soak.mjs - shots in a row on the page with every core busy (load_soak.sh
// makes the load and the sound server): one page in headless Chromium fires
// SOAK_SHOTS shots at plain field, a new game before the thirtieth miss would
// end one. Each shot is recorded twice, as the page's audio path rendered it
// and from the server's null sink, and both are checked by tests/e2e/tones.py.
// Prints a line a shot and "figure: dropouts N in M shots ..."; exits 1 on a
// dropout or a shot not heard as its ten tones.
//   node load_soak.mjs PAGE_DIR
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import * as t from './lib.mjs';

const e2e = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'e2e');
const shots = Number(process.env.SOAK_SHOTS || 25);
const dir = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), 'vantrel-web-soak.'));

// tones.py's verdict on `file`: its dropouts, onset error, and whether the
// ten tones were heard.
function tones(file) {
    const out = spawnSync('python3', [path.join(e2e, 'tones.py'), file], {encoding: 'utf8'}).stdout;
    const num = re => Number((out.match(re) || [0, 0])[1]);
    return {
        dropouts: num(/dropouts in the tones: (\d+)/),
        error: num(/worst onset error ([0-9.]+)/),
        heard: !/FAIL: (no sound|fewer than ten)/.test(out)
    };
}

const server = await t.serve(process.argv[2]);
const browser = await t.launch({sound: true});
const tally = {
    page: {dropouts: 0, unheard: 0, worst: 0},
    server: {dropouts: 0, unheard: 0, worst: 0}
};
try {
    const page = await t.open(browser, server.url);
    await t.waitFrame(page, t.titleShown);
    let misses = 0, aim = null;
    for (let shot = 1; shot <= shots; ++shot) {
        if (misses === 0) {
            if (shot > 1) {
                // Back to the title from the play screen, and a new game.
                await page.keyboard.press('Escape');
                await page.waitForSelector('#again', {visible: true, timeout: 5000});
                await page.click('#again');
                await t.waitFrame(page, t.titleShown);
            }
            await t.leaveTitle(page);
            await t.sleep(1500);
            aim = t.away(await t.frame(page));
        }
        const raw = path.join(dir, 'shot.raw'), played = path.join(dir, 'played.raw');
        fs.rmSync(raw, {force: true});
        const rec = spawn('python3', [path.join(e2e, 'record.py'), raw], {stdio: 'ignore'});
        for (let waited = 0; !fs.existsSync(raw); waited += 20) {
            if (waited > 10000) t.fail('the recorder did not start');
            await t.sleep(20);
        }
        await t.fire(page, aim[0] - 19, aim[1] - 19);
        await page.evaluate(() => {
            window.vantrelStats.record = [];
        });
        await t.mouseClick(page);
        await t.sleep(16500);
        rec.kill('SIGTERM');
        await new Promise(r => rec.on('exit', r));
        fs.writeFileSync(
            played,
            Buffer.from(new Int16Array(await page.evaluate(() => window.vantrelStats.record)).buffer));
        const got = {page: tones(played), server: tones(raw)};
        for (const where of ['page', 'server']) {
            const g = got[where], s = tally[where];
            s.dropouts += g.dropouts;
            s.unheard += g.heard ? 0 : 1;
            s.worst = Math.max(s.worst, g.error);
        }
        console.log(
            `shot ${shot}: page ${got.page.dropouts} dropouts, worst onset error ${got.page.error} ms; ` +
            `server ${got.server.dropouts} dropouts, ${got.server.error} ms` +
            (got.page.heard && got.server.heard ? '' : ' (not heard as ten tones)'));
        misses = (misses + 1) % 25;
    }
} finally {
    await browser.close();
    server.close();
    fs.rmSync(dir, {recursive: true, force: true});
}
for (const where of ['page', 'server']) {
    const s = tally[where];
    console.log(
        `figure: dropouts ${s.dropouts} in ${shots} shots, as the ${
            where === 'page' ? 'page rendered them' : 'sound server got them'}` +
        ` (${s.unheard} not heard as ten tones; worst onset error ${s.worst.toFixed(2)} ms)`);
}
const bad = tally.page.dropouts + tally.server.dropouts + tally.page.unheard + tally.server.unheard;
process.exit(bad ? 1 : 0);
