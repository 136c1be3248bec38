#!/usr/bin/python3
"""vantrell-tool's commands for the running program, against the real program on the offscreen
platform in a data directory of the test's own (laid out as the launcher lays it out, so the
tool finds the program without --store).

    shell_test.py PROGRAM TOOL HELPER

Not running, status as text and JSON, runs that go well and that fail (a file copy, and web
downloads through the helper against a loopback HTTP server), suspend and resume saved at the
program's next save, Stop all and Resume all, and a run and a suspend asked for while a slow FTP
get runs (they wait for it, and say why).
"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HAND_STORE = os.path.join(HERE, "..", "e2e", "hand_store.py")
FTP_SERVER = os.path.join(HERE, "..", "tasks", "ftp_server.py")
PROGRAM, TOOL, HELPER = (os.path.abspath(a) for a in sys.argv[1:4])
NOT_RUNNING = 3
FUTURE = "Mon Jan 04 09:00:00 2038"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Setup:
    def __init__(self, work):
        self.work = work
        data = os.path.join(work, "data")
        self.base = os.path.join(data, "vantrell")
        self.programs = os.path.join(self.base, "Programs")
        self.store = os.path.join(self.programs, "Archive.txt")
        runtime = os.path.join(work, "runtime")
        os.makedirs(self.programs)
        os.makedirs(runtime, mode=0o700)
        os.makedirs(os.path.join(self.base, "jre", "bin"))
        os.symlink(HELPER, os.path.join(self.base, "jre", "bin", "jrew"))
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        self.env.update(HOME=work, XDG_DATA_HOME=data, XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_RUNTIME_DIR=runtime,
                        VANTRELL_KEY_FILE=os.path.join(work, "store.key"),
                        QT_QPA_PLATFORM="offscreen", TZ="UTC", LC_ALL="C")
        self.app = None

    def tool(self, *args, timeout=180):
        return subprocess.run([TOOL, *args], capture_output=True, text=True, env=self.env,
                              timeout=timeout)

    def start(self):
        self.log = open(os.path.join(self.work, "app.log"), "ab")
        self.app = subprocess.Popen([PROGRAM], cwd=self.programs, env=self.env,
                                    stdout=self.log, stderr=self.log)
        for _ in range(600):
            if self.app.poll() is not None:
                fail("the program ended at start with %d" % self.app.returncode)
            if self.tool("status").returncode != NOT_RUNNING:
                return
            time.sleep(0.1)
        fail("the program never answered status")

    def stop(self):
        """SIGTERM, as a logout: the program saves and ends."""
        self.app.send_signal(signal.SIGTERM)
        if self.app.wait(timeout=120) != 0:
            fail("the program ended with %d" % self.app.returncode)
        self.app = None

    def dump(self):
        done = self.tool("dump", self.store)
        if done.returncode != 0:
            fail("dump: " + done.stderr)
        return json.loads(done.stdout)


def expect(done, code, out=(), err=(), what=""):
    if done.returncode != code or any(t not in done.stdout for t in out) or \
            any(t not in done.stderr for t in err):
        fail("%s: exit %d (wanted %d)\nstdout: %s\nstderr: %s" %
             (what, done.returncode, code, done.stdout, done.stderr))


def main():
    with tempfile.TemporaryDirectory() as work:
        s = Setup(work)
        site = os.path.join(work, "site")
        os.makedirs(site)
        with open(os.path.join(site, "page.html"), "w") as f:
            f.write("<p>news</p>")
        with open(os.path.join(work, "report.txt"), "w") as f:
            f.write("report")
        port = free_port()
        server = subprocess.Popen(["/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1",
                                   "--directory", site, str(port)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # 512 KiB at 64 KiB a second: a get of about 8 s.
        ftp_root = os.path.join(work, "ftp")
        os.makedirs(os.path.join(ftp_root, "anon"))
        os.makedirs(os.path.join(ftp_root, "user"))
        with open(os.path.join(ftp_root, "anon", "big.bin"), "wb") as f:
            f.write(os.urandom(524288))
        ftp_port_file = os.path.join(work, "ftp.port")
        with open(ftp_port_file, "w") as out:
            ftp = subprocess.Popen(["/usr/bin/python3", FTP_SERVER, os.path.join(ftp_root, "anon"),
                                    os.path.join(ftp_root, "user"), "kim", "pw", "--rate",
                                    "65536"], stdout=out, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                if os.path.getsize(ftp_port_file) > 0:
                    break
                time.sleep(0.1)
            ftp_port = int(open(ftp_port_file).readline())
            run_cases(s, work, port, ftp_port)
        finally:
            ftp.kill()
            ftp.wait()
            if s.app:
                s.app.kill()
                s.app.wait()
            server.kill()
            server.wait()
    print("ok")


def run_cases(s, work, port, ftp_port):
    copied = os.path.join(work, "copy.txt")
    page = os.path.join(work, "page.html")
    subprocess.run(["/usr/bin/python3", HAND_STORE, s.store, "0",
                    "--task", "Copy report|Basic Archive|On Schedule|%s|NotSet|1|Day|"
                              "No Exceptions|0|%s|%s|0" % (FUTURE, os.path.join(work, "report.txt"),
                                                           copied),
                    "--task", "Copy missing|Basic Archive|On Schedule|%s|NotSet|1|Day|"
                              "No Exceptions|0|%s|%s|0" % (FUTURE, os.path.join(work, "none.txt"),
                                                           copied + ".2"),
                    "--task", "Fetch page|WWW|On Schedule|%s|NotSet|1|Day|No Exceptions|"
                              "http://127.0.0.1:%d/page.html|%s|0" % (FUTURE, port, page),
                    "--task", "Fetch missing|WWW|On Schedule|%s|NotSet|1|Day|No Exceptions|"
                              "http://127.0.0.1:%d/missing.html|%s|0" % (FUTURE, port, page + ".2"),
                    "--task", "Slow get|FTP|On Schedule|%s|NotSet|1|Day|No Exceptions|127.0.0.1|"
                              "big.bin|%s|%d|0|1|false||" % (FUTURE, os.path.join(work, "big.bin"),
                                                             ftp_port),
                    "--task", "Twin|Basic Archive|On Schedule|%s|NotSet|1|Day|No Exceptions|"
                              "0|a|b|0" % FUTURE,
                    "--task", "Twin|Basic Archive|On Schedule|%s|NotSet|1|Day|No Exceptions|"
                              "0|c|d|0" % FUTURE],
                   check=True)

    # Nobody listens yet: a status of its own, for every command.
    for args in (["status"], ["run", "Copy report"], ["suspend", "Copy report"], ["stop-all"]):
        expect(s.tool(*args), NOT_RUNNING, err=["Vantrell is not running"], what=" ".join(args))

    s.start()
    done = s.tool("status")
    expect(done, 0, out=["TITLE", "NEXT RUN", "STATE", "LAST RESULT", "Copy report",
                         "Fetch missing", "On Schedule", "never run"], what="status")

    # Runs that go well and that fail, a file task and the helper's downloads.
    expect(s.tool("run", "Copy report"), 0,
           out=["Ran Basic Archive Task 'Copy report' : Error Message: No Error Detected"],
           what="run of a copy")
    if open(copied).read() != "report":
        fail("the copy was not made")
    expect(s.tool("run", "Copy missing"), 1,
           out=["Ran Basic Archive Task 'Copy missing' : Error Message: "
                "File Manipulation did not work"], what="run of a failing copy")
    expect(s.tool("run", "Fetch page"), 0,
           out=["Ran WWW Task 'Fetch page' : Error Message: None", "WWW Task 'Fetch page': "],
           what="run of a download")
    if open(page).read() != "<p>news</p>":
        fail("the page was not downloaded")
    expect(s.tool("run", "Fetch missing"), 1,
           out=["WWW Task 'Fetch missing' failed: "], what="run of a missing page")
    expect(s.tool("run", "Nothing"), 1, err=["no task is titled 'Nothing'"], what="no such task")
    expect(s.tool("run", "Twin"), 1, err=["2 tasks are titled 'Twin'"], what="twins")
    expect(s.tool("run"), 2, err=["usage:"], what="run without a title")

    # The last results, as JSON.
    done = s.tool("status", "--json")
    expect(done, 0, what="status --json")
    status = json.loads(done.stdout)
    tasks = {t["title"]: t for t in status["tasks"] if t["title"] != "Twin"}
    want = {"Copy report": (True, "ok"), "Copy missing": (False, "File Manipulation did not work"),
            "Fetch page": (True, "ok")}
    for title, (ok, text) in want.items():
        if tasks[title]["lastRunOk"] is not ok or tasks[title]["lastResult"] != text:
            fail("last result of %s: %s" % (title, tasks[title]))
    if tasks["Fetch missing"]["lastRunOk"] is not False or \
            not tasks["Fetch missing"]["lastResult"].startswith("failed: "):
        fail("last result of the missing page: %s" % tasks["Fetch missing"])
    if status["schedulingStopped"] is not False or tasks["Copy report"]["state"] != "On Schedule" \
            or tasks["Copy report"]["nextRun"] != FUTURE:
        fail("status: %s" % status)

    # While a run is under way, a run and a change wait for it, and say why.
    slow = subprocess.Popen([TOOL, "run", "Slow get"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=s.env)
    for _ in range(300):
        if json.loads(s.tool("status", "--json").stdout)["running"]:
            break
        time.sleep(0.1)
    else:
        fail("the slow get was never shown running")
    waiting = "Vantrell is running FTP Task 'Slow get'; this waits until that run has finished"
    later = [subprocess.Popen([TOOL, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, env=s.env)
             for args in (["run", "Copy missing"], ["suspend", "Copy missing"])]
    out, err = slow.communicate(timeout=120)
    if slow.returncode != 0 or "Ran FTP Task 'Slow get' : Error Message: No Error" not in out:
        fail("the slow get: %d %s %s" % (slow.returncode, out, err))
    for process, code, what in zip(later, (1, 0), ("a run", "a suspend")):
        out, err = process.communicate(timeout=120)
        if process.returncode != code or waiting not in err:
            fail("%s during a run: %d %s %s" % (what, process.returncode, out, err))
    expect(s.tool("resume", "Copy missing"), 0, what="resume")

    # Suspend and resume, Stop all and Resume all: the window's commands.
    expect(s.tool("suspend", "Copy report"), 0, out=["'Copy report' is Suspended"], what="suspend")
    expect(s.tool("suspend", "Fetch page"), 0, what="suspend")
    expect(s.tool("resume", "Fetch page"), 0, out=["'Fetch page' is On Schedule"], what="resume")
    expect(s.tool("stop-all"), 0, what="stop-all")
    status = json.loads(s.tool("status", "--json").stdout)
    if status["schedulingStopped"] is not True:
        fail("stop-all did not stop scheduling: %s" % status)
    states = {t["title"]: t["state"] for t in status["tasks"]}
    if states["Copy report"] != "Suspended" or states["Fetch page"] != "On Schedule":
        fail("states after suspend and resume: %s" % states)
    s.stop()

    # Saved with the program's save at its end; each run logged as a run.
    dump = s.dump()
    rows = {t["TaskTitle"]: t for t in dump["tasks"]}
    if rows["Copy report"]["TaskStatus"] != "Suspended" or \
            rows["Fetch page"]["TaskStatus"] != "On Schedule" or dump["suspendAll"] != "Yes":
        fail("the store after the program's save: %s" % dump)
    ran = [l for l in dump["activityLog"] if " : Ran " in l]
    if len(ran) != 6 or "'Slow get'" not in ran[4] or "'Copy missing'" not in ran[5]:
        fail("the log holds %d run lines: %s" % (len(ran), dump["activityLog"]))
    if rows["Copy report"]["NextRun"] != FUTURE:
        fail("a run from the shell moved the schedule: %s" % rows["Copy report"])

    # Resume all on a fresh start; gone again afterwards.
    s.start()
    expect(s.tool("resume-all"), 0, what="resume-all")
    status = json.loads(s.tool("status", "--json").stdout)
    if status["schedulingStopped"] is not False:
        fail("resume-all: %s" % status)
    s.stop()
    expect(s.tool("status"), NOT_RUNNING, err=["Vantrell is not running"], what="after the end")


if __name__ == "__main__":
    main()
