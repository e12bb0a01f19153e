// SPDX-License-Identifier: GPL-2.0-or-later
// globals.d.ts - for the type check of the page's JS (tsconfig.json): what
// Emscripten gives the JS libraries linked into vantrel.js, what the
// AudioWorklet's scope gives vantrel-audio.js, and the contract between the
// page (page.js) and the game's JS (backend_web.js, output_web.js).

// --- Emscripten's run-time, as the libraries see it -------------------------
declare function mergeInto(target: object, library: object): void;
declare var LibraryManager: {library: object};
declare var HEAPU8: Uint8Array;
declare var HEAP32: Int32Array;
declare var Asyncify: {handleSleep(start: (wakeUp: () => void) => void): void};
declare function runtimeKeepalivePush(): void;
declare function runtimeKeepalivePop(): void;
declare class ExitStatus {}
// The game's exports that the libraries call.
declare function _vt_audio_reported(chipAtRest: number, leadUs: number): void;
declare function _vt_audio_poll(): number;
// The libraries' own objects, as the run-time names them.
declare var VtHost: typeof VtHostLib;
declare var VtAudio: typeof VtAudioLib;
declare var VtKind: typeof VtKindValues;

// What the page hands to each run of the game (Vantrel(...) in page.js).
interface VantrelModule {
    canvas: HTMLCanvasElement;
    screen: HTMLElement;
    picture?: HTMLCanvasElement;
    page?: VantrelPage;
    onShow?: () => void;
    onLine?: (text: string) => void;
    onEnd?: (code: number) => void;
}
declare var Module: VantrelModule;

// --- Between the page and the game's JS -------------------------------------
interface VantrelAudioEvents {
    status(chipAtRest: boolean, leadUs: number): void;
}
// The audio path of one run of the game (Remote in page.js).
interface VantrelRemote {
    ready: boolean;
    failed: boolean;
    ended: boolean;
    block: number;
    early: boolean;
    call(call: Uint8Array): void;
    arm(at: number): void;
    record(on: boolean): void;
    end(): void;
}
interface VantrelPage {
    audioPlaying?: boolean;
    audio?: () => AudioContext | null;
    audioUnlocked?: () => boolean;
    audioOut?: () => GainNode | null;
    audioRemote?: (events: VantrelAudioEvents|null) => VantrelRemote;
    fullscreen?: () => void;
    screenshot?: () => void;
    screenKey?: ((code: string) => void)|null;
}
// Where a browser has it (screen.orientation.lock, which TypeScript's DOM
// leaves out).
interface ScreenOrientation {
    lock?(orientation: string): Promise<void>;
}
interface Window {
    Vantrel: (module: object) => Promise<unknown>;
    vantrelPicture: HTMLCanvasElement;
    vantrelStats: {shows: number[]; inputToSound: number[]; record?: number[] | null};
    webkitAudioContext?: typeof AudioContext;
}

// --- vantrel-audio.wasm's exports (audio_thread.cpp) ------------------------
interface VantrelAudioExports {
    memory: WebAssembly.Memory;
    _initialize(): void;
    vt_audio_prepare(rate: number): void;
    vt_audio_wire(): number;
    vt_audio_wire_bytes(): number;
    vt_audio_apply(bytes: number, playing: number, nextMs: number): number;
    vt_audio_margin(): number;
    vt_audio_render(frames: number, nowMs: number): number;
    vt_audio_chip_at_rest(): number;
    vt_audio_lead_us(): number;
}

// --- The AudioWorklet's scope (vantrel-audio.js as the worklet's module) ----
declare var sampleRate: number;
declare var currentFrame: number;
declare class AudioWorkletProcessor {
    readonly port: MessagePort;
    constructor();
}
declare function registerProcessor(
    name: string, processor: new (options: any) => AudioWorkletProcessor): void;
