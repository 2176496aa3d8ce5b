#!/usr/bin/env python3
"""check.py DECLGEN TOOLS_DIR WORK: the SARIF log of declgen -fdiagnostics-format=sarif-*.

A file with two warnings (one with a note, one quoting a code page 437 byte) and an error, and a
name that is not found, in one command: the log on standard error is the only thing there,
validates against the SARIF 2.1.0 schema and passes Microsoft's SARIF multitool with no error,
and its results, locations and messages are those of the text diagnostics of the same command.
Then -fdiagnostics-format=sarif-file writes W.PRO.sarif beside the input, which validates too.

The multitool and the schema come from the npm package @microsoft/sarif-multitool, which
scripts/install-deps puts in .tools/sarif; where it is missing it is installed into TOOLS_DIR,
and where npm cannot reach its registry the test is skipped (status 77).
"""
import json
import os
import re
import shutil
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    # Debian's python3-jsonschema (scripts/install-deps) is the system Python's.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    raise

declgen, tools_dirs, work = sys.argv[1], sys.argv[2].split(":"), sys.argv[3]
failures = []


def fail(what):
    failures.append(what)
    print("FAILED:", what)


def multitool_dir():
    for d in tools_dirs:
        m = os.path.join(d, "node_modules", "@microsoft", "sarif-multitool-linux")
        if os.access(os.path.join(m, "Sarif.Multitool"), os.X_OK):
            return m
    target = tools_dirs[-1]
    if shutil.which("npm") is None:
        print("npm is not installed: the SARIF log is not validated (scripts/install-deps)")
        sys.exit(77)
    done = subprocess.run(["npm", "install", "--prefix", target, "--no-save", "--no-audit",
                           "--no-fund", "--loglevel=error", "@microsoft/sarif-multitool@5.7.0"],
                          capture_output=True, text=True)
    m = os.path.join(target, "node_modules", "@microsoft", "sarif-multitool-linux")
    if done.returncode != 0 or not os.path.exists(os.path.join(m, "Sarif.Multitool")):
        print("npm cannot install @microsoft/sarif-multitool, so the SARIF log is not validated:")
        print(done.stderr)
        sys.exit(77)
    os.chmod(os.path.join(m, "Sarif.Multitool"), 0o755)
    return m


tool = multitool_dir()
shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, "src"))
source = (b"domains\n"
          b"  colour = red ; green\n"
          b"  colour = red ; green\n"
          b"global predicates\n"
          b"  p(colour) - (i) language c as \"caf\x82\"\n"
          b"  q(integer) - (i)(x) language c\n")
with open(os.path.join(work, "src", "W.PRO"), "wb") as f:
    f.write(source)


def run(*args):
    return subprocess.run([declgen, *args], cwd=work, stdin=subprocess.DEVNULL,
                          capture_output=True)


def validate(path, what):
    with open(os.path.join(tool, "sarif-2.1.0.json")) as f:
        schema = json.load(f)
    with open(path, encoding="utf-8") as f:
        log = json.load(f)
    errors = list(jsonschema.validators.validator_for(schema)(schema).iter_errors(log))
    for e in errors:
        fail(f"{what}: not valid against the schema: {e.message} at {list(e.absolute_path)}")
    out = os.path.join(work, os.path.basename(path) + ".validation")
    if os.path.exists(out):
        os.remove(out)
    done = subprocess.run([os.path.join(tool, "Sarif.Multitool"), "validate", path, "-o", out],
                          capture_output=True, text=True)
    # It ends with 0 whatever it finds: what it found is in its own log.
    if not os.path.exists(out):
        fail(f"{what}: the multitool wrote no log: {done.stdout} {done.stderr}")
        return log
    with open(out, encoding="utf-8-sig") as f:
        found = json.load(f)
    for r in found["runs"]:
        for res in r.get("results", []):
            level = res.get("level", "warning")
            if level == "error":
                fail(f"{what}: the multitool says {res['ruleId']}: {res['message']}")
            else:
                print(f"{what}: the multitool ({level}) says {res['ruleId']}: {res['message']}")
        for inv in r.get("invocations", []):
            for n in inv.get("toolExecutionNotifications", []) + inv.get(
                    "toolConfigurationNotifications", []):
                if n.get("level") == "error":
                    fail(f"{what}: the multitool failed: {n['message']}")
    return log


# The text diagnostics of the same command, as (path, line, column, level, message, name).
text = run("src/w", "nosuch")
pattern = re.compile(rb"^(.*?):(\d+):(\d+): (error|warning|note): (.*?)(?: \[-W(?:error=)?([^]]+)\])?$")
expected = []
for line in text.stderr.split(b"\n"):
    m = pattern.match(line)
    if m:
        expected.append((m[1].decode(), int(m[2]), int(m[3]), m[4].decode(),
                         m[5].decode("cp437"), m[6].decode() if m[6] else None))
if [e[3] for e in expected] != ["warning", "note", "warning", "error"]:
    fail(f"the fixture's text diagnostics are not a warning, a note, a warning, an error: {text.stderr!r}")

sarif = run("-fdiagnostics-format=sarif-stderr", "src/w", "nosuch")
if sarif.returncode != 2:
    fail(f"status {sarif.returncode}, not 2")
if sarif.stdout != text.stdout:
    fail("the screen is not the same with SARIF")
path = os.path.join(work, "stderr.sarif")
with open(path, "wb") as f:
    f.write(sarif.stderr)
try:
    log = validate(path, "sarif-stderr")
except json.JSONDecodeError as e:
    fail(f"standard error is not one JSON text: {e}: {sarif.stderr!r}")
    log = None

if log is not None:
    (run_,) = log["runs"]
    if run_.get("columnKind") != "unicodeCodePoints":
        fail("columnKind is not unicodeCodePoints")
    if [a.get("encoding") for a in run_["artifacts"]] != ["IBM437"]:
        fail(f"artifacts: {run_['artifacts']}")
    rules = run_["tool"]["driver"]["rules"]
    (invocation,) = run_["invocations"]
    if invocation["executionSuccessful"] is not False:
        fail("the execution is successful although NOSUCH.PRO was not found")
    notes = [n["message"]["text"] for n in invocation.get("toolExecutionNotifications", [])]
    if notes != ["NOSUCH.PRO: No such file or directory"]:
        fail(f"notifications: {notes}")
    got = []
    for r in run_["results"]:
        if rules[r["ruleIndex"]]["id"] != r["ruleId"]:
            fail(f"ruleIndex {r['ruleIndex']} is not {r['ruleId']}")
        items = [(r["locations"][0]["physicalLocation"], r["level"], r["message"]["text"],
                  r["ruleId"])]
        items += [(n["physicalLocation"], "note", n["message"]["text"], None)
                  for n in r.get("relatedLocations", [])]
        for loc, level, message, rule in items:
            region = loc["region"]
            if region["startLine"] != region["endLine"]:
                fail(f"a region over lines: {region}")
            got.append((loc["artifactLocation"]["uri"], region["startLine"],
                        region["startColumn"], level, message, rule,
                        region["endColumn"] - region["startColumn"]))
    want = [(p, l, c, lv, m, n if lv != "error" else "flow-pattern-mismatch")
            for (p, l, c, lv, m, n) in expected]
    if [g[:6] for g in got] != want:
        fail(f"the results are not the text diagnostics:\n{got}\n{want}")
    # Each region covers its token.
    lines = source.split(b"\n")
    tokens = [lines[g[1] - 1][g[2] - 1:g[2] - 1 + g[6]].decode("cp437") for g in got]
    if tokens != ["colour", "colour", '"caf\u00e9"', "("]:
        fail(f"the regions cover {tokens}")

# The limit of repeats, as in the text: four uses of one undeclared domain give three results, the
# last with the note that sums up the fourth and its count; with -fno-diagnostics-limit, four.
with open(os.path.join(work, "src", "R.PRO"), "wb") as f:
    f.write(b"global predicates\n" + b"".join(b"  p%d(shap) - (i) language c\n" % i
                                           for i in range(4)))
for options, count, more in (([], 3, 1), (["-fno-diagnostics-limit"], 4, None)):
    shown = run(*options, "src/r").stderr.decode("cp437")
    done = run(*options, "-fdiagnostics-format=sarif-stderr", "src/r")
    results = json.loads(done.stderr)["runs"][0]["results"]
    what = f"repeats {options}"
    if [r["ruleId"] for r in results] != ["undeclared-domain"] * count:
        fail(f"{what}: results {[r['ruleId'] for r in results]}")
    if shown.count(": warning: ") != count:
        fail(f"{what}: the text shows {shown.count(': warning: ')} warnings, not {count}")
    last = results[-1]
    if last.get("properties", {}).get("repeatsNotShown") != more:
        fail(f"{what}: the last result's properties are {last.get('properties')}")
    summary = [n["message"]["text"] for n in last.get("relatedLocations", [])]
    text_notes = [l.split(": note: ", 1)[1] for l in shown.splitlines() if ": note: " in l]
    if summary != text_notes:
        fail(f"{what}: the related locations {summary} are not the text's notes {text_notes}")

# sarif-file: the log beside the input, no text diagnostics.
beside = os.path.join(work, "src", "W.PRO.sarif")
done = run("-fdiagnostics-format=sarif-file", "src/w")
if done.returncode != 1 or done.stderr != b"" or done.stdout != run("src/w").stdout:
    fail(f"sarif-file: status {done.returncode}, stderr {done.stderr!r}")
if not os.path.exists(beside):
    fail("sarif-file wrote no src/W.PRO.sarif")
else:
    log = validate(beside, "sarif-file")
    if len(log["runs"][0]["results"]) != 3:
        fail("sarif-file: not the three results")
left = sorted(os.listdir(os.path.join(work, "src")))
if left != ["R.C", "R.PRO", "W.PRO", "W.PRO.sarif"]:
    fail(f"files beside the input: {left}")

if failures:
    sys.exit(1)
print("passed")
