"""Start-up: the main window's shape and place, its taskbar and tray presence, and the units restored
from fwq.ini and the registry values that the test stored beforehand."""

import time

from harness import MAIN_TITLE, PROGRAM_PATH_WIN, SCREEN, Main, ProgramTestCase, parse_date_text

WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000
WS_EX_APPWINDOW = 0x00040000
TRAY_TIP = "Orvane自动校时"


def task_buttons(program):
    """The visible task buttons of the desktop's taskbar (its first child is the Start button)."""
    children = program.d("taskbar")["children"]
    return [c for c in children[1:] if c["visible"]]


class StartUpTest(ProgramTestCase):
    def test_main_window_is_borderless_rounded_centred_without_taskbar_button_and_with_tray_icon(self):
        # Wine's notification area keeps one tooltip window per icon it was given (also after the icon
        # went), so the new icon shows as one more tooltip with the program's text.
        tips_before = self.env.driver("traytips")["tips"].count(TRAY_TIP)
        program = self.start()
        info = program.info()
        width, height = 280, 366
        left, top = (SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2
        self.assertEqual(info["title"], MAIN_TITLE)
        self.assertEqual(info["rect"], [left, top, left + width, top + height])
        self.assertEqual(info["client"], [0, 0, width, height])
        style = info["style"] & 0xFFFFFFFF
        self.assertTrue(style & WS_POPUP, hex(style))
        self.assertFalse(style & (WS_CAPTION | WS_THICKFRAME), hex(style))
        # No taskbar button: owned by a hidden window and not marked as an application window.
        self.assertFalse(info["exstyle"] & WS_EX_APPWINDOW, hex(info["exstyle"]))
        self.assertNotEqual(info["owner"], 0)
        self.assertFalse(info["ownerVisible"])
        self.assertEqual(task_buttons(program), [])
        # The rounded region: (0, 0, 281, 367) with 4 x 4 corner ellipses, so the corner pixels are cut.
        self.assertNotEqual(info["regionKind"], 0, "the window has no region")
        self.assertEqual(info["regionBox"], [0, 0, width, height])
        self.assertEqual(info["regionCornersAndCentre"], [False, False, False, False, True])
        self.assertTrue(program.tray_icon_present())
        tips = self.env.driver("traytips")
        self.assertTrue(tips["read"], "the notification area's tooltips could not be read")
        self.assertEqual(tips["tips"].count(TRAY_TIP), tips_before + 1, tips)
        self.assertEqual(info["focusId"], Main.GET_TIME)
        self.assertFalse(program.ctl(Main.CALIBRATE)["enabled"])
        self.assertEqual(program.text(Main.SERVER_TIME), "")
        shown = parse_date_text(program.text(Main.SYSTEM_TIME))
        self.assertIsNotNone(shown, program.text(Main.SYSTEM_TIME))
        self.assertLess(abs(shown - time.time()), 3)
        time.sleep(1.5)  # let the first ticks paint the clock and the times
        self.env.screenshot("main-window-after-start")

    def test_units_restored_from_fwq_ini_and_registry_values(self):
        cases = [
            # name, fwq.ini bytes, kmvt values, expected server text, delay text, delay enabled,
            # automatic calibration, automatic exit, start at log-on
            ("nothing stored", None, None, "", "60", True, False, False, False),
            ("all stored; zdtc of another type; fwq.ini ends at a zero byte",
             "http://时间.example.cn".encode("gbk") + b"\x00more bytes",
             {"qdxz": "15", "zdtc": "0", "启动路径": PROGRAM_PATH_WIN},
             "http://时间.example.cn", "15", False, True, True, True),
            ("qdxz not a text; 启动路径 in other case",
             b"abc", {"qdxz": 7, "zdtc": 1, "启动路径": PROGRAM_PATH_WIN.lower()},
             "abc", "", False, True, True, False),
        ]
        for name, fwq, kmvt, server, delay, delay_enabled, auto_cal, auto_exit, logon in cases:
            with self.subTest(name):
                program = self.start(fwq_ini=fwq, kmvt=kmvt)
                servers = program.ctl(Main.SERVERS)
                self.assertEqual(servers["text"], server)
                # The seven preset portals stay in the list: absolute http addresses without a path.
                self.assertEqual(servers["count"], 7)
                for item in servers["items"]:
                    self.assertRegex(item, r"^http://[a-z0-9.-]+$")
                self.assertEqual(program.text(Main.DELAY), delay)
                self.assertEqual(program.ctl(Main.DELAY)["enabled"], delay_enabled)
                self.assertEqual(program.ctl(Main.AUTO_CALIBRATE)["checked"], auto_cal)
                self.assertEqual(program.ctl(Main.AUTO_EXIT)["checked"], auto_exit)
                self.assertEqual(program.ctl(Main.START_AT_LOGON)["checked"], logon)
                self.assertTrue(program.ctl(Main.TRY_NEXT)["checked"])
                program.stop()
