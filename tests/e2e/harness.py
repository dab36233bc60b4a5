"""Shared machinery of the end-to-end tests: orvane.exe runs for real under wine on a private Xvfb
display, in a wine prefix that this test run creates, against HTTP servers on 127.0.0.1 that the tests
start themselves.

Environment (set by scripts/test.sh):
  ORVANE_EXE           the program
  ORVANE_EXE_TESTPAGE  the same program reading its version page from http://127.0.0.1:PORT/version.txt
  ORVANE_PAGE_PORT     that PORT (default 18080)
  ORVANE_BUILD_WIN     the Windows build folder: the prefix, tools and screenshots go below it
  ORVANE_SRC           the repository

The prefix is made once per test run (on first use) and shared by all tests; each program start
resets the program's registry values and folder first. Everything started here is stopped again:
servers and programs by the tests' clean-ups, Xvfb, the driver and the wine server at exit.
"""

import atexit
import calendar
import email.utils
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import threading
import time
import types
import unittest

SCREEN = (1280, 1024)
MAIN_TITLE = "Orvane自动校时v2.8"
UPDATE_TITLE = "软件更新提示！"
PROGRAM_DIR_WIN = "C:\\Orvane"
PROGRAM_PATH_WIN = PROGRAM_DIR_WIN + "\\orvane.exe"
TOOLS_DIR_WIN = "C:\\e2e"
PAGE_PORT = int(os.environ.get("ORVANE_PAGE_PORT", "18080"))
KMVT_KEY = "HKEY_LOCAL_MACHINE\\SYSTEM\\kmvt"
RUN_KEY = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
RUN_VALUE = "Network 自动校时"


def _unit_ids(header, names):
    """Control ids of the units of a window's description: the window layer gives each unit the id 1000
    plus its index, the order of the unit enum in the layout header. `names` maps the attribute names
    of the tests to the enum's unit names."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", header),
              encoding="utf-8") as f:
        text = f.read()
    body = re.search(r"enum Index : int \{(.*?)kUnitCount", text, re.S).group(1)
    order = [re.sub(r"//.*", "", line).strip().rstrip(",") for line in body.splitlines()]
    order = [name for name in order if name]
    return {attr: 1000 + order.index(unit) for attr, unit in names.items()}


Main = types.SimpleNamespace(**_unit_ids("main_layout.h", {
    "TITLE": "透明标签_标题", "DELAY": "编辑框_秒", "CLOCK": "画板1", "CALIBRATE": "图形按钮_开始校准",
    "GET_TIME": "图形按钮_获取时间", "SYSTEM_TIME": "编辑框_系统时间", "SERVER_TIME": "编辑框_服务器时间",
    "MINIMIZE": "图形按钮_最小化", "CLOSE": "图形按钮_关闭", "SERVERS": "组合框1",
    "TRY_NEXT": "选择框_自动尝试下一服务器", "AUTO_CALIBRATE": "选择框_自动校准",
    "AUTO_EXIT": "选择框_自动退出", "START_AT_LOGON": "选择框_开机后自动启动", "SETTINGS": "设置按钮",
}))
Update = types.SimpleNamespace(**_unit_ids("update_layout.h", {
    "DIRECT_DOWNLOAD": "按钮_直接下载", "ADDRESSES": "组合框_下载地址", "GO_TO_SITE": "按钮2",
    "NOTICE": "编辑框_更新介绍", "NEWEST": "透签_最新版本", "CURRENT": "透签_当前版本",
}))


FAILURE_TEXT = "时间服务器连接失败......"
TZ = "Asia/Shanghai"


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    """Polls until predicate() gives a true value, which is returned; fails the test on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def parse_date_text(text):
    """The seconds since the epoch of a date-time text of the program (taken as GMT+8), or None."""
    m = re.fullmatch(r"(\d+)年(\d+)月(\d+)日(?:(\d+)时(?:(\d+)分(?:(\d+)秒)?)?)?", text)
    if not m:
        return None
    y, mo, d, h, mi, s = (int(g) if g else 0 for g in m.groups())
    return calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0)) - 8 * 3600


# ---------------------------------------------------------------------------------------------------
# HTTP servers on 127.0.0.1


class Request:
    def __init__(self, method, path, version, headers, body, arrived):
        self.method, self.path, self.version = method, path, version
        self.headers = headers      # list of (name, value) in the order sent
        self.body = body            # bytes that followed the headers
        self.arrived = arrived      # time.time() when the headers were complete

    def header(self, name):
        for n, v in self.headers:
            if n.lower() == name.lower():
                return v
        return None

    def __repr__(self):
        return f"{self.method} {self.path} {self.version} {self.headers} body={self.body!r}"


class Server:
    """A small HTTP server on 127.0.0.1 in a thread of its own, with raw sockets so that every byte
    of the answer is ours. `answer(request)` gives the bytes to send (None: never answer). Every
    request is recorded in `requests`."""

    def __init__(self, answer, port=0):
        self.answer = answer
        self.requests = []
        self.responded = []         # time.time() when each answer was sent
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._held = []
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(16)
        self.sock.settimeout(0.2)
        self.port = self.sock.getsockname()[1]
        self.url = f"http://127.0.0.1:{self.port}"
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stop.is_set():
            try:
                conn, _ = self.sock.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            threading.Thread(target=self._handle, args=(conn,), daemon=True).start()

    def _handle(self, conn):
        conn.settimeout(0.3)
        data = b""
        try:
            while b"\r\n\r\n" not in data and not self._stop.is_set():
                try:
                    chunk = conn.recv(65536)
                except socket.timeout:
                    continue
                if not chunk:
                    conn.close()
                    return
                data += chunk
            arrived = time.time()
            head, _, body = data.partition(b"\r\n\r\n")
            lines = head.decode("latin-1").split("\r\n")
            method, path, version = (lines[0].split(" ") + ["", "", ""])[:3]
            headers = [tuple(part.strip() for part in line.split(":", 1)) for line in lines[1:] if ":" in line]
            request = Request(method, path, version, headers, body, arrived)
            reply = self.answer(request)
            with self._lock:
                self.requests.append(request)
            if reply is None:
                # Accepts and never answers: keep the connection open until the server stops.
                with self._lock:
                    self._held.append(conn)
                return
            conn.sendall(reply)
            with self._lock:
                self.responded.append(time.time())
            # Whatever else arrives on the connection counts as body (there must be none).
            try:
                extra = conn.recv(65536)
                if extra:
                    request.body += extra
            except (socket.timeout, OSError):
                pass
        except OSError:
            pass
        conn.close()

    def stop(self):
        self._stop.set()
        self.sock.close()
        self._thread.join(5)
        with self._lock:
            for conn in self._held:
                conn.close()


def http_reply(status="200 OK", headers=(), body=b""):
    lines = [f"HTTP/1.1 {status}"] + [f"{n}: {v}" for n, v in headers]
    lines += [f"Content-Length: {len(body)}", "Connection: close"]
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body


def http_date(t):
    return email.utils.formatdate(int(t), usegmt=True)


def fixed_date_answer(status, date):
    """Answers every request with the status and the given Date header (None: no Date header)."""
    def answer(request):
        headers = [("Date", date)] if date is not None else []
        if status.startswith("302"):
            headers.append(("Location", answer.location))
        return http_reply(status, headers)
    answer.location = "http://127.0.0.1:9/"
    return answer


def exact_second_answer(offset_hours=0):
    """Answers with the current second (shifted by offset_hours) at the start of that second: a
    request in the first 0.3 s of a second gets that second at once, any later one waits for the
    next whole second and gets that one. The program then measures well under a second, sets exactly
    that time, and wine's clock, which only accepts times within half a second of now, takes it."""
    def answer(request):
        now = time.time()
        if now - int(now) >= 0.3:
            time.sleep(int(now) + 1 - now)
        second = int(time.time())
        answer.sent.append(second)
        return http_reply("200 OK", [("Date", http_date(second + offset_hours * 3600))])
    answer.sent = []
    return answer


def shifted_second_answer(shift, second, lead=0.3):
    """For a program whose clock runs `shift` seconds off (Environment.clock_shift_env): answers with
    `second` (seconds since the epoch), held until that clock stands `lead` seconds before it. The
    program then measures no whole second and sets a time `lead` seconds ahead of its own clock. The
    time each answer left, by the shifted clock, is recorded in `sent`."""
    def answer(request):
        hold = second - lead - (time.time() + shift)
        if hold > 0:
            time.sleep(hold)
        answer.sent.append(time.time() + shift)
        return http_reply("200 OK", [("Date", http_date(second))])
    answer.sent = []
    return answer


def closed_port():
    """A port on 127.0.0.1 on which nothing listens."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


# ---------------------------------------------------------------------------------------------------
# Xvfb, the wine prefix, the driver


def _free_display():
    for n in range(90, 190):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free X display number")


def _windows_path_to_unix(prefix, path):
    assert path[1:3] == ":\\"
    return os.path.join(prefix, "drive_c", *path[3:].split("\\"))


def _reg_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


class RegValue:
    def __init__(self, kind, data):
        self.kind, self.data = kind, data   # kind: "sz", "dword" or "hex(N)"; data: str, int or bytes

    def __repr__(self):
        return f"RegValue({self.kind!r}, {self.data!r})"


def parse_reg_export(text):
    """{key path (upper case): {value name: RegValue}} of a .reg file as `wine reg export` writes it."""
    keys, current = {}, None
    lines = text.replace("\r\n", "\n").split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        while line.endswith("\\") and i < len(lines):   # continued hex lists
            line = line[:-1] + lines[i].strip()
            i += 1
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1].upper(), {})
            continue
        if current is None or not line.startswith(('"', "@")):
            continue
        if line.startswith("@"):
            name, rest = "", line[2:]
        else:
            j, name = 1, ""
            while line[j] != '"':
                if line[j] == "\\":
                    j += 1
                name += line[j]
                j += 1
            rest = line[j + 2:]
        if rest.startswith('"'):
            value, j = "", 1
            while rest[j] != '"':
                if rest[j] == "\\":
                    j += 1
                value += rest[j]
                j += 1
            current[name] = RegValue("sz", value)
        elif rest.startswith("dword:"):
            current[name] = RegValue("dword", int(rest[6:], 16))
        else:
            kind, _, hexes = rest.partition(":")
            data = bytes(int(h, 16) for h in hexes.split(",") if h)
            current[name] = RegValue(kind, data)
    return keys


class Environment:
    """Xvfb, a wine prefix and the driver. With a DPI the prefix is one of its own, whose screen has
    that many pixels per inch (wine's LogPixels)."""

    def __init__(self, dpi=None):
        self.dpi = dpi
        self.procs = []
        self.build = os.path.realpath(os.environ["ORVANE_BUILD_WIN"])
        self.src = os.path.realpath(os.environ.get("ORVANE_SRC", os.path.join(os.path.dirname(__file__), "../..")))
        self.exe = os.path.realpath(os.environ["ORVANE_EXE"])
        self.exe_testpage = os.environ.get("ORVANE_EXE_TESTPAGE")
        self.prefix = os.path.join(self.build, "e2e-wine" if dpi is None else f"e2e-wine-dpi{dpi}")
        self.shots = os.path.join(self.build, "e2e-screenshots")
        self.work = os.path.join(self.build, "e2e-work")
        os.makedirs(self.shots, exist_ok=True)
        os.makedirs(self.work, exist_ok=True)
        self.driver_proc = None
        self.xvfb = None
        self.program_dir_win = PROGRAM_DIR_WIN   # the folder of the next start (ProgramTestCase.start)
        self._driver_lock = threading.Lock()
        self.env = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    # -- set-up -------------------------------------------------------------------------------------

    def _start(self):
        self.tools = tools = self._tools()
        for _ in range(3):   # another program may take the display number first
            self.display = _free_display()
            self.xvfb = subprocess.Popen(
                ["Xvfb", f":{self.display}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{self.display}") or self.xvfb.poll() is not None,
                       10, what="Xvfb")
            if self.xvfb.poll() is None:
                break
        else:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": self.prefix, "WINEARCH": "win32", "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=", "DISPLAY": f":{self.display}", "TZ": TZ,
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
        })
        for key in ("WAYLAND_DISPLAY", "XAUTHORITY"):
            self.env.pop(key, None)
        self._make_prefix()
        tools_unix = _windows_path_to_unix(self.prefix, TOOLS_DIR_WIN)
        os.makedirs(tools_unix, exist_ok=True)
        for name, path in tools.items():
            shutil.copy(path, os.path.join(tools_unix, name))
        self.driver_proc = subprocess.Popen(
            ["wine", TOOLS_DIR_WIN + "\\driver.exe"], env=self.env, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.driver("screen", timeout=60)

    def _tools(self):
        """driver.exe with menu_hook.dll, bare.exe and browser.exe: from the Windows build
        (tests/e2e/CMakeLists.txt), or compiled here when the build has none or an older one."""
        built = os.path.join(self.build, "e2e")
        tools = {}
        for name, source, flags in (
                ("driver.exe", "driver/driver_win32.cpp", ["-luser32", "-lgdi32", "-lshell32"]),
                ("menu_hook.dll", "driver/menu_hook_win32.cpp", ["-shared", "-Wl,--kill-at", "-luser32", "-lgdi32"]),
                ("bare.exe", "bare/bare_win32.cpp", ["-municode", "-mwindows"]),
                ("browser.exe", "browser/browser_win32.cpp", ["-municode", "-mwindows"])):
            path = os.path.join(built, name)
            src = os.path.join(self.src, "tests", "e2e", source)
            if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(src):
                path = os.path.join(self.work, name)
                if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(src):
                    subprocess.run(["i686-w64-mingw32-g++-posix", "-std=c++20", "-O2", "-static", "-o", path, src]
                                   + flags, check=True)
            tools[name] = path
        return tools

    def clock_shift_env(self, shift):
        """The environment that shifts the wall clock of one program by `shift` seconds: the library
        of tests/e2e/clock_shift, built here for the 32-bit wine process, preloaded into that process
        only (the wine server and the driver keep the machine's clock, which wine never changes)."""
        src = os.path.join(self.src, "tests", "e2e", "clock_shift", "clock_shift.c")
        path = os.path.join(self.work, "clock_shift.so")
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(src):
            subprocess.run(["gcc", "-m32", "-shared", "-fPIC", "-O2", "-o", path, src, "-ldl"], check=True)
        return {"LD_PRELOAD": path, "ORVANE_CLOCK_SHIFT_NS": str(round(shift * 1e9))}

    def wine(self, *args, check=True, timeout=120):
        return subprocess.run(["wine", *args], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, check=check)

    def _make_prefix(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300, check=True)
        lines = ["[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]"]
        # As in scripts/wineprefix.sh: 宋体 in a Song face with SimSun's metrics (at 12 pixels a
        # 12-pixel line, ASCII 6 and Chinese 12 pixels wide), the system's faces in a Song face that
        # maps its characters for the Western character set too.
        for face in ("宋体", "SimSun"):
            lines.append(f'"{face}"="AR PL SungtiL GB"')
        for face in ("MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Microsoft Sans Serif"):
            lines.append(f'"{face}"="AR PL UMing CN"')
        # Every program of the prefix runs in one virtual desktop whose taskbar has a notification area.
        lines += ["", "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]", '"Desktop"="e2e"', "",
                  "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]", f'"e2e"="{SCREEN[0]}x{SCREEN[1]}"']
        if self.dpi is not None:
            lines += ["", "[HKEY_CURRENT_USER\\Control Panel\\Desktop]", f'"LogPixels"=dword:{self.dpi:08x}']
        self.reg_import(lines)

    def reg_import(self, lines):
        path = os.path.join(self.work, "import.reg")
        text = "Windows Registry Editor Version 5.00\r\n\r\n" + "\r\n".join(lines) + "\r\n"
        with open(path, "wb") as f:
            f.write(text.encode("utf-16"))
        self.wine("reg", "import", "Z:" + path.replace("/", "\\"))

    def reg_export(self, key):
        """The values of one key ({} when it does not exist), or None when the key is missing."""
        path = os.path.join(self.work, "export.reg")
        if os.path.exists(path):
            os.remove(path)
        result = self.wine("reg", "export", key, "Z:" + path.replace("/", "\\"), "/y", check=False)
        if result.returncode != 0 or not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            raw = f.read()
        text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8")
        return parse_reg_export(text).get(key.upper(), {})

    # -- the driver ---------------------------------------------------------------------------------

    def driver(self, *words, timeout=30):
        """Runs one driver command and gives its JSON answer."""
        line = "\t".join(str(w) for w in words) + "\n"
        with self._driver_lock:
            proc = self.driver_proc
            proc.stdin.write(line.encode("utf-8"))
            proc.stdin.flush()
            result = {}

            def read():
                result["line"] = proc.stdout.readline()
            reader = threading.Thread(target=read, daemon=True)
            reader.start()
            reader.join(timeout)
            if reader.is_alive() or not result.get("line"):
                raise AssertionError(f"the driver did not answer {words!r} within {timeout} s")
        answer = json.loads(result["line"].decode("utf-8"))
        if "error" in answer:
            raise AssertionError(f"driver: {answer['error']} (for {words!r})")
        return answer

    # -- screenshots and real input ---------------------------------------------------------------

    def screenshot(self, name):
        path = os.path.join(self.shots, name + ".png")
        subprocess.run(["import", "-display", f":{self.display}", "-window", "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)
        return path

    def xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=True)

    # -- the program ---------------------------------------------------------------------------------

    def program_dir(self):
        return _windows_path_to_unix(self.prefix, self.program_dir_win)

    def reset(self, fwq_ini=None, kmvt=None, run_entry=None):
        """Empties the program folder and the program's registry values, then stores what is given:
        fwq.ini bytes, kmvt {name: str (REG_SZ) | int (REG_DWORD)}, the log-on entry text."""
        folder = self.program_dir()
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        if fwq_ini is not None:
            with open(os.path.join(folder, "fwq.ini"), "wb") as f:
                f.write(fwq_ini)
        lines = [f"[-{KMVT_KEY}]", "", f"[{RUN_KEY}]", f'"{RUN_VALUE}"=-']
        if run_entry is not None:
            lines.append(f'"{RUN_VALUE}"="{_reg_escape(run_entry)}"')
        if kmvt:
            lines += ["", f"[{KMVT_KEY}]"]
            for name, value in kmvt.items():
                if isinstance(value, int):
                    lines.append(f'"{name}"=dword:{value:08x}')
                else:
                    lines.append(f'"{name}"="{_reg_escape(value)}"')
        self.reg_import(lines)

    def fwq_ini(self):
        path = os.path.join(self.program_dir(), "fwq.ini")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def start(self, exe=None, extra_env=None):
        """Copies the program into the prefix, starts it (with extra_env over the environment) and waits
        for its main window."""
        shutil.copy(exe or self.exe, os.path.join(self.program_dir(), "orvane.exe"))
        started = time.monotonic()
        proc = subprocess.Popen(["wine", self.program_dir_win + "\\orvane.exe"],
                                env={**self.env, **(extra_env or {})}, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(proc)
        program = Program(self, proc, started)
        try:
            found = self.driver("wait", MAIN_TITLE, 30000, timeout=40)
            if not found["found"]:
                raise AssertionError("the main window did not appear within 30 s")
            program.hwnd = found["hwnd"]
            program.shown = time.monotonic()
        except BaseException:
            program.stop()
            raise
        return program

    def stop_process(self, proc):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait(10)

    # -- clean-up ----------------------------------------------------------------------------------

    def close(self):
        for proc in self.procs:
            self.stop_process(proc)
        if self.driver_proc and self.driver_proc.poll() is None:
            try:
                self.driver_proc.stdin.write(b"quit\n")
                self.driver_proc.stdin.flush()
                self.driver_proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.driver_proc.kill()
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60, check=False)
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()


class Program:
    """One running orvane.exe."""

    def __init__(self, env, proc, started):
        self.env, self.proc, self.started = env, proc, started
        self.hwnd = None
        self.shown = None

    def d(self, *words, timeout=30):
        return self.env.driver(*words, timeout=timeout)

    def info(self):
        return self.d("info", self.hwnd)

    def ctl(self, cid, hwnd=None):
        return self.d("ctl", hwnd or self.hwnd, cid)

    def text(self, cid, hwnd=None):
        return self.ctl(cid, hwnd)["text"]

    def click(self, cid, hwnd=None):
        self.d("click", hwnd or self.hwnd, cid)

    def set_text(self, cid, text, hwnd=None):
        self.d("settext", hwnd or self.hwnd, cid, text)

    def wait_ctl(self, cid, prop, value, timeout, hwnd=None):
        """Waits until the unit's text (exact) or enabled/checked/visible state has the value."""
        if isinstance(value, bool):
            value = int(value)
        r = self.d("waitctl", hwnd or self.hwnd, cid, prop, value, int(timeout * 1000), timeout=timeout + 30)
        if not r["ok"]:
            raise AssertionError(f"unit {cid}: {prop} did not become {value!r} within {timeout} s "
                                 f"(text now {r['text']!r})")
        return r

    def centre(self, cid, hwnd=None):
        left, top, right, bottom = self.ctl(cid, hwnd)["rect"]
        return (left + right) // 2, (top + bottom) // 2

    def real_click(self, cid, hwnd=None):
        x, y = self.centre(cid, hwnd)
        self.env.xdotool("mousemove", x, y)
        time.sleep(0.2)
        self.env.xdotool("click", 1)

    def find_window(self, cls=None, title=None, visible=True):
        for w in self.d("windows")["windows"]:
            if visible and not w["visible"]:
                continue
            if cls is not None and w["class"] != cls:
                continue
            if title is not None and w["title"] != title:
                continue
            return w
        return None

    def tray_icon_present(self):
        return self.d("tray", self.hwnd, 100)["present"]

    def message_boxes(self):
        return self.d("msgboxes")["boxes"]

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s")

    def stop(self):
        self.env.stop_process(self.proc)


_environment = None
_environment_error = None


def environment():
    """The shared environment of this test run, made on first use; a set-up failure fails every test."""
    global _environment, _environment_error
    if _environment_error is not None:
        raise AssertionError(f"the end-to-end environment could not be set up: {_environment_error}")
    if _environment is None:
        for name in ("ORVANE_EXE", "ORVANE_BUILD_WIN"):
            if not os.environ.get(name):
                _environment_error = f"{name} is not set (run scripts/test.sh e2e)"
                return environment()
        if not os.path.exists(os.environ["ORVANE_EXE"]):
            _environment_error = f"{os.environ['ORVANE_EXE']} does not exist"
            return environment()
        try:
            _environment = Environment()
        except Exception as e:  # noqa: BLE001 - reported to every test
            _environment_error = repr(e)
            raise
        atexit.register(_environment.close)
    return _environment


def _on_signal(signum, frame):
    if _environment is not None:
        _environment.close()
    raise SystemExit(128 + signum)


signal.signal(signal.SIGTERM, _on_signal)


class ProgramTestCase(unittest.TestCase):
    """A test with the shared environment, its servers and programs stopped at its end."""

    def setUp(self):
        self.env = environment()

    def server(self, answer, port=0):
        s = Server(answer, port)
        self.addCleanup(s.stop)
        return s

    def start(self, fwq_ini=None, kmvt=None, run_entry=None, exe=None, folder=PROGRAM_DIR_WIN,
              extra_env=None):
        """Starts the program in the folder (Windows path) after resetting it and the registry."""
        self.env.program_dir_win = folder
        self.env.reset(fwq_ini=fwq_ini, kmvt=kmvt, run_entry=run_entry)
        program = self.env.start(exe, extra_env)
        self.addCleanup(program.stop)
        return program

    def walk(self, program, server_text, timeout=40):
        """One server walk with a single attempt (trying the next server switched off beforehand):
        writes the server text, clicks 获取时间 and waits until the walk has enabled it again.
        Gives the seconds the walk took, from the posted click to the button enabled again."""
        program.set_text(Main.SERVERS, server_text)
        r = program.d("timed_click", program.hwnd, Main.GET_TIME, int(timeout * 1000), timeout=timeout + 30)
        if not r["done"]:
            raise AssertionError(f"the walk against {server_text!r} did not end within {timeout} s "
                                 f"(button seen disabled: {r['sawDisabled']})")
        return float(r["ms"]) / 1000
