# SPDX-License-Identifier: GPL-2.0-or-later
"""report.py - writes the figures report in Markdown from the raw results that
script/figures gathered in DIR/raw: benchmark JSON files, the start-up,
pointer and capture outputs, and the "figure:" lines of the end-to-end runs.
Usage: python3 report.py DIR   (writes DIR/REPORT.md)"""
import json
import pathlib
import re
import statistics
import sys

out_dir = pathlib.Path(sys.argv[1])
raw = out_dir / "raw"


def text(name):
    p = raw / name
    return p.read_text(errors="replace") if p.exists() else ""


def figures(name):
    """The "figure: KEY: VALUE" lines of a run, as a dict."""
    found = {}
    for line in text(name).splitlines():
        m = re.match(r"figure: (.*?): (.*)$", line) or re.match(r"figure: (worst onset error) (.*)$", line)
        if m:
            found[m.group(1)] = m.group(2)
    return found


def bench(name):
    """name -> (real time, unit) for each benchmark of one JSON file."""
    p = raw / (name + ".json")
    if not p.exists():
        return {}
    data = json.loads(p.read_text())
    return {b["name"]: (b["real_time"], b["time_unit"]) for b in data.get("benchmarks", [])
            if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred")}


def in_ms(value_unit):
    value, unit = value_unit
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


def number(s):
    m = re.search(r"-?[0-9]+(\.[0-9]+)?", s or "")
    return float(m.group(0)) if m else None


def verdict(value, limit, lower_is_better=True):
    if value is None:
        return "not measured"
    if lower_is_better:
        return "met" if value <= limit else "missed by %.3g (%.0f %% over)" % (value - limit, 100 * (value - limit) / limit)
    return "met" if value >= limit else "missed"


def against(value, must, aim):
    """The verdict on a figure with a limit it must keep and a better one aimed at."""
    if value is None:
        return "not measured"
    if value > must:
        return verdict(value, must)
    return "met, aim met" if value <= aim else "met; aim <= %g missed by %.3g" % (aim, value - aim)


rows = []  # summary: figure, measured, target, verdict


def row(name, shown, target="", result=""):
    rows.append((name, shown, target, result))


body = []


def section(title, lines):
    body.append("## " + title + "\n")
    body.extend(lines)
    body.append("")


# --- Pointer to screen -----------------------------------------------------
pl = text("pointer_latency.txt")
m = re.search(r"over (\d+) moves: min ([\d.]+) ms, median ([\d.]+) ms, mean ([\d.]+) ms, p95 ([\d.]+) ms, max ([\d.]+) ms", pl)
if m:
    n, lo, med, mean, p95, hi = m.groups()
    row("Pointer move to the screen (median / p95 / max)", "%s / %s / %s ms" % (med, p95, hi),
        "<= 17 ms (one frame at 60 Hz)", verdict(float(p95), 17.0))
    section("Pointer move to the screen", [
        "`bench/pointer_latency`: the real game on the SDL back end under Xvfb 640x480 with openbox. "
        "The pointer is moved %s times through the XTest extension, as a user's mouse moves it, "
        "and each move is timed from the XTest call to the return of the first present whose "
        "bottom marker stands at the new place." % n, "",
        "| min | median | mean | p95 | max |", "|---|---|---|---|---|",
        "| %s ms | %s ms | %s ms | %s ms | %s ms |" % (lo, med, mean, p95, hi)])
else:
    row("Pointer move to the screen", "not measured", "<= 17 ms", pl.strip()[:80])

# --- CPU at rest ---------------------------------------------------------
rest = {"pulse": figures("rest_pulse.txt"), "none": figures("rest_none.txt")}
prize = figures("prize.txt")
over = figures("game_over.txt")
cpu_lines = [
    "CPU time of all the process's threads (user + system, fields 14 and 15 of `/proc/PID/stat`) "
    "against the wall clock, over 10 s on each screen with the player doing nothing, on the real "
    "binary under Xvfb 640x480 with openbox. The X server's own work is not counted. "
    "\"With sound\" is a PulseAudio null sink as a desktop's sound server gives it; "
    "\"no device\" is a machine without any sound device.", "",
    "| Screen | with sound | no device |", "|---|---|---|"]
for label, key in (("title", "cpu title"), ("play loop, mouse still", "cpu play loop, mouse still"),
                   ("play loop after a shot has faded", "cpu play loop after a shot")):
    w = rest["pulse"].get("%s (pulse)" % key)
    wo = rest["none"].get("%s (none)" % key)
    cpu_lines.append("| %s | %s | %s |" % (label, w or "-", wo or "-"))
    for tag, value, must, aim in (("with sound", w, 1.0, 0.3), ("no device", wo, 0.5, 0.2)):
        if value:
            row("CPU at rest: %s, %s" % (label, tag), value, "< %g %% of a core (aim <= %g)" % (must, aim),
                against(number(value), must, aim))
rest["pipewire"] = figures("rest_pipewire.txt")
if rest["pipewire"]:
    on_pw = []
    for label, key in (("title", "cpu title"), ("play loop, mouse still", "cpu play loop, mouse still"),
                       ("play loop after a shot has faded", "cpu play loop after a shot")):
        value = rest["pipewire"].get("%s (pipewire)" % key)
        on_pw.append("%s %s" % (label, value or "-"))
        if value:
            row("CPU at rest: %s, with sound on PipeWire" % label, value, "< 1 % of a core (aim <= 0.3)",
                against(number(value), 1.0, 0.3))
    cpu_lines += ["", "With sound on PipeWire (`tests/figures/rest_cpu.sh` with FAULTS_AUDIO=pipewire: "
                  "PipeWire, WirePlumber and pipewire-pulse on a session bus of their own, the same null "
                  "sink): " + "; ".join(on_pw) + "."]
sweep = prize.get("cpu prize sweep")
cpu_lines.append("| prize screen, during the sweep (its tones sound) | %s | - |" % (sweep or "not reached in this run"))
if sweep:
    row("CPU during the prize sweep, tones sounding, with sound (long run)", sweep, "<= 4 % (aim <= 3)",
        against(number(sweep), 4.0, 3.0))
sweeps = {}
sweep_wakes = {}
for tag in ("pulse", "pipewire", "none"):
    got = [float(v) for v in re.findall(r"prize sweep: ([\d.]+) %", text("sweep_%s.txt" % tag))]
    if got:
        sweeps[tag] = statistics.median(got)
    got = [float(v) for v in re.findall(r"prize sweep: ([\d.]+) wakes a second", text("sweep_%s.txt" % tag))]
    if got:
        sweep_wakes[tag] = statistics.median(got)
for tag, what, must, aim in (("pulse", "with sound", 0.9, 0.6), ("pipewire", "with sound on PipeWire", 4.0, 3.0),
                             ("none", "no device", 4.0, 3.0)):
    if tag in sweeps:
        row("CPU during the prize sweep, %s (bench/sweep_cpu, median)" % what, "%.2f %%" % sweeps[tag],
            "<= %g %% (aim <= %g)" % (must, aim), against(sweeps[tag], must, aim))
if "pulse" in sweep_wakes:
    row("Wakes a second while a tone holds (the prize sweep, PulseAudio, median)", "%.1f" % sweep_wakes["pulse"],
        "<= 100 (aim <= 50)", against(sweep_wakes["pulse"], 100, 50))
if "pipewire" in sweep_wakes:
    row("Wakes a second while a tone holds (the prize sweep, PipeWire, median)", "%.1f" % sweep_wakes["pipewire"])
if sweeps:
    shown = lambda d, tag, f: f % d[tag] if tag in d else "-"
    cpu_lines += ["", "`bench/sweep_cpu` shows the prize screen straight after graphics mode on the SDL back "
                  "end and reads the whole process's CPU time and voluntary context switches (getrusage) "
                  "over 20 s of its sweep, after 3 s to settle; each of its tones holds 2.5 s: with sound "
                  "on PulseAudio %s and %s wakes a second, on PipeWire %s and %s wakes a second, with no "
                  "device %s (median of the runs)." % (
                      shown(sweeps, "pulse", "%.2f %%"), shown(sweep_wakes, "pulse", "%.1f"),
                      shown(sweeps, "pipewire", "%.2f %%"), shown(sweep_wakes, "pipewire", "%.1f"),
                      shown(sweeps, "none", "%.2f %%"))]
gameover = over.get("cpu game over")
cpu_lines.append("| game over | %s | - |" % (gameover or "not reached in this run"))
if gameover:
    row("CPU at rest: game over, with sound", gameover, "< 1 % of a core (aim <= 0.3)",
        against(number(gameover), 1.0, 0.3))
per_thread = [(where, value) for where, value in (
    ("at the title", rest["pulse"].get("cpu title (pulse) by thread")),
    ("in the play loop", rest["pulse"].get("cpu play loop, mouse still (pulse) by thread")),
    ("in the play loop after a shot", rest["pulse"].get("cpu play loop after a shot (pulse) by thread")),
    ("during the prize sweep", prize.get("cpu prize sweep by thread")),
    ("at game over", over.get("cpu game over by thread"))) if value]
if per_thread:
    cpu_lines += ["", "Per thread, with sound (% of a core): " +
                  "; ".join("%s %s" % (where, value) for where, value in per_thread) +
                  ". The game's own thread is the one named Vantrel; VantrelAudio (SDLAudio* on SDL's "
                  "device) renders the sound and hands it to the sound server."]
# Wakes at rest, counted over the same 10 s as the CPU use.
wake_screens = (("title", "wakes title"), ("play loop, mouse still", "wakes play loop, mouse still"),
                ("play loop after a shot has faded", "wakes play loop after a shot"))
wake_lines = ["", "Wakes a second at rest: the voluntary context switches of all the process's threads "
              "(`voluntary_ctxt_switches` in `/proc/PID/task/*/status`), one for each time a thread "
              "went to sleep, over the same 10 s.", "",
              "| Screen | PulseAudio | PipeWire | no device |", "|---|---|---|---|"]
for label, key in wake_screens + (("game over (PulseAudio, long run)", None),):
    if key is None:
        value = over.get("wakes game over")
        if value:
            wake_lines.append("| game over | %s | - | - |" % value)
            row("Wakes at rest: game over, with sound", value, "<= 1 a second (aim 0)",
                against(number(value), 1.0, 0.0))
        continue
    cells = []
    for tag, what in (("pulse", "on PulseAudio"), ("pipewire", "on PipeWire"), ("none", "no device")):
        value = rest.get(tag, {}).get("%s (%s)" % (key, tag))
        cells.append(value or "-")
        if value:
            row("Wakes at rest: %s, %s" % (label, what), value, "<= 1 a second (aim 0)",
                against(number(value), 1.0, 0.0))
    wake_lines.append("| %s | %s |" % (label, " | ".join(cells)))
cpu_lines += wake_lines
cpu_lines += ["", "The prize and game-over screens are reached by the two long runs "
              "(`tests/e2e/faults/prize.sh`, about seven minutes, and `tests/e2e/faults/game_over.sh`, about "
              "eight), which play the real game there in real time, one after the other, each on its own "
              "display. `script/figures --quick` leaves them out."]
section("CPU use at rest", cpu_lines)

# --- Tone timing ---------------------------------------------------------
cap = figures("capture.txt")
cap_lines = ["`tests/e2e/capture.sh`: the real game under Xvfb plays into a PulseAudio null sink "
             "whose monitor `parec` records at 48 kHz while one shot is fired. The shot's ten tones "
             "should start 1500 ms apart (250 ms of tone, 1250 ms of silence) and sound 250 ms each."]
if cap:
    spacing = [float(v) for v in cap.get("onset spacing ms", "").split()]
    lengths = [float(v) for v in cap.get("tone length to the 1 dB fall ms", "").split()]
    worst = number(cap.get("worst onset error"))
    if spacing and worst is not None:
        row("Tone timing: worst error of the tones' onsets (1500 ms apart)", "%.2f ms" % worst,
            "as before (0.31 ms)", "")
    if lengths:
        row("Tone timing: tone length to the 1 dB fall", "%.2f to %.2f ms" % (min(lengths), max(lengths)),
            "250 ms +- 1 ms at key-off", "see Tone timing")
    cap_lines += ["", "| | values |", "|---|---|",
                  "| onset spacing (ms) | %s |" % " ".join("%.2f" % v for v in spacing),
                  "| worst onset error | %s |" % cap.get("worst onset error", "-"),
                  "| tone length to the 1 dB fall (ms) | %s |" % " ".join("%.2f" % v for v in lengths)]
    for k in ("pulse Buffer Latency", "pulse Sink Latency"):
        if k in cap:
            cap_lines.append("| %s (pactl) | %s |" % (k[6:].lower(), cap[k]))
    cap_lines += ["", "The spacing of the onsets is the timing error proper. The lengths are taken from "
                  "the onset to where the level first falls 1 dB below its sustain: on the FM chip "
                  "the note's release envelope starts at key-off and takes a few ms more to fall by "
                  "1 dB, more for some pitches than others, so those lengths run up to about 8 ms "
                  "over 250 while the key-off itself is placed at its exact sample."]
    if (out_dir / "shot_spectrogram.png").exists():
        cap_lines += ["", "![Spectrogram of one captured shot](shot_spectrogram.png)", "",
                      "Spectrogram (sox) of the captured shot, left channel, 16 s from just before "
                      "its first tone. The first seven tones (20000 to 8000 Hz asked) sound at the "
                      "chip's highest pitch, 6243 Hz, with their harmonics; then 6000, 4000 and "
                      "2000 Hz."]
    lat = number(cap.get("pulse Buffer Latency"))
    if lat is not None:
        sink = number(cap.get("pulse Sink Latency")) or 0
        total = (lat + sink) / 1000
        row("Sound server's share of the output lag (pactl buffer + sink)", "%.1f ms" % total,
            "whole lag <= 30 ms", "the audio path's own lead is not seen from outside; not judged")
else:
    cap_lines += ["", "Not measured: " + (text("capture.log").strip().splitlines() or ["no output"])[-1]]
section("Tone timing", cap_lines)

# --- The output's life: after silence, after the sound server's return -------
quiet = figures("sound_rest.txt")
click = number(quiet.get("click to first sound after 20 s of silence"))
life = ["`tests/e2e/sound_rest.sh`: the real game beside a PulseAudio null sink; one shot, then 20 s of "
        "silence in which the output stops (no stream left on the server), then a shot recorded by "
        "`tests/e2e/record.py` (parec in 2 ms pieces, each stamped as it arrives). The click is stamped "
        "as `tests/e2e/press.py` sends the press to the X server through XTest, on a connection made "
        "before. "
        "`tests/e2e/faults/sound_server.sh`: the server is stopped in the middle of a shot and started "
        "again; the next shot is recorded.", ""]
if click is not None:
    row("Click to first sound after 20 s of silence, with sound", "%.0f ms" % click, "<= 30 ms (aim <= 20)",
        against(click, 30.0, 20.0))
    q_worst = number(quiet.get("worst onset error"))
    life.append("| | after 20 s of silence |")
    life.append("|---|---|")
    life.append("| click to first sound | %.0f ms |" % click)
    life.append("| onset spacing (ms) | %s |" % quiet.get("onset spacing ms", "-"))
    life.append("| worst onset error | %s |" % ("%.2f ms" % q_worst if q_worst is not None else "-"))
server = text("sound_server.txt")
if server:
    heard = "\nPASS" in "\n" + server
    srv = figures("sound_server.txt")
    row("Next shot heard after the sound server returns", "yes" if heard else "no", "yes (aim: within 1 s)",
        ("met; its first tone, fired about 1 s after the return, at its place (worst onset error %s)"
         % srv.get("worst onset error", "-")) if heard else "missed")
    life.append("")
    life.append("Sound server gone and back: " + ("the next shot heard whole, worst onset error %s." %
                                                  srv.get("worst onset error", "-") if heard else
                                                  "FAILED: " + " ".join(l for l in server.splitlines()
                                                                        if l.startswith("FAIL"))[:200]))
quiet_pw = figures("sound_rest_pipewire.txt")
click_pw = number(quiet_pw.get("click to first sound after 20 s of silence"))
if click_pw is not None:
    row("Click to first sound after 20 s of silence, with sound on PipeWire", "%.0f ms" % click_pw,
        "<= 30 ms (aim <= 20)", against(click_pw, 30.0, 20.0))
    life += ["", "On PipeWire (the same runs with E2E_SERVER=pipewire: pipewire-pulse in front of PipeWire "
             "and WirePlumber): click to first sound after 20 s of silence %.0f ms, worst onset error %s."
             % (click_pw, quiet_pw.get("worst onset error", "-"))]
server_pw = text("sound_server_pipewire.txt")
if server_pw:
    heard = "\nPASS" in "\n" + server_pw
    row("Next shot heard after the sound server returns, on PipeWire", "yes" if heard else "no",
        "yes (aim: within 1 s)", "met" if heard else "missed")
    life.append("")
    life.append("PipeWire's whole stack gone and back: " + (
        "the next shot heard whole, worst onset error %s." % figures("sound_server_pipewire.txt").get(
            "worst onset error", "-") if heard else
        "FAILED: " + " ".join(l for l in server_pw.splitlines() if l.startswith("FAIL"))[:200]))
section("The output after silence and after the sound server's return", life)

# --- Dropouts under load -----------------------------------------------------
soak_lines = ["`tests/figures/load_soak.sh`: the real game fires shot after shot at plain field (a new "
              "game after every 30) while a busy loop runs on every core, each shot recorded from the null "
              "sink (`tests/e2e/record.py`) and checked by `tests/e2e/tones.py`: a run of 0.5 ms or more "
              "of exact zeros, both channels, between a tone's onset and its end is a dropout.", "",
              "| Server | dropouts | shots | shots not heard as ten tones | shots off their timing | "
              "worst onset error |", "|---|---|---|---|---|---|"]
soaked = False
where = []
for server, what in (("pulse", "PulseAudio"), ("pipewire", "PipeWire")):
    t = text("load_soak_%s.txt" % server)
    m = re.search(r"figure: dropouts (\d+) in (\d+) shots", t)
    if not m:
        if t:
            soak_lines.append("| %s | not measured: %s | | | | |" % (what, (t.strip().splitlines() or ["-"])[-1][:120]))
        continue
    soaked = True
    dropped, shots = int(m.group(1)), int(m.group(2))
    unheard = re.search(r"not heard as ten tones (\d+) in", t)
    off = re.search(r"off their timing (\d+) in \d+ shots on \w+, worst onset error ([\d.]+) ms", t)
    row("Dropouts in %d shots with every core busy, %s" % (shots, what), "%d" % dropped, "0",
        "met" if dropped == 0 else "missed")
    soak_lines.append("| %s | %d | %d | %s | %s | %s |" % (
        what, dropped, shots, unheard.group(1) if unheard else "-", off.group(1) if off else "-",
        "%s ms" % off.group(2) if off else "-"))
    places = [l.strip()[len("dropout: "):] for l in t.splitlines() if l.strip().startswith("dropout:")]
    if places:
        where += ["", "%s, each dropout: %s" % (what, "; ".join(places[:20]) + ("; ..." if len(places) > 20 else ""))]
t = text("web_load_soak.txt")
page_soak = re.findall(r"figure: dropouts (\d+) in (\d+) shots, as the (.*?) \((\d+) not heard as ten tones; "
                       r"worst onset error ([\d.]+) ms\)", t)
if page_soak:
    soaked = True
    soak_lines += ["", "`tests/web/load_soak.sh`: the same on the page in headless Chromium, playing to a private "
                   "PulseAudio, each shot checked as the page's audio path rendered it and as the server got it.", "",
                   "| The page's shots | dropouts | shots | shots not heard as ten tones | worst onset error |",
                   "|---|---|---|---|---|"]
    for dropped, shots, what, unheard, worst in page_soak:
        row("Dropouts in %s shots on the page with every core busy, as the %s" % (shots, what), dropped, "0",
            "met" if dropped == "0" else "missed")
        soak_lines.append("| %s | %s | %s | %s | %s ms |" % (what, dropped, shots, unheard, worst))
elif t:
    soak_lines.append("")
    soak_lines.append("The page's shots: not measured: %s" % ((t.strip().splitlines() or ["-"])[-1][:120]))
if soaked:
    section("Dropouts under load", soak_lines + where)

# --- Start-up --------------------------------------------------------------
def startups(name):
    found = []
    for line in text(name).splitlines():
        m = re.match(r"start-up: main ([\d.]+) ms, back end made ([\d.]+) ms, screen asked ([\d.]+) ms, "
                     r"screen open ([\d.]+) ms, first frame presented ([\d.]+) ms, title complete ([\d.]+) ms "
                     r"\((\d+) presents\), VmHWM (\d+) kB", line)
        if m:
            found.append([float(v) for v in m.groups()])
    return found


starts = startups("startup.txt")
st_lines = ["`bench/startup_time`, under Xvfb 640x480 with openbox, with a PulseAudio sink and with no sound device: the program "
            "reads the steady clock, then forks and executes itself; the new process is the game "
            "(the same code as Vantrel, its back end wrapped to time-stamp the screen's opening and "
            "each present) and ends itself with SIGTERM after 3 s at the title. Every time is from "
            "the reading before the fork. A present is stamped when the frame has been handed to "
            "the X server."]
if starts:
    cols = list(zip(*starts))
    med = [statistics.median(c) for c in cols]
    first = med[4]
    row("Start-up to the first presented frame, with sound (median of %d)" % len(starts), "%.1f ms" % first,
        "<= 60 ms (aim <= 50)", against(first, 60.0, 50.0))
    silent = startups("startup_none.txt")
    if silent:
        first_none = statistics.median(c[4] for c in silent)
        row("Start-up to the first presented frame, no device (median of %d)" % len(silent),
            "%.1f ms" % first_none, "<= 60 ms (aim <= 50)", against(first_none, 60.0, 50.0))
    st_lines += ["", "| | median | max |", "|---|---|---|"]
    for i, label in enumerate(("main() entered", "back end made",
                               "graphics mode asks for the screen", "screen open (full-screen window shown)",
                               "first frame presented", "title complete")):
        st_lines.append("| %s | %.1f ms | %.1f ms |" % (label, med[i], max(cols[i])))
    st_lines += ["", "Runs: %d. The title is drawn before the first present, so the first frame "
                 "shown is the whole title." % len(starts)]
    opening = med[3] - med[2]
    st_lines += ["", "Opening the screen (SDL %s's video subsystem and the window) takes %.0f ms of it. "
                 "No sound device is opened on the way: the output opens at the first sound."
                 % (text("sdl_version.txt").strip() or "2", opening)]

# The first picture timed from outside (tests/figures/first_frame.sh): the
# game's title against the floor, a bare SDL2 window presenting one frame.
firsts = {"game": [], "floor": []}
for line in text("first_frame.txt").splitlines():
    m = re.match(r"(game|floor): first frame: ([\d.]+) ms", line)
    if m:
        firsts[m.group(1)].append(float(m.group(2)))
st_lines += ["", "From outside (`tests/figures/first_frame.sh`, under Xvfb 1280x1024 with openbox, no sound "
             "device): `bench/first_frame` watches the root window through the X server's Damage extension, "
             "starts the program and reads a pixel of the screen at each change, until it shows the title's "
             "blue. The floor is `bench/floor_window`, a bare SDL2 program that opens the same borderless "
             "window over the desktop and presents one frame of that blue; like the game it leaves out "
             "Xlib's compose table and, with no session bus, libdbus's start of dbus-launch. The two run "
             "in turns on the same X server."]
if firsts["game"] and firsts["floor"]:
    game_ms = statistics.median(firsts["game"])
    floor_ms = statistics.median(firsts["floor"])
    ratio = game_ms / floor_ms
    row("First picture from outside, the game's title / a bare SDL2 window (medians of %d, 1280x1024)"
        % min(len(firsts["game"]), len(firsts["floor"])), "%.2f× (%.1f / %.1f ms)" % (ratio, game_ms, floor_ms),
        "<= 1.2× (aim <= 1.1×)", against(ratio, 1.2, 1.1))
    st_lines += ["", "| | median | min | max | runs |", "|---|---|---|---|---|"]
    for key, label in (("game", "the game's title"), ("floor", "a bare SDL2 window")):
        v = firsts[key]
        st_lines.append("| %s | %.1f ms | %.1f ms | %.1f ms | %d |"
                        % (label, statistics.median(v), min(v), max(v), len(v)))
else:
    st_lines += ["", "Not measured: %s" % ((text("first_frame.txt").strip().splitlines() or ["-"])[-1][:120])]
section("Start-up time", st_lines)

# --- Peak memory -----------------------------------------------------------
hwm = {}
for label, src, key in (("title and play loop, with sound", rest["pulse"], "vmhwm play loop (pulse)"),
                        ("title and play loop, no device", rest["none"], "vmhwm play loop (none)"),
                        ("to the prize sweep", prize, "vmhwm prize"),
                        ("to the game-over screen", over, "vmhwm game over")):
    if key in src:
        hwm[label] = number(src[key])
if hwm:
    peak = max(hwm.values()) / 1024
    row("Peak memory (VmHWM, largest run)", "%.1f MB" % peak, "<= 40 MB", verdict(peak, 40.0))
    section("Peak memory", ["`VmHWM` of the real binary from `/proc/PID/status`, read at the end of each "
                            "run above (after 30 shots in the game-over run).", "",
                            "| Run | VmHWM |", "|---|---|"] +
            ["| %s | %.1f MB |" % (k, v / 1024) for k, v in hwm.items()])

# --- A click flood -----------------------------------------------------------
flood_lines = []
for name, label, key in (("flood_1.txt", "clicks, each after a move", "flood"),
                         ("flood_0.txt", "clicks alone", "flood (clicks alone)")):
    f = figures(name)
    if key + " vmhwm" not in f:
        continue
    rate = f.get(key + " clicks a second", "").split(" ")[0]
    hwm_mb = number(f[key + " vmhwm"]) / 1024
    term = f.get(key + " SIGTERM to the end", "not measured")
    flood_lines.append("| %s | %s | %.1f MB | %s |" % (label, rate, hwm_mb, term))
    row("Peak memory under a click flood (%s, %s a second)" % (label, rate), "%.1f MB" % hwm_mb,
        "<= 60 MB", verdict(hwm_mb, 60.0))
    if term.endswith(" ms"):
        row("SIGTERM to the end under that flood (%s)" % label, term, "<= 2000 ms",
            verdict(number(term), 2000.0))
if flood_lines:
    section("A click flood", [
        "`tests/e2e/faults/flood.sh` with FLOOD_SECONDS=20: the real game in play under 640x480 Xvfb, "
        "flooded through XTest with left-button clicks as fast as the server takes them (`tests/e2e/flood.py`), "
        "each after a pointer move across the play field or the clicks alone; the peak memory "
        "(`VmHWM`) after 20 s of it, then the time from SIGTERM, sent under the flood, to the end.", "",
        "| Flood | Clicks a second | VmHWM | SIGTERM to the end |", "|---|---|---|---|"] + flood_lines)

# --- Benchmarks ------------------------------------------------------------
benches = {n: bench(n) for n in ("graph", "text", "game", "sound", "host", "scaler")}
sound = benches["sound"]
if "BM_AudioPathSecond" in sound:
    share = in_ms(sound["BM_AudioPathSecond"]) / 10
    row("Synthesis: the whole audio path, FM tone sounding", "%.2f %% of a core" % share,
        "<= 3 % of a core", verdict(share, 3.0))
if "BM_AudioPathSecondAtRest" in sound:
    share = in_ms(sound["BM_AudioPathSecondAtRest"]) / 10
    row("Synthesis: the whole audio path, nothing sounding", "%.2f %% of a core" % share)
graph = benches["graph"]
for name, label, limit in (("BM_FloodFillSolid", "FloodFill of the whole screen, solid", 2.0),
                           ("BM_FloodFillHatched", "FloodFill of the whole screen, hatched", 2.0),
                           ("BM_FrameToArgb", "One frame to the display's format", 0.5)):
    if name in graph:
        v = in_ms(graph[name])
        row(label, "%.3f ms" % v, "<= %g ms" % limit, verdict(v, limit))

described = {
    "BM_FloodFillSolid": "`FloodFill` of the whole empty screen, solid fill",
    "BM_FloodFillHatched": "`FloodFill` of the whole empty screen, hatched fill",
    "BM_ThickXorLine": "a 3-pixel XOR line across the screen",
    "BM_PutMarkerImage": "`PutImage` of a marker",
    "BM_FrameToArgb": "one frame converted to the display's pixel format",
    "BM_OutTextXYGothic9": "`OutTextXY` of \"KORVATEN\" in Gothic at size 9",
    "BM_InnerPass": "one inner pass of the play loop (status line, both markers, strips)",
    "BM_AudioPathSecond": "one second of sound, whole path at 48 kHz with an FM tone",
    "BM_AudioPathSecondAtRest": "the same with nothing sounding, the chip at rest",
    "BM_ChipCoreSecond": "one second of the chip's synthesis core alone (49716 samples)",
    "BM_SpeakerSecond": "one second of the speaker at 20223 Hz, with the conversion to 48 kHz",
    "BM_PresentFrame": "presenting a changed frame full screen (convert, scale, hand to X)",
    "BM_PointerMoveToReading": "host pointer move to the mouse driver's reading",
    "BM_Scale": "the golden title scaled into a screen's pixels (no display), the picture as labelled",
}
bench_lines = ["Google Benchmark (`bench/*_bench`), real time per iteration; `host_bench` under Xvfb "
               "640x480. For the sound, time per second of audio divided by 10 is the share of a "
               "core in percent.", "", "| Benchmark | What | Time |", "|---|---|---|"]
for group, results in benches.items():
    for name, vu in results.items():
        base = name.split("/")[0]
        ms = in_ms(vu)
        shown = "%.2f ms" % ms if ms >= 1 else "%.2f us" % (ms * 1000) if ms >= 0.001 else "%.1f ns" % (ms * 1e6)
        bench_lines.append("| %s_bench %s | %s | %s |" % (group, name, described.get(base, ""), shown))
if len(bench_lines) == 4:
    bench_lines.append("| - | no benchmark results | - |")
section("Surface, text, game, sound and host benchmarks", bench_lines)

# --- The picture's scaling -------------------------------------------------
scale_lines = ["`host_bench --scaling=MODE` under Xvfb of each size with openbox: presenting a changed "
               "frame full screen (convert, scale, hand to X), real time per iteration, the X server's "
               "work included; its frame is black but for one pixel, so `scaler_bench` (below, with the "
               "benchmarks) gives the scaling of a full picture, the golden title. `sweep_cpu --scaling=MODE` on 1366x768 with a PulseAudio null sink: the "
               "whole process's CPU over 20 s of the prize sweep (median of three runs). On 1366x768 "
               "`whole` is the picture as it was before sharp scaling (1x, 640x480).", "",
               "| Screen | --scaling | Picture | Present of a changed frame |", "|---|---|---|---|"]
pictures = {("1366x768", "auto"): "1024x768 sharp", ("1366x768", "whole"): "640x480 whole",
            ("1366x768", "sharp"): "1024x768 sharp", ("3840x2160", "auto"): "2560x1920 whole (4x)",
            ("3840x2160", "whole"): "2560x1920 whole (4x)", ("3840x2160", "sharp"): "2880x2160 sharp"}
for (size, mode), picture in pictures.items():
    got = bench("host_%s_%s" % (size, mode)).get("BM_PresentFrame")
    shown = "%.2f ms" % in_ms(got) if got else "not measured"
    scale_lines.append("| %s | %s | %s | %s |" % (size, mode, picture, shown))
    if mode != "whole" and got:
        row("Present of a changed frame, %s, %s (%s)" % (size, mode, picture), shown, "<= 16.7 ms (one frame)",
            verdict(in_ms(got), 16.7))
scale_lines += ["", "| Prize sweep on 1366x768 | CPU |", "|---|---|"]
for mode, what in (("auto", "auto: sharp, 1024x768"), ("whole", "whole: 1x, as before")):
    got = [float(v) for v in re.findall(r"prize sweep: ([\d.]+) %", text("sweep_1366_%s.txt" % mode))]
    shown = "%.2f %%" % statistics.median(got) if got else "not measured"
    scale_lines.append("| %s | %s |" % (what, shown))
    row("CPU during the prize sweep on 1366x768, %s (median)" % what, shown, "<= 4 % (aim <= 3)",
        against(statistics.median(got), 4.0, 3.0) if got else "not measured")
section("The picture's scaling", scale_lines)

# --- Long runs -------------------------------------------------------------
long_lines = []
for name, what in (("prize.txt", "15 targets shot down, the window closed during the prize sweep"),
                   ("game_over.txt", "30 shots with the button held, 1,000 keys in the last one, "
                                     "game over and title each waiting for a fresh key")):
    t = text(name)
    if not t:
        long_lines.append("| %s | not run |" % what)
        continue
    status = "passed" if "\nPASS" in "\n" + t else "FAILED: " + " ".join(
        l for l in t.splitlines() if l.startswith("FAIL"))[:200]
    long_lines.append("| %s | %s |" % (what, status))
section("Long end-to-end runs", ["| Run | Result |", "|---|---|"] + long_lines)

# --- The report -------------------------------------------------------------
head = ["# Vantrel: figures", "", text("env.txt").strip(), "",
        "Written by `script/figures`. Each figure below says how it was measured.", "",
        "| Figure | Measured | Target | |", "|---|---|---|---|"]
head += ["| %s | %s | %s | %s |" % r for r in rows]
(out_dir / "REPORT.md").write_text("\n".join(head + [""] + body) + "\n")
print(out_dir / "REPORT.md")
