// SPDX-License-Identifier: GPL-2.0-or-later
// sw.js - the page's service worker: after one visit the page plays with no
// network. Each version's files go into a cache of that version, fetched past
// the browser's cache and each checked against the sum the build took, so
// that a cache never holds another version's file. A new version takes over
// once every open page has all of its own files (each says so), and then the
// other versions' caches are deleted. The build fills in the version and sums
// (stamp.cmake).
// @ts-check
'use strict';
var sw = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
var SCOPE = sw.registration.scope, PREFIX = 'vantrel ' + SCOPE + ' ';
var CACHE = PREFIX + '@VERSION@';
/** @type {Record<string, string>} */
var SUMS = /* @SUMS@ */ {};
/** @type {Set<string>} */
var loaded = new Set();  // the pages that have all their files

/**
 * The file a URL names: its path within the scope, the page at the scope's top.
 * @param {string} url
 * @returns {string | null}
 */
function file(url) {
    url = url.split(/[?#]/)[0];
    if (url.indexOf(SCOPE) !== 0) return null;
    return url.slice(SCOPE.length) || 'index.html';
}

// All or nothing: a file that fails, or is not the one summed, leaves no cache.
sw.addEventListener('install', function(e) {
    e.waitUntil(
        caches.open(CACHE)
            .then(function(c) {
                return c.addAll(Object.keys(SUMS).map(function(
                    f) { return new Request(f, {cache: 'no-cache', integrity: SUMS[f]}); }));
            })
            .catch(function(error) { return caches.delete(CACHE).then(function() { throw error; }); }));
});

sw.addEventListener('message', function(e) {
    loaded.add(/** @type {Client} */ (e.source).id);
    e.waitUntil(sw.clients.matchAll({includeUncontrolled: true}).then(function(pages) {
        if (pages.every(function(p) { return loaded.has(p.id) || file(p.url) !== 'index.html'; }))
            return sw.skipWaiting();
    }));
});

sw.addEventListener('activate', function(e) {
    e.waitUntil(caches.keys().then(function(keys) {
        return Promise.all(
            keys.map(function(k) { return k.indexOf(PREFIX) === 0 && k !== CACHE && caches.delete(k); }));
    }));
});

// The version's own files from its cache; anything else from the network.
sw.addEventListener('fetch', function(e) {
    var f = e.request.method === 'GET' && file(e.request.url);
    if (!SUMS[f]) return;
    e.respondWith(caches.open(CACHE)
                      .then(function(c) { return c.match(f); })
                      .then(function(r) { return r || fetch(e.request); }));
});
