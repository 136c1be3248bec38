#!/usr/bin/python3
"""The exports of vantrell-tool checked against the targets' own tools, and the headless runner.

    export_test.py TOOL CASE      CASE: systemd, cron, kubernetes, run-task

A table of schedules is written as a store; over a year the runs that `vantrell-tool simulate`
makes are compared with the runs that systemd-analyze gives for each exported OnCalendar=, and
with those that croniter gives for each crontab line. All in UTC, where no clock changes.
"""
import datetime
import glob
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, HTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
HAND_STORE = os.path.join(HERE, "..", "e2e", "hand_store.py")
FTP_SERVER = os.path.join(HERE, "..", "tasks", "ftp_server.py")
TOOL = os.path.abspath(sys.argv[1])
CASE = sys.argv[2]
HELPER = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None

FROM = "Mon Jan 04 00:00:00 2027"
TO = "Tue Jan 04 00:00:00 2028"
START = datetime.datetime(2027, 1, 4, tzinfo=datetime.timezone.utc)
END = datetime.datetime(2028, 1, 4, tzinfo=datetime.timezone.utc)
ENV = dict(os.environ, TZ="UTC", LC_ALL="C")

# title, next run, every, unit, extra cells: what each case covers is in its title.
SCHEDULES = [
    ("Daily backup", "Mon Jan 04 09:00:00 2027", "1", "Day", {}),
    ("Weekly report", "Wed Jan 06 17:45:00 2027", "1", "Week", {}),
    ("Every 15 minutes", "Mon Jan 04 00:05:00 2027", "15", "Minute", {}),
    ("Every 6 hours", "Mon Jan 04 03:30:00 2027", "6", "Hour", {}),
    ("Quarterly", "Fri Jan 15 06:00:00 2027", "3", "Month", {}),
    ("Month end", "Sun Jan 31 23:00:00 2027", "1", "Month", {}),
    ("Weekdays only", "Mon Jan 04 08:00:00 2027", "1", "Day",
     {"except on": "1", "except codes": "1", "except text": "Weekends"}),
    ("Hourly outside work", "Mon Jan 04 00:10:00 2027", "1", "Hour",
     {"except on": "1", "except codes": "2B", "except text": "Workhours, Sundays"}),
    ("Every 7 minutes", "Mon Jan 04 00:00:00 2027", "7", "Minute", {}),
    ("Until February", "Mon Jan 04 12:00:00 2027", "1", "Day",
     {"end on": "1", "end": "Mon Feb 01 12:00:00 2027"}),
    ("Once", "Tue Mar 02 10:15:00 2027", "1", "Day", {"run mode": "1"}),
]
FAITHFUL = {"Daily backup", "Weekly report", "Every 15 minutes", "Every 6 hours", "Quarterly",
            "Weekdays only", "Hourly outside work", "Once"}
CRON_FAITHFUL = FAITHFUL - {"Once"}  # cron has no year


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(*args, check=True, env=None, **kwargs):
    done = subprocess.run(list(args), capture_output=True, text=True, env=env or ENV, **kwargs)
    if check and done.returncode != 0:
        fail("%s exited %d:\n%s%s" % (args, done.returncode, done.stdout, done.stderr))
    return done


def write_store(path, tasks, cells=(), wake="0"):
    args = ["/usr/bin/python3", HAND_STORE, path, wake]
    for task in tasks:
        args += ["--task", task]
    for cell in cells:
        args += ["--cell", cell]
    run(*args)


def schedule_store(work):
    tasks, cells = [], []
    for number, (title, nxt, every, unit, extra) in enumerate(SCHEDULES, start=1):
        tasks.append("%s|Basic Archive|On Schedule|%s|NotSet|%s|%s|%s" %
                     (title, nxt, every, unit, extra.get("except text", "No Exceptions")))
        cells += ["%d:%s=%s" % (number, k, v) for k, v in extra.items() if k != "except text"]
    store = os.path.join(work, "Archive.txt")
    write_store(store, tasks, cells)
    return store


def simulated_runs(store):
    """title -> list of UTC datetimes of the runs the scheduler makes over the year."""
    out = run(TOOL, "simulate", store, "--from", FROM, "--to", TO).stdout
    runs = {}
    pattern = re.compile(r"^\w+, (\d\d/\d\d/\d{4}), (\d\d:\d\d [AP]M) : Ran .* Task '(.*)' :")
    for line in out.splitlines():
        m = pattern.match(line)
        if m:
            at = datetime.datetime.strptime(m.group(1) + " " + m.group(2), "%m/%d/%Y %I:%M %p")
            runs.setdefault(m.group(3), []).append(at.replace(tzinfo=datetime.timezone.utc))
    return runs


def export(store, *args):
    return run(TOOL, "export", *args, "--now", FROM, store).stdout


def report_line(report, title):
    for line in report.splitlines():
        if line.startswith("Task '%s' " % title):
            return line
    fail("the report does not name %r:\n%s" % (title, report))


def systemd_runs(expression, count):
    out = run("systemd-analyze", "calendar", "--iterations=%d" % count,
              "--base-time=2027-01-03 23:59:59 UTC", expression).stdout
    runs = []
    for m in re.finditer(r"(?:Next elapse|Iter\. #\d+): \w+ (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) UTC", out):
        at = datetime.datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S")
        at = at.replace(tzinfo=datetime.timezone.utc)
        if at < END:
            runs.append(at)
    return runs


def case_systemd(work):
    store = schedule_store(work)
    simulated = simulated_runs(store)
    units = os.path.join(work, "units")
    report = export(store, "--systemd", units)
    timers = {}
    for path in glob.glob(os.path.join(units, "*.timer")):
        text = open(path).read()
        title = re.search(r"^Description=(.*)$", text, re.M).group(1)
        timers[title] = re.search(r"^OnCalendar=(.*)$", text, re.M).group(1)
        service = path[:-len(".timer")] + ".service"
        if not os.path.exists(service):
            fail("no service beside " + path)
        if "Persistent=false" not in text:
            fail("a timer that would catch up missed runs: " + path)
    if set(timers) != FAITHFUL:
        fail("exported %s, expected %s\n%s" % (sorted(timers), sorted(FAITHFUL), report))
    for title, expression in timers.items():
        expected = simulated.get(title, [])
        got = systemd_runs(expression, len(expected) + 2)
        if got != expected:
            fail("%s (%s): systemd runs %d times, the scheduler %d; first difference near %s" %
                 (title, expression, len(got), len(expected),
                  next((a, b) for a, b in zip(got + [None], expected + [None]) if a != b)))
    for title, why in [("Every 7 minutes", "does not divide the hour"),
                       ("Month end", "first days of the next month"),
                       ("Until February", "ends after")]:
        if why not in report[report.index("Task '%s'" % title):]:
            fail("%s: the report does not say %r:\n%s" % (title, why, report))
        if "left out" not in report_line(report, title):
            fail("%s is not left out:\n%s" % (title, report))
    run("systemd-analyze", "verify", *sorted(glob.glob(os.path.join(units, "*"))))

    # Where the clocks change, a daily task's 24-hour steps move against the clock: said, and
    # left out. A wake delay is the second the timer starts on.
    berlin = run(TOOL, "export", "--systemd", os.path.join(work, "berlin"), "--now", FROM, store,
                 env=dict(ENV, TZ="Europe/Berlin")).stdout
    if "left out" not in report_line(berlin, "Daily backup") or "daylight-saving" not in berlin:
        fail("the clock change is not reported:\n" + berlin)
    waking = os.path.join(work, "waking.txt")
    write_store(waking, ["Daily backup|Basic Archive|On Schedule|Mon Jan 04 09:00:00 2027|NotSet|"
                         "1|Day|No Exceptions"], wake="5")
    if "OnCalendar=*-*-* 09:00:05" not in export(waking, "--systemd", os.path.join(work, "w")):
        fail("the wake delay is not the timer's second")

    # With --approximate the 31st is written; it leaves out exactly the runs that the scheduler
    # makes in the first days of the month after a short one.
    approx = os.path.join(work, "approx")
    export(store, "--systemd", approx, "--approximate")
    text = open(glob.glob(os.path.join(approx, "vantrell-month-end-*.timer"))[0]).read()
    expression = re.search(r"^OnCalendar=(.*)$", text, re.M).group(1)
    got = systemd_runs(expression, 20)
    expected = simulated["Month end"]
    if [r for r in expected if r.day == 31] != got or \
            {r.day for r in expected if r not in got} - {1, 2, 3}:
        fail("Month end approximated: %s against %s" % (got, expected))


def case_cron(work):
    from croniter import croniter
    store = schedule_store(work)
    simulated = simulated_runs(store)
    crontab = os.path.join(work, "crontab")
    report = export(store, "--cron", crontab)
    lines = [l for l in open(crontab).read().splitlines() if l and not l.startswith("#")]
    exported = {}
    for line in lines:
        fields = line.split(" ", 5)
        title = re.search(r"run-task '[^']*' '(.*)'$", fields[5]).group(1)
        exported[title] = " ".join(fields[:5])
    if set(exported) != CRON_FAITHFUL:
        fail("cron exported %s, expected %s\n%s" % (sorted(exported), sorted(CRON_FAITHFUL), report))
    for title, expression in exported.items():
        expected = simulated.get(title, [])
        it = croniter(expression, START - datetime.timedelta(seconds=1))
        got = []
        while True:
            at = it.get_next(datetime.datetime)
            if at >= END:
                break
            got.append(at)
        if got != expected:
            fail("%s (%s): cron runs %d times, the scheduler %d" %
                 (title, expression, len(got), len(expected)))
    if "cron repeats it every year" not in report:
        fail("the single run's difference is not reported:\n" + report)


class Discovery(BaseHTTPRequestHandler):
    """Just enough of an API server's discovery for kubectl to map a CronJob."""
    DOCS = {
        "/api": {"kind": "APIVersions", "versions": ["v1"],
                 "serverAddressByClientCIDRs": [{"clientCIDR": "0.0.0.0/0",
                                                 "serverAddress": "127.0.0.1"}]},
        "/api/v1": {"kind": "APIResourceList", "groupVersion": "v1", "resources": []},
        "/apis": {"kind": "APIGroupList", "apiVersion": "v1", "groups": [
            {"name": "batch", "versions": [{"groupVersion": "batch/v1", "version": "v1"}],
             "preferredVersion": {"groupVersion": "batch/v1", "version": "v1"}}]},
        "/apis/batch/v1": {"kind": "APIResourceList", "apiVersion": "v1",
                           "groupVersion": "batch/v1", "resources": [
                               {"name": "cronjobs", "singularName": "cronjob", "namespaced": True,
                                "kind": "CronJob", "verbs": ["create", "get", "list"]}]},
    }

    def do_GET(self):
        doc = self.DOCS.get(self.path.split("?")[0])
        body = json.dumps(doc).encode() if doc else b"{}"
        self.send_response(200 if doc else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def case_kubernetes(work):
    import yaml
    store = schedule_store(work)
    manifests = os.path.join(work, "k8s")
    done = run(TOOL, "export", "--kubernetes", manifests, "--now", FROM, store, check=False)
    if done.returncode != 2 or "--image" not in done.stderr:
        fail("--kubernetes without an image: %d %s" % (done.returncode, done.stderr))
    export(store, "--kubernetes", manifests, "--image", "registry.example/vantrell:1")
    files = sorted(glob.glob(os.path.join(manifests, "*.yaml")))
    cron_faithful = set(CRON_FAITHFUL)
    docs = [yaml.safe_load(open(f)) for f in files]
    if {d["spec"]["jobTemplate"]["spec"]["template"]["spec"]["containers"][0]["args"][2]
            for d in docs} != cron_faithful:
        fail("manifests for %s" % [os.path.basename(f) for f in files])
    for d in docs:
        spec = d["spec"]
        if d["kind"] != "CronJob" or spec["concurrencyPolicy"] != "Forbid" or \
                spec.get("timeZone") != "UTC" or len(spec["schedule"].split()) != 5 or \
                not re.fullmatch(r"[a-z0-9]([-a-z0-9]*[a-z0-9])?", d["metadata"]["name"]) or \
                len(d["metadata"]["name"]) > 52:
            fail("manifest %s" % d)
    kubectl = shutil.which("kubectl")
    if not kubectl:
        print("kubectl is not installed: the manifests were checked as YAML only")
        return
    server = HTTPServer(("127.0.0.1", 0), Discovery)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    for f, d in zip(files, docs):
        done = run(kubectl, "--server=http://127.0.0.1:%d" % server.server_port,
                   "--kubeconfig=/dev/null", "create", "--dry-run=client", "--validate=false",
                   "-o", "json", "-f", f)
        created = json.loads(done.stdout)
        if created["spec"]["schedule"] != d["spec"]["schedule"] or \
                created["spec"]["timeZone"] != "UTC":
            fail("kubectl read %s otherwise: %s" % (f, created["spec"]))
    server.shutdown()


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def case_run_task(work):
    root = os.path.join(work, "server")
    programs = os.path.join(work, "data", "Programs")
    os.makedirs(os.path.join(root, "anon"))
    os.makedirs(os.path.join(root, "kim"))
    os.makedirs(programs)
    payload = os.urandom(100000)
    open(os.path.join(root, "anon", "report.bin"), "wb").write(payload)
    server = subprocess.Popen(["/usr/bin/python3", FTP_SERVER, os.path.join(root, "anon"),
                               os.path.join(root, "kim"), "kim", "secret"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = server.stdout.readline().strip()
        got = os.path.join(work, "got.bin")
        due = "Mon Jan 04 09:00:00 2027"
        store = os.path.join(programs, "Archive.txt")
        refused = free_port()
        write_store(store, [
            "Fetch report|FTP|On Schedule|%s|NotSet|1|Day|No Exceptions|"
            "127.0.0.1|report.bin|%s|%s|0|1|false||" % (due, got, port),
            "Unreachable|FTP|On Schedule|%s|NotSet|1|Day|No Exceptions|"
            "127.0.0.1|report.bin|%s|%d|0|1|false||" % (due, got + ".2", refused),
            "Remind me|Message|On Schedule|%s|NotSet|1|Day|No Exceptions|Hello" % due,
            "Copy missing|Basic Archive|On Schedule|%s|NotSet|1|Day|No Exceptions|0|%s|%s|0"
            % (due, os.path.join(work, "missing.txt"), os.path.join(work, "copy.txt")),
        ])
        env_display = dict(ENV)
        env_display.pop("DISPLAY", None)
        done = subprocess.run([TOOL, "run-task", store, "Fetch report"], capture_output=True,
                              text=True, env=env_display, timeout=120)
        if done.returncode != 0 or open(got, "rb").read() != payload:
            fail("run-task of an FTP get: %d %s %s" % (done.returncode, done.stdout, done.stderr))
        if "Ran FTP Task 'Fetch report' : Error Message: No Error" not in done.stdout:
            fail("run-task printed " + done.stdout)
        done = subprocess.run([TOOL, "run-task", store, "Unreachable"], capture_output=True,
                              text=True, env=env_display, timeout=120)
        if done.returncode != 1:
            fail("a failed FTP run exits %d: %s" % (done.returncode, done.stdout))

        # A failure's reason goes to runs.log, as in the program's own runs.
        done = subprocess.run([TOOL, "run-task", store, "Copy missing"], capture_output=True,
                              text=True, env=env_display, timeout=60)
        runs_log = os.path.join(programs, "runs.log")
        if done.returncode != 1 or not os.path.exists(runs_log) or \
                "Basic Archive Task 'Copy missing'" not in open(runs_log).read():
            fail("a failed copy headless: %d %s" % (done.returncode, done.stderr))
        done = subprocess.run([TOOL, "run-task", store, "Remind me"], capture_output=True,
                              text=True, env=env_display, timeout=60)
        if done.returncode != 1 or "needs the desktop" not in done.stderr:
            fail("a reminder run headless: %d %s" % (done.returncode, done.stderr))
        done = subprocess.run([TOOL, "run-task", store, "No such task"], capture_output=True,
                              text=True, env=env_display, timeout=60)
        if done.returncode != 1 or "no task is titled" not in done.stderr:
            fail("an unknown title: %d %s" % (done.returncode, done.stderr))
        log = json.loads(run(TOOL, "dump", store).stdout)["activityLog"]
        ran = [l for l in log if " : Ran FTP Task " in l]
        if len(ran) != 2 or "Fetch report' : Error Message: No Error" not in ran[0] or \
                "Unreachable" not in ran[1] or any("Remind me" in l for l in log):
            fail("the store's log holds %s" % log)

        # A running program holds the store's lock: the runner refuses and leaves it alone.
        import fcntl
        lock = open(store + ".lock", "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        before = open(store, "rb").read()
        done = subprocess.run([TOOL, "run-task", store, "Fetch report"], capture_output=True,
                              text=True, env=env_display, timeout=60)
        if done.returncode != 1 or "close Vantrell first" not in done.stderr or \
                open(store, "rb").read() != before:
            fail("run-task under a running program's lock: %d %s" % (done.returncode, done.stderr))
        lock.close()

        # run-due: one pass at the present minute runs the task due now, and only that one.
        now = datetime.datetime.now()
        if now.second >= 55:
            time.sleep(61 - now.second)
        minute = time.strftime("%a %b %d %H:%M:00 %Y")
        later = "Mon Jan 04 09:00:00 2100"
        os.remove(got)
        write_store(store, [
            "Due now|FTP|On Schedule|%s|NotSet|1|Day|No Exceptions|"
            "127.0.0.1|report.bin|%s|%s|0|1|false||" % (minute, got, port),
            "Not yet|FTP|On Schedule|%s|NotSet|1|Day|No Exceptions|"
            "127.0.0.1|report.bin|%s|%s|0|1|false||" % (later, got + ".later", port),
        ])
        done = subprocess.run([TOOL, "run-due", store], capture_output=True, text=True,
                              env=env_display, timeout=120)
        if done.returncode != 0 or not os.path.exists(got) or os.path.exists(got + ".later"):
            fail("run-due: %d %s %s" % (done.returncode, done.stdout, done.stderr))
        dumped = json.loads(run(TOOL, "dump", store).stdout)
        due_row = [t for t in dumped["tasks"] if t["TaskTitle"] == "Due now"][0]
        if due_row["PreviousRun"] != minute:
            fail("run-due did not move the task on: %s" % due_row)
    finally:
        server.kill()
        server.wait()


def case_run_task_helper(work):
    """A helper kind headless: the runner waits for the helper's report, so a download that
    fails (HTTP 404) exits 1 with its failure line in the store's log, and one that works 0."""
    site = os.path.join(work, "site")
    programs = os.path.join(work, "data", "Programs")
    os.makedirs(site)
    os.makedirs(programs)
    os.makedirs(os.path.join(work, "data", "jre", "bin"))
    os.symlink(HELPER, os.path.join(work, "data", "jre", "bin", "jrew"))
    open(os.path.join(site, "page.html"), "w").write("<p>news</p>")
    port = free_port()
    server = subprocess.Popen(["/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1",
                               "--directory", site, str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.1)
        store = os.path.join(programs, "Archive.txt")
        due = "Mon Jan 04 09:00:00 2027"
        got = os.path.join(work, "page.html")
        write_store(store, [
            "Fetch page|WWW|On Schedule|%s|NotSet|1|Day|No Exceptions|"
            "http://127.0.0.1:%d/page.html|%s|0" % (due, port, got),
            "Fetch missing|WWW|On Schedule|%s|NotSet|1|Day|No Exceptions|"
            "http://127.0.0.1:%d/missing.html|%s|0" % (due, port, got + ".2"),
        ])
        env = {k: v for k, v in ENV.items() if k != "DISPLAY"}
        done = subprocess.run([TOOL, "run-task", store, "Fetch page"], capture_output=True,
                              text=True, env=env, timeout=120)
        if done.returncode != 0 or open(got).read() != "<p>news</p>":
            fail("run-task of a download: %d %s %s" % (done.returncode, done.stdout, done.stderr))
        done = subprocess.run([TOOL, "run-task", store, "Fetch missing"], capture_output=True,
                              text=True, env=env, timeout=120)
        if done.returncode != 1 or "WWW Task 'Fetch missing' failed: " not in done.stdout:
            fail("run-task of a missing page: %d %s %s" % (done.returncode, done.stdout, done.stderr))
        log = json.loads(run(TOOL, "dump", store).stdout)["activityLog"]
        failed = [l for l in log if " failed: " in l]
        if len(failed) != 1 or "'Fetch missing' failed: " not in failed[0] or "404" not in failed[0]:
            fail("the store's log holds %s" % log)
    finally:
        server.kill()
        server.wait()


CASES = {"systemd": case_systemd, "cron": case_cron, "kubernetes": case_kubernetes,
         "run-task": case_run_task, "run-task-helper": case_run_task_helper}

if __name__ == "__main__":
    os.environ["TZ"] = "UTC"  # this script's own clock too, for run-due's minute
    time.tzset()
    with tempfile.TemporaryDirectory() as work:
        CASES[CASE](work)
    print("ok")
